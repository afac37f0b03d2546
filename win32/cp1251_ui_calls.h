// The Windows build's one place where the viewer's texts meet the screen. The app code passes
// its texts as code page 1251 bytes to the "A" calls; the system would read them in its own
// ANSI code page, which is 1251 only where the system locale is Russian. Force-included into
// the app's sources by the Windows build alone, this header turns each call that shows a text
// into one that decodes the text as 1251 and shows it through the wide-character call, so the
// Russian reads right on any system locale. File paths are not texts: they stay in the ANSI
// code page, the file system's bytes for the C runtime's narrow calls.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

int WINAPI Cp1251MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
HWND WINAPI Cp1251CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                                  DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                  HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                  LPVOID lpParam);
BOOL WINAPI Cp1251GetOpenFileNameA(LPOPENFILENAMEA lpofn);

#ifndef VELTRANO_CP1251_UI_CALLS_SOURCE
#undef MessageBoxA
#define MessageBoxA Cp1251MessageBoxA
#undef CreateWindowExA
#define CreateWindowExA Cp1251CreateWindowExA
#undef GetOpenFileNameA
#define GetOpenFileNameA Cp1251GetOpenFileNameA
#endif
