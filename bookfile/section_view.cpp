// Which open section shows an entry: the section instance whose table (or secondary table) is
// the entry's table, or, for an entry of another book, the first section of the same kind.
#include "app_data.h"
#include "framework/section_instance.h"
#include "framework/section_view.h"

#include "section_walk.h"

EntrySectionView* EntryFindSectionView(HWND window, BackRecord entry) {
    if (!entry || entry == -1) return nullptr;
    BackTable table = BackRecGetTable(entry);
    if (!EntryUsableTable(table)) return nullptr;
    return (EntrySectionView*)EntryWalkSections(window, [table](const SectionInstance* instance) {
        return instance->sectionTable == table || instance->secondaryTable == table;
    });
}
