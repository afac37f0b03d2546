/*
 * Translates keys between Qt's codes and Windows virtual-key codes, using two tables plus
 * arithmetic for digits, letters and function keys. On the way to Windows a key becomes two facts,
 * its virtual key and its extended mark, and the way back needs both to restore the keypad
 * modifier. Both directions read the same tables, so a changed entry affects both. The order of
 * entries matters only on the way back, where several Qt keys can share a code and the first match
 * wins.
 */
#include "platform/qt/key_codes.h"

#include <QKeyEvent>

namespace platform {

namespace {

struct KeyCode {
    int qtKey;
    UINT virtualKey;
};

// Keys whose code does not depend on the keypad modifier.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 0x08},    {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},      {Qt::Key_Alt, 0x12},         {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},     {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},       {Qt::Key_PageDown, 0x22},    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},         {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},       {Qt::Key_Comma, 0xBC},       {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, VK_OEM_PLUS},
};

// Keys that the keypad gives with the keypad modifier and the main keyboard without.
struct KeypadKey {
    int qtKey;
    UINT keypad;
    UINT main;
};

constexpr KeypadKey kKeypadKeys[] = {
    {Qt::Key_Plus, VK_ADD, VK_OEM_PLUS}, {Qt::Key_Minus, VK_SUBTRACT, VK_OEM_MINUS},
    {Qt::Key_Asterisk, 0x6A, '8'},       {Qt::Key_Slash, 0x6F, 0xBF},
    {Qt::Key_Period, 0x6E, 0xBE},
};

}  // namespace

UINT VirtualKeyFor(const QKeyEvent& event) {
    int key = event.key();
    bool keypad = event.modifiers() & Qt::KeypadModifier;
    for (const KeypadKey& k : kKeypadKeys)
        if (k.qtKey == key) return keypad ? k.keypad : k.main;
    // Qt's digit and letter codes equal their ASCII values, as the Windows codes do: Key_5 gives
    // 0x35, or 0x60 + 5 = 0x65 with the keypad modifier.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 0x60u + static_cast<UINT>(key - Qt::Key_0) : static_cast<UINT>(key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70u + static_cast<UINT>(key - Qt::Key_F1);
    for (const KeyCode& k : kKeys)
        if (k.qtKey == key) return k.virtualKey;
    return 0;
}

namespace {

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete: return true;
    default: return false;
    }
}

}  // namespace

// A navigation key has the same virtual key on the keypad and in its own block, so this mark alone
// tells the two apart.
bool IsExtendedKey(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Enter) return true;
    return IsNavigationKey(event.key()) && !(event.modifiers() & Qt::KeypadModifier);
}

QtKey QtKeyFor(UINT virtualKey, bool extended) {
    const int code = static_cast<int>(virtualKey);
    // Digits go before the tables: '8' is also the asterisk's main code and must come back as
    // Key_8.
    if (code >= '0' && code <= '9') return {Qt::Key_0 + (code - '0'), Qt::NoModifier};
    if (code >= 'A' && code <= 'Z') return {Qt::Key_A + (code - 'A'), Qt::NoModifier};
    if (code >= 0x60 && code <= 0x69) return {Qt::Key_0 + (code - 0x60), Qt::KeypadModifier};
    if (code >= 0x70 && code <= 0x87) return {Qt::Key_F1 + (code - 0x70), Qt::NoModifier};
    // Has to precede the table search, which would answer VK_RETURN with Key_Return.
    if (virtualKey == VK_RETURN && extended) return {Qt::Key_Enter, Qt::KeypadModifier};
    for (const KeypadKey& k : kKeypadKeys) {
        if (k.keypad == virtualKey) return {k.qtKey, Qt::KeypadModifier};
        if (k.main == virtualKey) return {k.qtKey, Qt::NoModifier};
    }
    for (const KeyCode& k : kKeys) {
        if (k.virtualKey != virtualKey) continue;
        // The reverse of IsExtendedKey: VK_LEFT without the extended mark is the keypad's arrow.
        bool keypad = IsNavigationKey(k.qtKey) && !extended;
        return {k.qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier};
    }
    return {0, Qt::NoModifier};
}

}  // namespace platform
