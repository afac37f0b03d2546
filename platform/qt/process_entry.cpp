// The process entry: the program's WinMain with the command line after the program name,
// then the platform's orderly end. A process that calls exit() instead leaves the windows
// and the QApplication to the end of the process (see application_lifetime.cpp).
#include <windows.h>

#include "platform/qt/application_lifetime.h"

#include <string>

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int exitCode = WinMain(platform::ModuleInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    platform::ShutdownPlatform();
    return exitCode;
}
