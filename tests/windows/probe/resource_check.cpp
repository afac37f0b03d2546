/*
 * Opens a program file as data and compares its menu, icon and dialog resources with fixed
 * expectations. CheckResources runs the three checks in turn on one module handle. They report
 * through Expect, which prints each miss and counts it in a shared total, so one run can list
 * several faults. The result is true when that total is still zero at the end.
 */
#include "tests/windows/probe/resource_check.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/cp1251_literal.h"

namespace {

constexpr auto kFileMenu = Cp1251<16>(u8"&Файл");
constexpr auto kLoadItem = Cp1251<16>(u8"Загрузка...");
constexpr auto kExitItem = Cp1251<16>(u8"Выход");

int failures = 0;

// A failed expectation doesn't stop the caller, so code that depends on the condition has to test
// it again itself.
void Expect(bool holds, const char* what) {
    if (!holds) {
        std::printf("  resource check failed: %s\n", what);
        ++failures;
    }
}

// Read wide and compared in code page 1251, whatever the system's ANSI code page.
bool ItemText(HMENU menu, UINT position, const char* expected) {
    wchar_t wide[64] = {};
    GetMenuStringW(menu, position, wide, 64, MF_BYPOSITION);
    char text[64] = {};
    // The output size is one less than the zeroed buffer, so the last byte stays a terminator even
    // if the conversion fills the rest.
    WideCharToMultiByte(1251, 0, wide, -1, text, sizeof text - 1, nullptr, nullptr);
    return std::strcmp(text, expected) == 0;
}

void CheckMenu(HMODULE module) {
    // The language is checked by a separate lookup because LoadMenuA takes none. Type 4 is
    // RT_MENU, and resource names match whatever their case.
    Expect(FindResourceExA(module, MAKEINTRESOURCEA(4), "MAIN",
                           MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)) != nullptr,
           "menu MAIN stored under Russian");
    HMENU menu = LoadMenuA(module, "Main");
    Expect(menu != nullptr, "menu Main loads");
    if (!menu) return;
    Expect(GetMenuItemCount(menu) == 1 && ItemText(menu, 0, kFileMenu.data()),
           "one popup \"&Файл\" on the bar");
    HMENU file = GetSubMenu(menu, 0);
    Expect(file && GetMenuItemCount(file) == 3, "three items in the popup");
    if (file && GetMenuItemCount(file) == 3) {
        Expect(ItemText(file, 0, kLoadItem.data()) && GetMenuItemID(file, 0) == 105,
               "\"Загрузка...\" is command 105");
        Expect((GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0, "then a separator");
        Expect(ItemText(file, 2, kExitItem.data()) && GetMenuItemID(file, 2) == 107,
               "\"Выход\" is command 107");
    }
    // The menu belongs to no window, so it must be destroyed here; its popup goes with it.
    DestroyMenu(menu);
}

#pragma pack(push, 2)
// Mirrors the bytes of a group icon resource. Two-byte packing keeps an entry at 14 bytes and puts
// the first at offset 6, right after the three header words; default alignment would move it to 8.
struct IconDirectoryEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
struct IconDirectory {
    WORD reserved, type, count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

// Rows of a 1-bit or 32-bit image of the icon, top-down.
std::vector<DWORD> Pixels(HDC dc, HBITMAP bitmap, int size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height asks for the top row first.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(size * size));
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
    return pixels;
}

void CheckIcon(HMODULE module) {
    HRSRC group = FindResourceA(module, "COURCE", MAKEINTRESOURCEA(14));
    Expect(group != nullptr, "icon group COURCE");
    if (!group) return;
    const auto* directory =
        static_cast<const IconDirectory*>(LockResource(LoadResource(module, group)));
    Expect(directory && directory->count == 1, "one image in the icon");
    if (directory && directory->count >= 1) {
        const IconDirectoryEntry& e = directory->entries[0];
        Expect(e.width == 32 && e.height == 32, "32 x 32 pixels");
        Expect(e.colorCount == 16 && e.bitCount == 4, "16 colours");
    }
    auto icon = static_cast<HICON>(LoadImageA(module, "Cource", IMAGE_ICON, 32, 32, 0));
    Expect(icon != nullptr, "icon Cource loads");
    if (!icon) return;
    ICONINFO info{};
    GetIconInfo(icon, &info);
    HDC dc = GetDC(nullptr);
    const std::vector<DWORD> mask = Pixels(dc, info.hbmMask, 32);
    const std::vector<DWORD> colour = Pixels(dc, info.hbmColor, 32);
    ReleaseDC(nullptr, dc);
    int transparent = 0, green = 0, other = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // A set mask bit comes back as white and means transparent. The high byte is masked off
        // both values, as it holds no colour: mask 0 with colour 0x00FF00 counts as green, with
        // 0x008000 as other.
        if ((mask[i] & 0xFFFFFF) != 0) {
            ++transparent;
        } else if ((colour[i] & 0xFFFFFF) == 0x00FF00) {
            ++green;
        } else {
            ++other;
        }
    }
    Expect(transparent > 0 && green > 0 && other == 0,
           "pure green pixels on a transparent background");
    // GetIconInfo made these two bitmaps as copies, so they are freed separately from the icon.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
}

void CheckDialog(HMODULE module) {
    Expect(FindResourceExA(module, MAKEINTRESOURCEA(5), "STUDENTS",
                           MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) != nullptr,
           "dialog STUDENTS stored under English (United States)");
}

}  // namespace

bool CheckResources(const char* exePath) {
    // Mapped as a data file, the program's resources can be read without running its code.
    HMODULE module = LoadLibraryExA(exePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::printf("  cannot open %s\n", exePath);
        return false;
    }
    // The count outlives a call, so it is cleared before the checks.
    failures = 0;
    CheckMenu(module);
    CheckIcon(module);
    CheckDialog(module);
    FreeLibrary(module);
    return failures == 0;
}
