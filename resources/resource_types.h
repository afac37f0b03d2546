// The form in which the viewer's resources are compiled into the program: a menu, dialog
// templates and icons, each found by name without regard to case. Texts are UTF-8, as the
// resource compiler would have turned them into the display's own characters.
#pragma once

#include <cstdint>

namespace resources {

struct MenuItem {
    const char* text;            // nullptr for a separator
    int commandId;               // 0 for a separator or a popup
    const MenuItem* popupItems;  // items of a popup, or nullptr
    int popupCount;
};

struct Menu {
    const char* name;
    const MenuItem* items;
    int count;
};

struct DialogControl {
    int id;
    const char* className;  // "button", "static", "SysListView32"
    const char* text;
    std::uint32_t style;  // including WS_CHILD | WS_VISIBLE
    short x, y, cx, cy;   // dialog units
};

struct DialogTemplate {
    const char* name;
    std::uint32_t style;
    std::uint32_t exStyle;
    short x, y, cx, cy;  // dialog units, relative to the owner's client area
    const char* caption;
    const char* fontName;
    int pointSize;
    int weight;
    bool italic;
    int charset;
    const DialogControl* controls;
    int count;
};

struct Icon {
    const char* name;
    const char* const* xpm;  // the image in XPM form
};

const Menu* FindMenu(const char* name);
const DialogTemplate* FindDialog(const char* name);
const Icon* FindIcon(const char* name);

}  // namespace resources
