// The viewer's entry and its main window: class "Animation", caption "Veltrano", the menu
// "Main", the five bound keys, painting with the drift step after it, and the quit.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
