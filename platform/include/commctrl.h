// The common controls the viewer uses: the list view in report mode.
#pragma once

// Like the system's own header, this one needs <windows.h> before it and does not include it.
#ifndef VELTRANO_WINDOWS_H_INCLUDED
#error "include <windows.h> before <commctrl.h>"
#endif

#define WC_LISTVIEWA "SysListView32"

// List view styles.
#define LVS_REPORT 0x0001
#define LVS_SINGLESEL 0x0004
#define LVS_ALIGNLEFT 0x0800

// List view extended styles.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020

// List view messages.
#define LVM_FIRST 0x1000
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)

// Column record.
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCFMT_LEFT 0x0000

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};

// Item record.
#define LVIF_TEXT 0x0001

struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

void WINAPI InitCommonControls(void);
