// The resource script's reader: what it keeps of each statement, and the scripts it refuses,
// with the line at fault, so that a mistake in veltrano.rc stops the Linux build as it would
// stop windres.
#include "resources/rc_tables/rc_script.h"

#include <gtest/gtest.h>

namespace {

// A LANGUAGE statement holds for the resources after it until the next one: MAIN and COURCE come
// out Russian, STUDENTS English. The comment and the #include at the top must leave nothing in the
// script.
TEST(ResourceScript, KeepsMenusDialogsAndIconsWithTheirLanguages) {
    const char* text = R"(// comment
#include <windows.h>
LANGUAGE LANG_RUSSIAN, SUBLANG_DEFAULT
MAIN MENU
BEGIN
    POPUP "&Файл"
    BEGIN
        MENUITEM "Open ""quoted""", 105
        MENUITEM SEPARATOR
        POPUP "More"
        BEGIN
            MENUITEM "Deep", 7
        END
    END
END
COURCE ICON "cource.ico"
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
STUDENTS DIALOGEX 1, 2, 203, 211
STYLE WS_POPUP | DS_SETFONT
CAPTION "I'll be back..."
FONT 10, "MS Shell Dlg", 400, 0, 204
BEGIN
    CONTROL "Load", 9, "button", WS_CHILD | 0x0001, 4, 6, 54, 14
    CONTROL "", -1, "static", WS_CHILD, 7, 166, 67, 8
END
)";
    rc::Script script;
    std::string error;
    ASSERT_TRUE(rc::ParseScript(text, script, error)) << error;

    // The sizes are asserted before the elements are used, since indexing a vector that came out
    // too short would be undefined.
    ASSERT_EQ(script.menus.size(), 1u);
    const rc::Menu& menu = script.menus[0];
    EXPECT_EQ(menu.name, "MAIN");
    EXPECT_EQ(menu.language, "LANG_RUSSIAN, SUBLANG_DEFAULT");
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_TRUE(menu.items[0].popup);
    EXPECT_EQ(menu.items[0].text, "&Файл");
    // A popup holds its own list of items in script order, with the separator taking a place in
    // it, so "More" is at index 2.
    const auto& file = menu.items[0].items;
    ASSERT_EQ(file.size(), 3u);
    // A doubled quote inside a text stands for one quote.
    EXPECT_EQ(file[0].text, "Open \"quoted\"");
    // Ids are kept as text, just as written; the static control below keeps its minus sign in
    // "-1".
    EXPECT_EQ(file[0].id, "105");
    EXPECT_TRUE(file[1].separator);
    ASSERT_TRUE(file[2].popup);
    ASSERT_EQ(file[2].items.size(), 1u);
    EXPECT_EQ(file[2].items[0].id, "7");

    ASSERT_EQ(script.icons.size(), 1u);
    EXPECT_EQ(script.icons[0].name, "COURCE");
    EXPECT_EQ(script.icons[0].file, "cource.ico");
    EXPECT_EQ(script.icons[0].language, "LANG_RUSSIAN, SUBLANG_DEFAULT");

    ASSERT_EQ(script.dialogs.size(), 1u);
    const rc::Dialog& dialog = script.dialogs[0];
    EXPECT_EQ(dialog.language, "LANG_ENGLISH, SUBLANG_ENGLISH_US");
    EXPECT_EQ(dialog.x, 1);
    EXPECT_EQ(dialog.y, 2);
    EXPECT_EQ(dialog.cx, 203);
    EXPECT_EQ(dialog.cy, 211);
    // The style is not evaluated: names and numbers stay joined by their bars, as "WS_CHILD |
    // 0x0001" shows for a control.
    EXPECT_EQ(dialog.style, "WS_POPUP | DS_SETFONT");
    // The script has no EXSTYLE line, so this is the default.
    EXPECT_EQ(dialog.exStyle, "0");
    EXPECT_EQ(dialog.caption, "I'll be back...");
    EXPECT_EQ(dialog.fontName, "MS Shell Dlg");
    // FONT gives the size, the name, the weight, italic and the character set, in that order.
    EXPECT_EQ(dialog.pointSize, 10);
    EXPECT_EQ(dialog.weight, 400);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charset, 204);
    ASSERT_EQ(dialog.controls.size(), 2u);
    EXPECT_EQ(dialog.controls[0].style, "WS_CHILD | 0x0001");
    EXPECT_EQ(dialog.controls[1].id, "-1");
    EXPECT_EQ(dialog.controls[1].className, "static");
    EXPECT_EQ(dialog.controls[1].cy, 8);
}

TEST(ResourceScript, RefusesWhatItDoesNotKnowNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        // script                                              error
        {"M MENU\nBEGIN\nPOPUP \"open", "line 3: unterminated text"},
        {"M MENU\nBEGIN\nPOPUP \"a\\n\"", "line 3: escapes are not supported"},
        {"M BITMAP \"a.bmp\"", "line 1: expected a MENU, ICON or DIALOGEX, found 'BITMAP'"},
        {"M MENU\nBEGIN\nMENUITEM \"a\" 1\nEND", "line 3: expected ',', found '1'"},
        {"M MENU\nBEGIN\nMENUITEM \"a\", 1", "line 3: expected POPUP, MENUITEM or END, found ''"},
        {"D DIALOGEX 0, 0, 1\nBEGIN\nEND", "line 2: expected ',', found 'BEGIN'"},
        {"D DIALOGEX 0, 0, 1, 0x10\nBEGIN\nEND", "line 1: expected a decimal number, found '0x10'"},
        {"D DIALOGEX 0, 0, 1, 1\nMENU M\nBEGIN\nEND",
         "line 2: expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN, found 'MENU'"},
        {"D DIALOGEX 0, 0, 1, 1\nBEGIN\nPUSHBUTTON \"a\", 1, 0, 0, 1, 1\nEND",
         "line 3: expected CONTROL, found 'PUSHBUTTON'"},
        {"D DIALOGEX 0, 0, 1, 1\nSTYLE WS_POPUP |\nBEGIN\nEND",
         "line 3: expected a name or a number, found 'BEGIN'"},
        {"M MENU { }", "line 1: unexpected '{'"},
    };
    // Each case gets a fresh script and error, so no message can be left over from the case
    // before. The whole message is compared, so a change of wording in the reader must be repeated
    // here.
    for (const Case& c : cases) {
        rc::Script script;
        std::string error;
        EXPECT_FALSE(rc::ParseScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
