#include "platform/qt/process_arguments.h"

#include <cstring>

namespace platform {

namespace {

char g_programName[] = "veltrano";
char* g_fallbackArguments[] = {g_programName, nullptr};

// Constant-initialised, so they hold the fallback however early they are read. Never freed:
// the QApplication keeps using them until the process ends, through exit() too.
int g_argumentCount = 1;
char** g_arguments = g_fallbackArguments;

// The C library calls the functions of .init_array with the program's own argc and argv
// before any constructor of default priority; this one copies the vector, whose strings
// stay where they are for the life of the process.
void CaptureArguments(int argc, char** argv, char**) {
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) return;
    char** copy = new char*[static_cast<std::size_t>(argc) + 1];
    std::memcpy(copy, argv, sizeof(char*) * (static_cast<std::size_t>(argc) + 1));
    g_arguments = copy;
    g_argumentCount = argc;
}

[[gnu::used,
  gnu::section(".init_array.00101")]] void (*const g_captureArguments)(int, char**,
                                                                       char**) = CaptureArguments;

}  // namespace

int& QtArgumentCount() { return g_argumentCount; }

char** QtArguments() { return g_arguments; }

std::string WinMainCommandLine() {
    std::string commandLine;
    for (int i = 1; i < g_argumentCount && g_arguments[i] != nullptr; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += g_arguments[i];
    }
    return commandLine;
}

}  // namespace platform
