/*
 * Places one block of memory in the list's process, and for each cell writes an item and a blank
 * text there, sends the list a message pointing at the block, and reads the text back. The item
 * lies at the start of the block with its text right behind it. RemoteBuffer frees the block and
 * the handle on every way out.
 */
#include "tests/windows/probe/remote_list_view.h"

#include <commctrl.h>

namespace {

constexpr int kTextCapacity = 260;

struct RemoteBuffer {
    HANDLE process = nullptr;
    char* base = nullptr;

    // The memory goes first, since VirtualFreeEx needs the process handle still open; MEM_RELEASE
    // requires a size of 0.
    ~RemoteBuffer() {
        if (base) VirtualFreeEx(process, base, 0, MEM_RELEASE);
        if (process) CloseHandle(process);
    }
};

}  // namespace

bool ReadRemoteListView(HWND list, ListViewCells& out) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    RemoteBuffer remote;
    remote.process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!remote.process) return false;
    remote.base = static_cast<char*>(
        VirtualAllocEx(remote.process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!remote.base) return false;
    char* remoteText = remote.base + sizeof(LVITEMA);

    // These queries return plain numbers and handles, so they need no remote buffer.
    const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // Without a header there are no columns, and each row stays empty.
    out.columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const auto rowCount = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    out.rows.assign(static_cast<std::size_t>(rowCount), {});
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < out.columns; ++column) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iSubItem = column;
            item.pszText = remoteText;
            item.cchTextMax = kTextCapacity;
            char text[kTextCapacity] = {};
            // The text is blanked for each cell too, so that the previous cell's text cannot be
            // read as this one's.
            if (!WriteProcessMemory(remote.process, remote.base, &item, sizeof item, nullptr) ||
                !WriteProcessMemory(remote.process, remoteText, text, sizeof text, nullptr)) {
                return false;
            }
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(remote.base));
            if (!ReadProcessMemory(remote.process, remoteText, text, sizeof text, nullptr)) {
                return false;
            }
            text[kTextCapacity - 1] = '\0';
            out.rows[static_cast<std::size_t>(row)].emplace_back(text);
        }
    }
    return true;
}
