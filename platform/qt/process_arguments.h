// The process's command line as Qt and WinMain see it. Qt's application is made before main
// (a global constructor is the first caller of a window function), so the arguments are taken
// as the C library starts the program, before any constructor runs, and Qt gets its own copy
// to take its standard options (-platform, -display, -style, ...) out of.
#pragma once

#include <string>

namespace platform {

// The argument count and vector handed to the QApplication. Both live to the end of the
// process, as Qt requires; Qt removes the options it used from them.
int& QtArgumentCount();
char** QtArguments();

// The arguments after the program name that Qt left, joined with single spaces: WinMain's
// command line.
std::string WinMainCommandLine();

// --help and --version, asked before any window opens: each prints its text to stdout and
// ends the process with code 0, with or without a display. Returns when neither was given.
void AnswerInformationRequest();

// Says on stderr, one line each, that the arguments Qt left are not used: the viewer opens its
// one file from its menu.
void ReportIgnoredArguments();

}  // namespace platform
