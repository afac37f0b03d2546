// The part of the resource-script language the viewer's resources are written in: LANGUAGE,
// MENU with POPUP, MENUITEM and MENUITEM SEPARATOR, ICON, and DIALOGEX with STYLE, EXSTYLE,
// CAPTION, FONT and CONTROL. Preprocessor lines and // comments are skipped. Styles and ids
// are kept as the script writes them (names joined by |), to be compiled against the
// platform's headers, so that both builds take their values from the same names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct MenuItem {
    std::string text;  // UTF-8; empty for a separator
    std::string id;    // empty for a separator or a popup
    bool separator = false;
    bool popup = false;
    std::vector<MenuItem> items;  // a popup's items
};

struct Menu {
    std::string name;
    std::string language;  // "LANG_RUSSIAN, SUBLANG_DEFAULT"
    std::vector<MenuItem> items;
};

struct Control {
    std::string text;
    std::string id;
    std::string className;
    std::string style;  // as written, WS_CHILD | WS_VISIBLE included
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    std::string name;
    std::string language;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string style = "0";
    std::string exStyle = "0";
    std::string caption;
    std::string fontName;
    int pointSize = 0, weight = 0, italic = 0, charset = 0;
    std::vector<Control> controls;
};

struct Icon {
    std::string name;
    std::string language;
    std::string file;  // relative to the script's folder
};

struct Script {
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
    std::vector<Icon> icons;
};

// False, with a message naming the line, on anything outside the language above.
bool ParseScript(std::string_view text, Script& out, std::string& error);

}  // namespace rc
