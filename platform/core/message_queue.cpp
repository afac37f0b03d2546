/*
 * Takes the oldest posted message that passes a caller's test, wherever it stands, or drops those
 * of one window, leaving the rest in posting order.
 */
#include "platform/core/message_queue.h"

#include <algorithm>

namespace platform {

bool MessageQueue::Take(const std::function<bool(const MSG&)>& accept, MSG* out) {
    auto it = std::find_if(posted_.begin(), posted_.end(), accept);
    // `out` stays untouched when nothing matches.
    if (it == posted_.end()) return false;
    *out = *it;
    posted_.erase(it);
    return true;
}

void MessageQueue::DropFor(HWND hwnd) {
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [hwnd](const MSG& msg) { return msg.hwnd == hwnd; }),
                  posted_.end());
}

}  // namespace platform
