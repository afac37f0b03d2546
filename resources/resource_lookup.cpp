/*
 * Looks up menus, dialog templates and icons by scanning the matching generated table from its
 * front, through one template that the three public functions share.
 */
#include "resources/resource_types.h"

#include "platform/text/ascii_names.h"

namespace resources {

// Written by rc_tables from veltrano.rc at build time.
extern const Menu kMenus[];
// The tables are declared without a bound, so the scan can only learn their length from these
// counts.
extern const int kMenuCount;
extern const DialogTemplate kDialogs[];
extern const int kDialogCount;
extern const Icon kIcons[];
extern const int kIconCount;

namespace {

// Where names repeat, the earliest entry wins; no match, or a count of 0, gives nullptr.
template <typename Resource>
const Resource* FindByName(const Resource* table, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
        if (platform::SameAsciiName(name, table[i].name)) return &table[i];
    }
    return nullptr;
}

}  // namespace

const Menu* FindMenu(const char* name) { return FindByName(kMenus, kMenuCount, name); }

const DialogTemplate* FindDialog(const char* name) {
    return FindByName(kDialogs, kDialogCount, name);
}

const Icon* FindIcon(const char* name) { return FindByName(kIcons, kIconCount, name); }

}  // namespace resources
