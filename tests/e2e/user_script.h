// Drives the viewer as a user does, from inside its own process: WinMain runs its message
// loop while the script's steps run one by one from Qt timers. A step waits until its
// condition holds and then acts; an action that opens a modal box or dialog blocks inside that
// box's loop while the following steps go on running from it, the way a user answers it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Records a failed check (printed to stderr); the process then ends with code 99, whatever
// code the viewer would have ended it with.
void Check(bool ok, const std::string& what);
bool AnyCheckFailed();

class UserScript {
public:
    void Step(std::string what, std::function<bool()> ready, std::function<void()> act,
              int timeoutMs = 8000);
    void WaitFor(std::string what, std::function<bool()> ready, int timeoutMs = 8000);
    void Do(std::string what, std::function<void()> act);
    // Leaves the viewer alone for a while: no step runs, nothing wakes it.
    void Pause(int ms);
    // How often a waiting step looks again; 5 ms unless set.
    void SetPollMs(int ms) { pollMs_ = ms; }

    // Runs WinMain with the script and ends the process: with WinMain's result, with the code
    // the viewer itself exits with, 98 when a step waited in vain and 99 after a failed check.
    [[noreturn]] void RunViewer();
    // Runs one operation of the viewer instead of WinMain; the process ends with code 0 when it
    // returns.
    [[noreturn]] void RunCall(void (*operation)());

private:
    struct Entry {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
        int timeoutMs = 0;
        int pauseMs = 0;
        bool entered = false;
        long long enteredAtMs = 0;
    };

    void Start();
    void Tick();
    void Schedule(int delayMs);

    std::vector<Entry> steps_;
    std::size_t next_ = 0;
    int pollMs_ = 5;
};

// The process's CPU time (user and system) in milliseconds.
long long CpuTimeMs();

}  // namespace e2e
