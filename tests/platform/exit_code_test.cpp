// Start-up and exit of a program through the platform's main: the window system starts from
// a global constructor before main, and the process ends with the code of PostQuitMessage or
// of exit(1) called with a window open, without a crash or a sanitizer report.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ProbeRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the probe with the given arguments (the ending, after any of Qt's options), by default
// on Qt's offscreen platform.
ProbeRun RunProbe(const std::string& arguments,
                  const std::string& display = "QT_QPA_PLATFORM=offscreen") {
    static int runs = 0;
    const std::string name = std::to_string(getpid()) + "_" + std::to_string(++runs);
    std::string out = testing::TempDir() + "probe_out_" + name + ".txt";
    std::string err = testing::TempDir() + "probe_err_" + name + ".txt";
    // A sanitizer report gets an exit code of its own, so it cannot pass for exit(1); leaks
    // are checked, except the font configuration's own, which Qt leaves to the process end.
    std::string command = display + " ASAN_OPTIONS=exitcode=86:detect_leaks=1 " +
                          "LSAN_OPTIONS=suppressions=" VELTRANO_LSAN_SUPPRESSIONS " " +
                          "UBSAN_OPTIONS=halt_on_error=1:exitcode=86 '" PLATFORM_EXIT_PROBE "' " +
                          arguments + " >" + out + " 2>" + err;
    int status = std::system(command.c_str());
    return ProbeRun{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(out),
                    ReadFile(err)};
}

TEST(PlatformExitTest, ProcessEndsWithTheQuitCodeOrTheExitCode) {
    struct Case {
        const char* mode;
        int exitCode;
    };
    const Case cases[] = {
        {"quit", 0},       // PostQuitMessage(0), WinMain returns, main tears down
        {"exit1", 1},      // exit(1) from a window procedure, the window open
        {"box-exit1", 1},  // exit(1) right after a message box is dismissed
    };
    for (const Case& c : cases) {
        ProbeRun run = RunProbe(c.mode);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.mode << "\n" << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.mode << "\n" << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << c.mode << "\n" << run.err;
        // The global that measured the screen before main saw a real size.
        EXPECT_NE(run.out.find("screen 800x800"), std::string::npos) << c.mode << ": " << run.out;
    }
}

}  // namespace

namespace {

// No display to be found anywhere: neither in the environment nor on the command line.
const std::string kNoDisplay = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY";

TEST(PlatformExitTest, QtOptionsReachQtAndTheRestReachesWinMain) {
    // Without -platform reaching Qt there would be no display; "quit" is the probe's own.
    ProbeRun run = RunProbe("-platform offscreen quit", kNoDisplay);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("screen 800x800"), std::string::npos) << run.out;
}

TEST(PlatformExitTest, NoDisplayEndsWithOneLineAndExitCode1) {
    for (const char* arguments : {"quit", "-display :65000 quit"}) {
        ProbeRun run = RunProbe(arguments, kNoDisplay);
        EXPECT_EQ(run.exitCode, 1) << arguments << "\n" << run.err;
        EXPECT_EQ(run.err.find("veltrano: needs a graphical display"), 0u) << arguments << "\n"
                                                                           << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

}  // namespace
