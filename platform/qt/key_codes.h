// Qt keys as Windows virtual-key codes, and back.
#pragma once

#include <windows.h>

#include <Qt>

class QKeyEvent;

namespace platform {

// The virtual-key code of a key press, 0 for a key without one. The keypad's plus and minus
// are VK_ADD and VK_SUBTRACT; the main keyboard's are VK_OEM_PLUS and VK_OEM_MINUS.
UINT VirtualKeyFor(const QKeyEvent& event);
// Keys Windows marks as extended in lParam: the arrows and the navigation block, keypad Enter.
bool IsExtendedKey(const QKeyEvent& event);

struct QtKey {
    int key;                          // 0: none
    Qt::KeyboardModifiers modifiers;  // the keypad modifier where the code means the keypad
};
// The Qt key a virtual-key code stands for, the way VirtualKeyFor and IsExtendedKey read it.
QtKey QtKeyFor(UINT virtualKey, bool extended);

}  // namespace platform
