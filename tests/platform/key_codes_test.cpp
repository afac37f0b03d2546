// Virtual-key codes and Qt keys, both ways: a key the platform posts as a code comes back as
// the same Qt key when a control's widget is given it.
#include <windows.h>

#include "platform/qt/key_codes.h"
#include "tests/platform/qt_test_support.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

// Under the running platform: its application owns the keyboard device the key events name.
class KeyCodesTest : public QtPlatformTest {};

TEST_F(KeyCodesTest, ACodeBecomesTheQtKeyThatGivesItBack) {
    struct Case {
        UINT virtualKey;
        bool extended;
    };
    const Case cases[] = {
        {VK_LEFT, true},       {VK_LEFT, false},  // the arrow, and keypad 4 without Num Lock
        {VK_DOWN, true},       {VK_RETURN, false}, {VK_RETURN, true},    {VK_TAB, false},
        {VK_ESCAPE, false},    {VK_ADD, false},    {VK_SUBTRACT, false}, {VK_OEM_PLUS, false},
        {VK_OEM_MINUS, false}, {'A', false},       {'7', false},         {0x67, false},  // keypad 7
        {0x74, false},                                                                   // F5
        {0x2E, true},                                                                    // Delete
        {0x20, false},                                                                   // Space
    };
    for (const Case& c : cases) {
        QtKey key = QtKeyFor(c.virtualKey, c.extended);
        ASSERT_NE(key.key, 0) << c.virtualKey;
        QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers);
        EXPECT_EQ(VirtualKeyFor(event), c.virtualKey) << c.virtualKey;
        EXPECT_EQ(IsExtendedKey(event), c.extended) << c.virtualKey;
    }
    EXPECT_EQ(QtKeyFor(0xFF, false).key, 0) << "a code with no Qt key";
}

}  // namespace
}  // namespace platform::testing
