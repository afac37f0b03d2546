// The built viewer's command line and its start without a usable display, as a shell runs it:
// what it prints, on which stream, and its exit code.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/outside_driver.h"
#include "tests/support/temp_folder.h"

namespace {

struct ViewerRun {
    std::string out, err;
    int code = -1;
};

// The viewer with exactly these variables and arguments; stdout and stderr apart.
ViewerRun RunViewer(const std::string& viewer, const std::string& variables,
                    const std::string& arguments, const std::string& folder) {
    const std::string out = folder + "/out", err = folder + "/err";
    const std::string code = outside::Shell("env -i PATH=/usr/bin:/bin HOME='" + folder + "' " +
                                            variables + " timeout -s KILL 2 '" + viewer + "' " +
                                            arguments + " >'" + out + "' 2>'" + err + "'; echo $?");
    ViewerRun run;
    run.code = std::stoi(code);
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.out = read(out);
    run.err = read(err);
    return run;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
    const testing_support::TempFolder folder("veltrano-cli");
    const std::string none = "XDG_RUNTIME_DIR='" + folder.Path().string() + "'";
    const ViewerRun version = RunViewer(VELTRANO_VIEWER, none, "--version", folder.Path().string());
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "veltrano " VELTRANO_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const ViewerRun help = RunViewer(VELTRANO_VIEWER, none, "--help", folder.Path().string());
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part : {"Usage: veltrano", "no file argument", "Файл → Загрузка...",
                             "-platform NAME", "-display NAME", "man veltrano"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part << " in:\n" << help.out;
    }
}

// An argument the viewer does not take is named on stderr, and the viewer starts as before
// (it is still running when the run's time is up); Qt's own options are Qt's.
TEST(CommandLine, AnArgumentThatIsNotQtsIsReportedAndTheViewerStarts) {
    const testing_support::TempFolder folder("veltrano-cli");
    const ViewerRun run = RunViewer(VELTRANO_VIEWER, "QT_QPA_PLATFORM=offscreen",
                                    "-platform offscreen scene.txt", folder.Path().string());
    EXPECT_EQ(run.code, 128 + 9) << "the viewer ended by itself:\n" << run.err;
    EXPECT_NE(run.err.find("veltrano: ignoring argument 'scene.txt'; open files from Файл → "
                           "Загрузка...\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("'-platform'"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("'offscreen'"), std::string::npos) << run.err;
}

// A socket that accepts connections where a Wayland client looks for its compositor.
struct ListeningSocket {
    int fd = -1;
    explicit ListeningSocket(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 4) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~ListeningSocket() {
        if (fd >= 0) close(fd);
    }
};

// Without a display the one line says what is missing, and the exit code is 1.
TEST(CommandLine, WithoutADisplayTheMessageNamesWhatIsMissing) {
    const testing_support::TempFolder folder("veltrano-cli");
    const std::string runtime = folder.Path().string();
    const ViewerRun nothing =
        RunViewer(VELTRANO_VIEWER, "XDG_RUNTIME_DIR='" + runtime + "'", "", runtime);
    EXPECT_EQ(nothing.code, 1);
    EXPECT_EQ(Lines(nothing.err), 1) << nothing.err;
    EXPECT_NE(nothing.err.find("no X display (DISPLAY is not set)"), std::string::npos)
        << nothing.err;
    EXPECT_NE(nothing.err.find("no Wayland compositor answers at " + runtime + "/wayland-0"),
              std::string::npos)
        << nothing.err;

    // A compositor answers, but this Qt has no platform plugins at all (a qt.conf beside a
    // copy of the viewer points Qt at an empty folder): as where qt6-wayland is missing.
    const ListeningSocket compositor(runtime + "/wayland-0");
    ASSERT_GE(compositor.fd, 0);
    std::filesystem::create_directories(runtime + "/bin");
    std::filesystem::create_directories(runtime + "/plugins/platforms");
    std::filesystem::copy_file(VELTRANO_VIEWER, runtime + "/bin/veltrano");
    std::ofstream(runtime + "/bin/qt.conf") << "[Paths]\nPlugins=" << runtime << "/plugins\n";
    const ViewerRun noPlugin =
        RunViewer(runtime + "/bin/veltrano",
                  "XDG_RUNTIME_DIR='" + runtime + "' XDG_SESSION_TYPE=wayland", "", runtime);
    EXPECT_EQ(noPlugin.code, 1);
    EXPECT_EQ(Lines(noPlugin.err), 1) << noPlugin.err;
    EXPECT_NE(noPlugin.err.find("a Wayland compositor answers at " + runtime + "/wayland-0"),
              std::string::npos)
        << noPlugin.err;
    EXPECT_NE(noPlugin.err.find("install the package qt6-wayland"), std::string::npos)
        << noPlugin.err;
}

}  // namespace
