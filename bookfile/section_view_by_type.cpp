// The open section of an entry's kind, for an entry of another book or one not yet stored.
// Kept apart from the look-up by table, which tests stand in for alone.
#include "framework/section_view.h"
#include "section_walk.h"

EntrySectionView* EntryFindSectionViewByType(HWND window, BackRecord entry) {
    if (!entry || entry == -1) return nullptr;
    // A pasted record belongs to no table yet but knows the kind of the one it came from.
    DWORD type = BackRecGetType(entry);
    if (!type) return nullptr;
    return (EntrySectionView*)EntryWalkSections(window, [type](const SectionInstance* instance) {
        return (EntryUsableTable(instance->sectionTable) && BackTableGetType(instance->sectionTable) == type) ||
               (EntryUsableTable(instance->secondaryTable) && BackTableGetType(instance->secondaryTable) == type);
    });
}
