// Menu "MAIN" (language Russian).
#include "resources/resource_types.h"

namespace resources {

namespace {

const MenuItem kFileItems[] = {
    {"Загрузка...", 105, nullptr, 0},
    {nullptr, 0, nullptr, 0},
    {"Выход", 107, nullptr, 0},
};

// The literal 3 counts the rows of kFileItems, the one without text included, so it must change
// with them.
const MenuItem kBarItems[] = {
    {"&Файл", 0, kFileItems, 3},
};

}  // namespace

extern const Menu kMainMenu = {"MAIN", kBarItems, 1};

}  // namespace resources
