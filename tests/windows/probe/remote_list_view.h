// Reads the cells of a list view that belongs to another process: the texts are copied
// through a buffer placed in that process, since a list view writes them where the message
// points, in its own address space.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ListViewCells {
    int columns = 0;
    std::vector<std::vector<std::string>> rows;  // CP1251 texts
};

// False when the owning process cannot be opened or a buffer cannot be placed in it.
bool ReadRemoteListView(HWND list, ListViewCells& out);
