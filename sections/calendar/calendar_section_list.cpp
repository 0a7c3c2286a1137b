// Walks over the book's section list: the calendars shown side by side in one view (the
// view's own section, then the calendars included after it), the calendar that owns an
// included one, and which column of a view shows a section or an entry table.
#include "calendar.h"

#include "framework/section_instance.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

// Instances without data of their own (divider leaves, covers) are passed over.
bool HasView(const SectionInstance* instance) { return instance->sectionData != nullptr; }

bool Included(const SectionInstance* instance) {
    DWORD flags = 0;
    return SectReadFlags(instance, &flags) && (flags & SECTION_FLAG_SUB_VIEW) != 0;
}

// The calendar an instance stands for: the owner its state names.
SectionInstance* OwnerOf(const SectionInstance* instance) {
    const CalendarState* state = CalGetState(instance);
    return state ? state->owner : nullptr;
}

}  // namespace

SectionInstance* CalFindParentView(SectionInstance* instance, int n) {
    if (!instance || n < 0) return nullptr;
    if (!instance->sectionRecord) return n == 0 ? instance : nullptr;
    if (n == 0) return instance;  // the first column is the view's own calendar
    for (SectionInstance* walk = instance->next; walk; walk = walk->next) {
        if (!walk->sectionRecord) return nullptr;
        if (!HasView(walk)) continue;
        if (!Included(walk)) return nullptr;  // the next calendar of its own ends the view
        SectionInstance* shown = OwnerOf(walk);
        if (!shown) return nullptr;
        if (shown->type != SECTION_TYPE_DIVIDER_PAGE && --n == 0) return shown;
    }
    return nullptr;
}

SectionInstance* CalFindOwningSection(SectionInstance* instance) {
    for (SectionInstance* walk = instance; walk; walk = walk->prev) {
        if (!walk->sectionRecord) return nullptr;
        if (HasView(walk) && !Included(walk)) return OwnerOf(walk);
    }
    return nullptr;
}

namespace {

template <class Match>
BOOL FindColumn(SectionInstance* instance, int* column, Match match) {
    const CalendarState* state = CalGetState(instance);
    if (!state || !column) return FALSE;
    DWORD flags = 0;
    if (!SectReadFlags(instance, &flags) || (flags & SECTION_FLAG_SUB_VIEW)) return FALSE;
    const int columns = state->options.displayMode == CAL_VIEW_DAY_MULTI ? state->calendarCount : 1;
    for (int n = 0; n < columns && n < CAL_MAX_CALENDARS; ++n) {
        SectionInstance* shown = CalFindParentView(instance, n);
        if (!shown) return FALSE;
        if (match(shown)) {
            *column = n;
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

BOOL CalColumnOfSection(SectionInstance* instance, SectionInstance* other, int* column) {
    return FindColumn(instance, column, [&](SectionInstance* shown) { return shown == other; });
}

BOOL CalColumnOfTable(SectionInstance* instance, BackTable table, int* column) {
    return FindColumn(instance, column,
                      [&](SectionInstance* shown) { return table != 0 && shown->sectionTable == table; });
}
