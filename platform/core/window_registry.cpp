/*
 * Stores the registered classes in a list and the live windows in a map keyed by handle value, and
 * answers lookups over both. Window records point into the class list, and the last window found
 * is remembered until it is removed. Walks up the tree follow parent links from a control to its
 * dialog and leave owner links alone.
 */
#include "platform/core/window_registry.h"

#include "platform/core/handles.h"
#include "platform/text/ascii_names.h"

namespace platform {

ControlKind ControlKindOf(LPCSTR className) {
    if (!className || IsIntResource(className)) return ControlKind::None;
    if (SameAsciiName(className, "button")) return ControlKind::Button;
    if (SameAsciiName(className, "static")) return ControlKind::Static;
    if (SameAsciiName(className, "SysListView32")) return ControlKind::ListView;
    return ControlKind::None;
}

WORD WindowRegistry::RegisterClass(const WNDCLASSA& wc) {
    if (!wc.lpfnWndProc || !wc.lpszClassName || IsIntResource(wc.lpszClassName) ||
        wc.lpszClassName[0] == '\0' || FindClass(wc.lpszClassName))
        return 0;
    // Each class has its own allocation, so the pointers that FindClass gives out and window
    // records keep stay valid while the list grows.
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    if (wc.lpszMenuName && !IsIntResource(wc.lpszMenuName)) cls->menuName = wc.lpszMenuName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    classes_.push_back(std::move(cls));
    // The first class gets 0xC000 and the second 0xC001, so a success is distinct from the 0 of a
    // refusal.
    return static_cast<WORD>(0xC000 + classes_.size() - 1);
}

const WindowClass* WindowRegistry::FindClass(LPCSTR name) const {
    if (!name || IsIntResource(name)) return nullptr;
    for (const auto& cls : classes_)
        if (SameAsciiName(cls->name.c_str(), name)) return cls.get();
    return nullptr;
}

WindowRecord& WindowRegistry::Add(HWND hwnd, WindowKind kind) {
    // Map entries do not move when others come or go, so this reference, like the remembered
    // pointer, holds until Remove erases the entry.
    WindowRecord& rec = windows_[HandleValue(hwnd)];
    rec.hwnd = hwnd;
    rec.kind = kind;
    return rec;
}

WindowRecord* WindowRegistry::FindAndRemember(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = windows_.find(HandleValue(hwnd));
    if (it == windows_.end()) return nullptr;
    lastHandle_ = hwnd;
    lastRecord_ = &it->second;
    return lastRecord_;
}

void WindowRegistry::Remove(HWND hwnd) {
    // Without this, Find would go on answering for the handle with a pointer to the erased record.
    if (hwnd == lastHandle_) {
        lastHandle_ = nullptr;
        lastRecord_ = nullptr;
    }
    windows_.erase(HandleValue(hwnd));
}

std::vector<HWND> WindowRegistry::Handles() const {
    std::vector<HWND> out;
    out.reserve(windows_.size());
    // Handle values only grow, so the map's key order is the order of creation. The result is a
    // copy, which lets callers destroy windows while going through it.
    for (const auto& entry : windows_) out.push_back(entry.second.hwnd);
    return out;
}

bool WindowRegistry::IsDescendant(HWND ancestor, HWND hwnd) {
    // The walk starts at the parent, so a window does not count as its own descendant.
    for (WindowRecord* rec = Find(hwnd); rec && rec->parent; rec = Find(rec->parent))
        if (rec->parent == ancestor) return true;
    return false;
}

HWND WindowRegistry::TopLevelOf(HWND hwnd) {
    WindowRecord* rec = Find(hwnd);
    while (rec && rec->parent) rec = Find(rec->parent);
    // An owned window has no parent and is its own answer; an unknown handle gives nullptr.
    return rec ? rec->hwnd : nullptr;
}

}  // namespace platform
