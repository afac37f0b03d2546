// Dialog template "STUDENTS" (language English, United States).
#include "resources/resource_types.h"

#include <windows.h>
#include <commctrl.h>

namespace resources {

namespace {

constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Each row gives the id, window class, text, style, then x, y, width and height. The two fixed
// labels share the id -1, so that id cannot single one of them out.
const DialogControl kControls[] = {
    {9, "button", "Load", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 6, 54, 14},
    {2, "button", "Quit", kChild | BS_PUSHBUTTON | WS_TABSTOP, 3, 193, 57, 14},
    {1004, WC_LISTVIEWA, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP, 3, 25, 189, 119},
    {-1, "static", "The current action:", kChild | SS_LEFT | WS_GROUP, 7, 166, 67, 8},
    {1003, "static", "", kChild | SS_LEFT | WS_GROUP, 38, 180, 91, 8},
    {1005, "button", "Paint", kChild | BS_PUSHBUTTON | WS_TABSTOP, 3, 177, 30, 12},
    {-1, "static", "Distace.     Z=", kChild | SS_LEFT | WS_GROUP, 8, 154, 47, 8},
    {1008, "static", "", kChild | SS_LEFT | WS_GROUP, 59, 154, 32, 8},
    {1006, "button", "Move...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 66, 194, 30, 12},
};

}  // namespace

// The control count is computed from the array, so a row added to kControls is counted without an
// edit here.
extern const DialogTemplate kStudentsDialog = {
    "STUDENTS",
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT |
        DS_FIXEDSYS,
    0,
    0,
    0,
    203,
    211,
    "I'll be back...",
    "MS Shell Dlg",
    10,
    400,
    false,
    204,
    kControls,
    static_cast<int>(sizeof kControls / sizeof kControls[0]),
};

// The window styles give 0x90CA0000 and the three DS_ flags 0x80 + 0x40 + 0x08 = 0xC8. The flags
// are repeated from kStudentsDialog, not read from it, so a style change there must be made here
// too.
static_assert((WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
               DS_SETFONT | DS_FIXEDSYS) == 0x90CA00C8L);

}  // namespace resources
