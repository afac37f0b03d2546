#define VELTRANO_CP1251_UI_CALLS_SOURCE
#include "win32/cp1251_ui_calls.h"

#include <cstring>
#include <string>

namespace {

constexpr UINT kTextCodePage = 1251;

// A zero-terminated text, or a list of them ended by an empty one, decoded from `codePage`;
// nullptr stays nullptr, and so does a resource number (MAKEINTRESOURCE), which is no text.
class WideText {
public:
    WideText(LPCSTR text, UINT codePage, bool list = false) {
        if (text == nullptr || IS_INTRESOURCE(text)) {
            passThrough_ = reinterpret_cast<LPCWSTR>(text);
            return;
        }
        std::size_t length = std::strlen(text);
        if (list) {
            while (text[length + 1] != '\0') length += 1 + std::strlen(text + length + 1);
            ++length;  // the empty text that ends the list
        }
        // With its terminating zero.
        const int bytes = static_cast<int>(length + 1);
        const int chars = MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0);
        wide_.resize(static_cast<std::size_t>(chars > 0 ? chars : 1));
        if (chars <= 0 ||
            MultiByteToWideChar(codePage, 0, text, bytes, wide_.data(), chars) != chars) {
            wide_.assign(1, L'\0');
        }
    }
    LPCWSTR get() const { return wide_.empty() ? passThrough_ : wide_.c_str(); }

private:
    std::wstring wide_;
    LPCWSTR passThrough_ = nullptr;
};

// A path in the ANSI code page into `out`; false when it does not fit or has a character that
// code page cannot write.
bool ToAnsiPath(LPCWSTR path, char* out, DWORD capacity) {
    BOOL lossy = FALSE;
    const int written = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, out,
                                            static_cast<int>(capacity), nullptr, &lossy);
    return written > 0 && !lossy;
}

// The chosen path as the C runtime's narrow calls open it: as it is when the ANSI code page
// can write it, else its short form, which is plain ASCII wherever the volume keeps one.
bool StoreChosenPath(LPCWSTR path, LPOPENFILENAMEA ofn) {
    if (ToAnsiPath(path, ofn->lpstrFile, ofn->nMaxFile)) return true;
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
    return length > 0 && length < MAX_PATH && ToAnsiPath(shortPath, ofn->lpstrFile, ofn->nMaxFile);
}

}  // namespace

int WINAPI Cp1251MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    return MessageBoxW(hWnd, WideText(lpText, kTextCodePage).get(),
                       WideText(lpCaption, kTextCodePage).get(), uType);
}

HWND WINAPI Cp1251CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                                  DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                  HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                  LPVOID lpParam) {
    // The class keeps its ANSI window procedure: only the caption is given wide.
    return CreateWindowExW(dwExStyle, WideText(lpClassName, CP_ACP).get(),
                           WideText(lpWindowName, kTextCodePage).get(), dwStyle, X, Y, nWidth,
                           nHeight, hWndParent, hMenu, hInstance, lpParam);
}

BOOL WINAPI Cp1251GetOpenFileNameA(LPOPENFILENAMEA lpofn) {
    // What the viewer asks for: filters, a path buffer, flags. A request with hooks, templates,
    // several files or a custom filter goes to the ANSI call as it is.
    constexpr DWORD kPassedOn =
        OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT;
    if (lpofn == nullptr || lpofn->lStructSize < OPENFILENAME_SIZE_VERSION_400A ||
        (lpofn->Flags & kPassedOn) != 0 || lpofn->lpstrCustomFilter != nullptr ||
        lpofn->lpstrFileTitle != nullptr || lpofn->lpstrFile == nullptr || lpofn->nMaxFile == 0) {
        return GetOpenFileNameA(lpofn);
    }
    const WideText filter(lpofn->lpstrFilter, kTextCodePage, true);
    const WideText title(lpofn->lpstrTitle, kTextCodePage);
    const WideText initialDir(lpofn->lpstrInitialDir, CP_ACP);
    const WideText defaultExtension(lpofn->lpstrDefExt, CP_ACP);
    std::wstring file(lpofn->nMaxFile, L'\0');
    const WideText given(lpofn->lpstrFile, CP_ACP);
    const std::wstring start = given.get();
    if (start.size() < file.size()) std::wmemcpy(file.data(), start.c_str(), start.size());

    OPENFILENAMEW ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = lpofn->hwndOwner;
    ofn.hInstance = lpofn->hInstance;
    ofn.lpstrFilter = filter.get();
    ofn.nFilterIndex = lpofn->nFilterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = lpofn->nMaxFile;
    ofn.lpstrInitialDir = initialDir.get();
    ofn.lpstrTitle = title.get();
    ofn.Flags = lpofn->Flags;
    ofn.lpstrDefExt = defaultExtension.get();
    ofn.lCustData = lpofn->lCustData;
    if (!GetOpenFileNameW(&ofn)) return FALSE;
    lpofn->nFilterIndex = ofn.nFilterIndex;
    lpofn->Flags = (lpofn->Flags & ~OFN_READONLY) | (ofn.Flags & OFN_READONLY);
    if (!StoreChosenPath(file.c_str(), lpofn)) return FALSE;
    // The offsets count bytes of the ANSI path.
    const char* path = lpofn->lpstrFile;
    const char* name = std::strrchr(path, '\\');
    name = name != nullptr ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    lpofn->nFileOffset = static_cast<WORD>(name - path);
    lpofn->nFileExtension = static_cast<WORD>(dot != nullptr ? dot + 1 - path : 0);
    return TRUE;
}
