// The tables the Linux build makes from veltrano.rc hold the viewer's resources: menu "MAIN",
// dialog template "STUDENTS" with every control, icon "COURCE"; found by name in any case.
#include "resources/resource_types.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

// Checks that the generated resource tables hold the expected menu, dialog and icon, and that
// names find them in any case and under any tested locale. Each test fetches a resource through
// its Find function, requires a non-null pointer, and then compares the fields with values written
// out here. Counts are asserted before the arrays are indexed, so a short table ends the test
// instead of being read past its end.
TEST(ResourceTables, MenuMainHasTheFilePopupWithLoadAndExit) {
    const resources::Menu* menu = resources::FindMenu("Main");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->count, 1);
    const resources::MenuItem& file = menu->items[0];
    EXPECT_STREQ(file.text, "&Файл");
    ASSERT_EQ(file.popupCount, 3);
    EXPECT_STREQ(file.popupItems[0].text, "Загрузка...");
    EXPECT_EQ(file.popupItems[0].commandId, 105);
    EXPECT_EQ(file.popupItems[1].text, nullptr);  // the separator
    EXPECT_STREQ(file.popupItems[2].text, "Выход");
    EXPECT_EQ(file.popupItems[2].commandId, 107);
}

TEST(ResourceTables, DialogStudentsIsTheControlDialogsTemplate) {
    const resources::DialogTemplate* dialog = resources::FindDialog("Students");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->style, 0x90CA00C8u);
    EXPECT_EQ(dialog->exStyle, 0u);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, 203);
    EXPECT_EQ(dialog->cy, 211);
    EXPECT_STREQ(dialog->caption, "I'll be back...");
    EXPECT_STREQ(dialog->fontName, "MS Shell Dlg");
    EXPECT_EQ(dialog->pointSize, 10);
    EXPECT_EQ(dialog->weight, 400);
    EXPECT_FALSE(dialog->italic);
    EXPECT_EQ(dialog->charset, 204);

    // Styles are compared as whole numbers, so the bits common to all the controls must be part of
    // each expected value.
    constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
    // Rows are matched by position, not by id, because two of the labels share the id -1. The
    // order of the controls is therefore checked too.
    const resources::DialogControl expected[] = {
        // id  class            text                   style                      x   y   w   h
        {9, "button", "Load", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 6, 54, 14},
        {2, "button", "Quit", kChild | BS_PUSHBUTTON | WS_TABSTOP, 3, 193, 57, 14},
        {1004, "SysListView32", "",
         kChild | LVS_REPORT | LVS_SINGLESEL | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP, 3, 25, 189,
         119},
        {-1, "static", "The current action:", kChild | SS_LEFT | WS_GROUP, 7, 166, 67, 8},
        {1003, "static", "", kChild | SS_LEFT | WS_GROUP, 38, 180, 91, 8},
        {1005, "button", "Paint", kChild | BS_PUSHBUTTON | WS_TABSTOP, 3, 177, 30, 12},
        {-1, "static", "Distace.     Z=", kChild | SS_LEFT | WS_GROUP, 8, 154, 47, 8},
        {1008, "static", "", kChild | SS_LEFT | WS_GROUP, 59, 154, 32, 8},
        {1006, "button", "Move...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 66, 194, 30, 12},
    };
    // A control added to the template needs a row above, and both this count and the loop's bound
    // raised; the assertion keeps the loop inside both arrays.
    ASSERT_EQ(dialog->count, 9);
    for (int i = 0; i < 9; ++i) {
        const resources::DialogControl& seen = dialog->controls[i];
        const resources::DialogControl& want = expected[i];
        EXPECT_EQ(seen.id, want.id) << i;
        EXPECT_STREQ(seen.className, want.className) << i;
        EXPECT_STREQ(seen.text, want.text) << i;
        EXPECT_EQ(seen.style, want.style) << i;
        EXPECT_EQ(seen.x, want.x) << i;
        EXPECT_EQ(seen.y, want.y) << i;
        EXPECT_EQ(seen.cx, want.cx) << i;
        EXPECT_EQ(seen.cy, want.cy) << i;
    }
}

