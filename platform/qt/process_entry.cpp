// The process entry. Provided: the platform's main calls WinMain with the command line after
// the program name, less Qt's own options (each of which it reports as unused), and
// SW_SHOWDEFAULT, and returns its result after the platform's orderly end. A process that ends
// through exit() leaves the platform to the end of the process (see application_lifetime.cpp).
#include <windows.h>

#include "platform/core/window_system.h"
#include "platform/qt/application_lifetime.h"
#include "platform/qt/process_arguments.h"

#include <string>

int main() {
    // Qt takes its own options out of the arguments as it starts; WinMain gets the rest.
    platform::System();
    platform::ReportIgnoredArguments();
    std::string commandLine = platform::WinMainCommandLine();
    int exitCode = WinMain(platform::ModuleInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    platform::ShutdownPlatform();
    return exitCode;
}
