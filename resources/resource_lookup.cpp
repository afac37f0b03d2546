#include "resources/resource_types.h"

#include <cstring>
#include <strings.h>

namespace resources {

extern const Menu kMainMenu;
extern const DialogTemplate kStudentsDialog;
extern const Icon kCourceIcon;

namespace {

bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

}  // namespace

const Menu* FindMenu(const char* name) {
    return SameName(name, kMainMenu.name) ? &kMainMenu : nullptr;
}

const DialogTemplate* FindDialog(const char* name) {
    return SameName(name, kStudentsDialog.name) ? &kStudentsDialog : nullptr;
}

const Icon* FindIcon(const char* name) {
    return SameName(name, kCourceIcon.name) ? &kCourceIcon : nullptr;
}

}  // namespace resources
