/*
 * Shows the viewer's notices as modal boxes, with texts from the global catalogue or from the
 * short arrays encoded here. MessageBoxA reads the bytes in the system's ANSI code page, which has
 * to be 1251 for the Cyrillic to show as written.
 */
#include "app/message_boxes.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/cp1251_literal.h"

namespace {

constexpr auto kCaptionError = Cp1251<16>(u8"Ошибка");
constexpr auto kTextEnough = Cp1251<16>(u8"Может хватит");
constexpr auto kCaptionWhat = Cp1251<4>(u8"???");
constexpr auto kCaptionLaLaLa = Cp1251<16>(u8"Ля-Ля-Ля");
constexpr auto kCaptionActung = Cp1251<8>(u8"Actung");

}  // namespace

void ShowClassRegistrationFailed() {
    MessageBoxA(nullptr, messageCatalogue.msgClassRegistration(), kCaptionError.data(),
                MB_ICONERROR);
    std::exit(1);
}

void ShowMainWindowFailed() {
    MessageBoxA(nullptr, messageCatalogue.msgNoMainWindow(), kCaptionError.data(), MB_ICONERROR);
    std::exit(1);
}

// Without an owner the box leaves the main window and the dialog enabled.
void ShowDialogAlreadyOpen() {
    MessageBoxA(nullptr, kTextEnough.data(), kCaptionWhat.data(), MB_ICONINFORMATION);
}

void ShowDialogCreationFailed() {
    MessageBoxA(nullptr, messageCatalogue.msgCannotDoIt(), kCaptionLaLaLa.data(), MB_ICONERROR);
}

void ShowAlreadyLoaded() {
    MessageBoxA(nullptr, messageCatalogue.msgAlreadyLoaded(), kCaptionLaLaLa.data(), MB_ICONERROR);
}

void ShowOnlyOneDatabase(HWND hwndDialog) {
    MessageBoxA(hwndDialog, messageCatalogue.msgOnlyOneDatabase(),
                messageCatalogue.msgAllWillBeFine(), MB_ICONINFORMATION);
}

void ShowCannotOpenFile(HWND hwndDialog) {
    MessageBoxA(hwndDialog, messageCatalogue.msgCannotOpenFile(), kCaptionActung.data(),
                MB_ICONINFORMATION);
    // LoadChosenFile relies on this: returning would let it go on to mark the picture ready after
    // a failed load.
    std::exit(1);
}
