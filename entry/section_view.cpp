// Which open section shows an entry: the section instance whose table (or secondary table) is
// the entry's table, or, for an entry of another book, the first section of the same kind.
#include <set>

#include "app_data.h"
#include "bookfile/section_instance.h"
#include "entry_handlers.h"

namespace {

// Walks the book's instances, a head standing for the instance that holds its tables, and
// answers the first one match accepts. Each instance is compared once, so a head that names an
// instance behind it cannot send the walk round again.
template <typename Match>
SectionInstance* Walk(HWND window, Match match) {
    AppData* app = AppGetData(window);
    if (!app) return nullptr;
    std::set<const SectionInstance*> compared;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
        SectionInstance* candidate = walk;
        if (walk->leafWord) {
            auto* leaf = (const SectionLeafData*)walk->ownerData;
            candidate = leaf ? leaf->section : nullptr;
            if (!candidate) return nullptr;
        }
        if (!compared.insert(candidate).second) continue;
        if (match(candidate)) return candidate;
    }
    return nullptr;
}

bool Usable(BackTable table) { return table && table != -1; }

} // namespace

EntrySectionView* EntryFindSectionView(HWND window, BackRecord entry) {
    if (!entry || entry == -1) return nullptr;
    BackTable table = BackRecGetTable(entry);
    if (!Usable(table)) return nullptr;
    return (EntrySectionView*)Walk(window, [table](const SectionInstance* instance) {
        return instance->sectionTable == table || instance->secondaryTable == table;
    });
}

EntrySectionView* EntryFindSectionViewByType(HWND window, BackRecord entry) {
    if (!entry || entry == -1) return nullptr;
    // A pasted record belongs to no table yet but knows the kind of the one it came from.
    DWORD type = BackRecGetType(entry);
    if (!type) return nullptr;
    return (EntrySectionView*)Walk(window, [type](const SectionInstance* instance) {
        return (Usable(instance->sectionTable) && BackTableGetType(instance->sectionTable) == type) ||
               (Usable(instance->secondaryTable) && BackTableGetType(instance->secondaryTable) == type);
    });
}
