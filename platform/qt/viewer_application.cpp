/*
 * Wraps Qt's event delivery so that std::bad_alloc from a handler becomes a false return.
 */
#include "platform/qt/viewer_application.h"

#include <new>

namespace platform {

bool ViewerApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace platform
