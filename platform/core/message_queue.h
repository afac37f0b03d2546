// The thread's posted messages, in order, and the quit request, which is a flag as on
// Windows: it is seen only once no posted message is left.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>

namespace platform {

class MessageQueue {
public:
    void Post(const MSG& msg) { posted_.push_back(msg); }
    // Removes and gives the oldest message that `accept` takes.
    bool Take(const std::function<bool(const MSG&)>& accept, MSG* out);
    std::size_t PostedCount() const { return posted_.size(); }
    void DropFor(HWND hwnd);

    void PostQuit(int exitCode) {
        quitPending_ = true;
        quitCode_ = exitCode;
    }
    bool QuitPending() const { return quitPending_; }
    // Clears the request and gives its exit code.
    int TakeQuit() {
        quitPending_ = false;
        return quitCode_;
    }

private:
    std::deque<MSG> posted_;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

}  // namespace platform
