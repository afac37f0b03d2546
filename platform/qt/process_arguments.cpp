#include "platform/qt/process_arguments.h"

#include <cstdio>
#include <cstdlib>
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

constexpr char kUsage[] =
    "Usage: veltrano [Qt options]\n"
    "\n"
    "Veltrano shows a 3-D picture (a file of triangles) in a window, with its coordinates in a\n"
    "table; the arrow keys turn it, the keypad's + and - zoom it.\n"
    "\n"
    "It takes no file argument: each run opens one file, chosen in the dialog that\n"
    "Файл → Загрузка... and its Load button open, so the table and the picture always show\n"
    "what that dialog loaded.\n"
    "\n"
    "Qt's standard options:\n"
    "  -platform NAME   the display to use: xcb (X11), wayland, offscreen\n"
    "  -display NAME    the X display to open, instead of $DISPLAY\n"
    "  -style NAME      the widgets' style, e.g. Fusion\n"
    "  -reverse         right-to-left layout\n"
    "\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "The manual: man veltrano; the README in /usr/share/doc/veltrano.\n";

bool IsArgument(const char* argument, const char* name) { return std::strcmp(argument, name) == 0; }

[[noreturn]] void Answer(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    // Nothing has started that needs ending: the display is not open yet.
    std::_Exit(0);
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

void AnswerInformationRequest() {
    for (int i = 1; i < g_argumentCount && g_arguments[i] != nullptr; ++i) {
        if (IsArgument(g_arguments[i], "--help") || IsArgument(g_arguments[i], "-h")) {
            Answer(kUsage);
        }
        if (IsArgument(g_arguments[i], "--version")) Answer("veltrano " VELTRANO_VERSION "\n");
    }
}

void ReportIgnoredArguments() {
    for (int i = 1; i < g_argumentCount && g_arguments[i] != nullptr; ++i) {
        std::fprintf(stderr,
                     "veltrano: ignoring argument '%s'; open files from Файл → Загрузка...\n",
                     g_arguments[i]);
    }
}

}  // namespace platform
