/*
 * Runs a queue of steps from single-shot Qt timers, so a script shares the event loop of the
 * program it drives. Steps must be queued before RunViewer or RunCall, which arm the watchdog,
 * book the first Tick and then enter the program. Each Tick looks at the entry at next_, either
 * waits for it or moves past it, and books the following Tick. Failed checks are only recorded; an
 * exit handler turns them into the exit code.
 */
#include "tests/e2e/user_script.h"

#include <windows.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/application_lifetime.h"

namespace e2e {

namespace {

// A scenario that hangs ends by SIGALRM instead of blocking the test run.
constexpr unsigned kWatchdogSeconds = 90;

bool g_failed = false;

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs as an exit handler, where calling exit again is undefined, hence _exit; that skips the
// stdio flush, so stderr is flushed first.
void FailedChecksOverrideExitCode() {
    if (g_failed) {
        std::fflush(stderr);
        _exit(99);
    }
}

}  // namespace

void Check(bool ok, const std::string& what) {
    if (!ok) {
        g_failed = true;
        std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
    }
}

bool AnyCheckFailed() { return g_failed; }

long long CpuTimeMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void UserScript::Step(std::string what, std::function<bool()> ready, std::function<void()> act,
                      int timeoutMs) {
    Entry entry;
    entry.what = std::move(what);
    entry.ready = std::move(ready);
    entry.act = std::move(act);
    entry.timeoutMs = timeoutMs;
    steps_.push_back(std::move(entry));
}

void UserScript::WaitFor(std::string what, std::function<bool()> ready, int timeoutMs) {
    Step(
        std::move(what), std::move(ready), [] {}, timeoutMs);
}

void UserScript::Do(std::string what, std::function<void()> act) {
    Step(
        std::move(what), [] { return true; }, std::move(act));
}

void UserScript::Pause(int ms) {
    Entry entry;
    entry.what = "pause";
    entry.pauseMs = ms;
    steps_.push_back(std::move(entry));
}

void UserScript::Schedule(int delayMs) {
    QTimer::singleShot(delayMs, [this] { Tick(); });
}

void UserScript::Tick() {
    if (next_ >= steps_.size()) {
        return;
    }
    // Points into steps_, so nothing may add a step while the script runs: growth would move the
    // entry whose action is executing.
    Entry& step = steps_[next_];
    const long long now = NowMs();
    // The clock starts at the first look, so time spent in earlier steps does not count towards a
    // timeout or a pause.
    if (!step.entered) {
        step.entered = true;
        step.enteredAtMs = now;
    }
    if (step.pauseMs > 0) {
        const long long left = step.enteredAtMs + step.pauseMs - now;
        if (left > 0) {
            Schedule(static_cast<int>(left));
            return;
        }
        ++next_;
        Schedule(0);
        return;
    }
    if (!step.ready()) {
        if (now - step.enteredAtMs > step.timeoutMs) {
            std::fprintf(stderr, "TIMED OUT waiting for: %s\n", step.what.c_str());
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible()) {
                    std::fprintf(stderr, "  open: %s \"%s\"\n", widget->metaObject()->className(),
                                 widget->windowTitle().toUtf8().constData());
                }
            }
            std::fflush(stderr);
            // _exit bypasses the exit handler, so 98 stands even if a check failed earlier.
            _exit(98);
        }
        Schedule(pollMs_);
        return;
    }
    // Advanced before act, or a Tick from a modal loop inside the action would start the same step
    // again.
    ++next_;
    // Scheduled before acting, so that the next steps run inside a modal loop the action opens.
    Schedule(pollMs_);
    step.act();
}

void UserScript::Start() {
    std::atexit(FailedChecksOverrideExitCode);
    alarm(kWatchdogSeconds);
    Schedule(0);
}

void UserScript::RunCall(void (*operation)()) {
    Start();
    operation();
    // Leftover steps count as a failed check, so the process ends with 99 instead of the code
    // passed to exit.
    if (next_ < steps_.size()) {
        Check(false, "the operation returned before the step: " + steps_[next_].what);
    }
    std::exit(0);
}

void UserScript::RunViewer() {
    Start();
    char commandLine[] = "";
    const int exitCode = WinMain(platform::ModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    platform::ShutdownPlatform();
    if (next_ < steps_.size()) {
        Check(false, "the viewer ended before the step: " + steps_[next_].what);
    }
    std::exit(exitCode);
}

}  // namespace e2e

// fontconfig's caches are handed back only with the QApplication, which a scenario ending
// through exit() may keep to the end; the leak checker of a sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