// Reads the icon as XPM text: string 0 gives width, height, number of colours and characters per
// pixel, strings 1 to 17 define the colours, and the 32 pixel rows follow from string 18.
TEST(ResourceTables, IconCourceIsGreenOnTransparent32By32In16Colours) {
    const resources::Icon* icon = resources::FindIcon("Cource");
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->xpm[0], "32 32 17 1");  // 16 colours and transparency
    EXPECT_STREQ(icon->xpm[1], ". c None");
    // Every visible pixel is the palette's pure green.
    char green = 0;
    for (int i = 2; i < 18; ++i) {
        // The first character of a colour line is the one that stands for it in the rows. Skipping
        // it finds green by its value, whichever character the tables gave it.
        if (std::strcmp(icon->xpm[i] + 1, " c #00FF00") == 0) green = icon->xpm[i][0];
    }
    ASSERT_NE(green, 0);
    int greenPixels = 0, transparentPixels = 0;
    for (int row = 18; row < 18 + 32; ++row) {
        ASSERT_EQ(std::strlen(icon->xpm[row]), 32u);
        for (const char* p = icon->xpm[row]; *p; ++p) {
            ASSERT_TRUE(*p == green || *p == '.') << "row " << row - 18;
            (*p == green ? greenPixels : transparentPixels)++;
        }
    }
    // By now each of the 1024 pixels is known to be one or the other, so these two checks rule out
    // an empty icon and a solid square.
    EXPECT_GT(greenPixels, 0);
    EXPECT_GT(transparentPixels, 0);
}

// Pointers are compared, so both spellings must lead to the same table entry and not merely to
// equal contents. "Students" names a dialog, so asking for a menu of that name finds nothing, and
// a null or empty name gives null as well.
TEST(ResourceTables, NamesAreFoundWithoutRegardToCaseAndOthersAreNot) {
    EXPECT_EQ(resources::FindMenu("main"), resources::FindMenu("MAIN"));
    EXPECT_EQ(resources::FindDialog("sTuDeNtS"), resources::FindDialog("STUDENTS"));
    EXPECT_EQ(resources::FindIcon("COURCE"), resources::FindIcon("cource"));
    EXPECT_EQ(resources::FindMenu("Students"), nullptr);
    EXPECT_EQ(resources::FindDialog(nullptr), nullptr);
    EXPECT_EQ(resources::FindIcon(""), nullptr);
}

// Under a Turkish or Azerbaijani locale the C library does not take 'I' for the capital of 'i':
// the names must still be found, folded in ASCII alone.
TEST(ResourceTables, NamesAreFoundWhateverTheLocaleCallsACapital) {
    // Copied into a string, because a later setlocale call may overwrite the text that the
    // returned pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    int tried = 0;
    for (const char* locale : {"tr_TR.UTF-8", "az_AZ.UTF-8"}) {
        // A locale that is not installed gives null and leaves the current one in place.
        if (!std::setlocale(LC_ALL, locale)) continue;
        ++tried;
        // Of the names looked up here only this one has an i, the letter whose capital differs in
        // these locales.
        EXPECT_NE(resources::FindMenu("Main"), nullptr) << locale;
        EXPECT_NE(resources::FindDialog("Students"), nullptr) << locale;
        EXPECT_NE(resources::FindDialog("sTUDENTS"), nullptr) << locale;
        EXPECT_EQ(resources::FindMenu("Maın"), nullptr) << locale;  // a dotless i is not an i
    }
    // The locale belongs to the whole process and would otherwise reach later tests. The checks in
    // the loop are EXPECT for this reason: a failing ASSERT would return before this line.
    std::setlocale(LC_ALL, before.c_str());
    if (tried == 0) GTEST_SKIP() << "no Turkish or Azerbaijani locale is installed";
}

}  // namespace
