// The resources compiled into veltrano.exe, read back through the system's own loaders: menu
// "MAIN" (Russian) with its items and ids, dialog "STUDENTS" (English, United States) and
// icon "COURCE" (32 x 32, 16 colours, green on a transparent background).
#pragma once

// Prints each failed check; true when all hold.
bool CheckResources(const char* exePath);
