// A Planner section's options: its record in "PlannerOptions" read into the section's state
// and written back from it, and the 15 key labels with their defaults.
#include <string.h>

#include <string>

#include "framework/section_instance.h"
#include "planner.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"

namespace {

enum {
    OPT_SECTION_ID = 3,
    OPT_VIEW = 4,
    OPT_PREFERENCES = 5,
    OPT_START_MINUTES = 6,
    OPT_END_MINUTES = 7,
    OPT_START_HOUR = 8,
    OPT_END_HOUR = 9,
    OPT_KEY_NAMES = 10,
    OPT_SHOW_THRU_COLOUR = 11,
};
const UINT kFirstDefaultLabel = 3606;  // kinds 0..13; kind 14 has a blank label
const COLORREF kDefaultShowThru = 0x02000000;

// The options table, made inside a file write when the book lacks it.
BackTable OpenOrMakeOptions(BackFile file) {
    BackTable table = BackTableOpen(file, SECT_PLANNER_OPTIONS);
    if (table != 0) return table;
    {
        sect::FileWrite bracket(file);
        if (!bracket.IsOpen() || !SectEnsurePlannerOptions(file) || !bracket.End(TRUE)) return -1;
    }
    table = BackTableOpen(file, SECT_PLANNER_OPTIONS);
    if (table == 0) UtilRaiseError(1, SECT_PLANNER_OPTIONS);
    return table == 0 ? -1 : table;
}

template <typename T>
bool ReadField(BackRecord row, int field, T* out) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "A field of the Planner options is missing.");
        return false;
    }
    memcpy(out, value, sizeof *out);
    return true;
}

char* CopyText(const char* text) {
    const size_t size = strlen(text) + 1;
    char* copy = (char*)LocalAlloc(LMEM_FIXED, size);
    if (!copy) {
        UtilRaiseError(3, (int)size);
        return nullptr;
    }
    memcpy(copy, text, size);
    return copy;
}

}  // namespace

BOOL PlanSetKeyLabelList(PlanSectionState* state, const char* list) {
    char* made[PLAN_KINDS] = {};
    int count = 0;
    bool ok = true;
    if (list) {
        // The list ends at its first empty text, whatever follows it.
        for (const char* p = list; *p && count < PLAN_KINDS; p += strlen(p) + 1)
            if (!(made[count++] = CopyText(p))) ok = false;
    } else {
        char text[512];
        for (; count < PLAN_KINDS - 1 && ok; ++count) {
            if (LoadStringA(UtilGetResourceModule(), kFirstDefaultLabel + count, text, sizeof text) <= 0) {
                UtilRaiseError(41, (int)(kFirstDefaultLabel + count));
                ok = false;
                break;
            }
            if (!(made[count] = CopyText(text))) ok = false;
        }
    }
    for (int k = count; k < PLAN_KINDS && ok; ++k)
        if (!(made[k] = CopyText(" "))) ok = false;
    if (!ok) {
        for (char* label : made)
            if (label) LocalFree(label);
        return FALSE;
    }
    PlanFreeKeyLabels(&state->keys);
    memcpy(state->keys.labels, made, sizeof made);
    return TRUE;
}

BOOL PlanReadOptions(SectionInstance* section) {
    PlanSectionState* state = PlanGetState(section);
    if (!state) {
        UtilRaiseError(1, "PlanReadOptions");
        return FALSE;
    }
    sect::TableHandle table(OpenOrMakeOptions(section->bookFile));
    if (table.get() == -1) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    if (row.get() == 0) {
        state->view = PLAN_VIEW_YEAR;
        state->preferences = PLAN_PREF_KEY_BOX | PLAN_PREF_SPREAD;
        state->dayStartMinutes = state->dayEndMinutes = 0;
        state->dayStartHour = 8;
        state->dayEndHour = 18;
        state->showThruColour = kDefaultShowThru;
        return PlanSetKeyLabelList(state, nullptr);
    }
    int16_t view = 0, startMinutes = 0, endMinutes = 0, startHour = 0, endHour = 0;
    DWORD preferences = 0;
    COLORREF colour = 0;
    if (!ReadField(row.get(), OPT_VIEW, &view)) return FALSE;
    const char* labels = (const char*)BackFieldGet(row.get(), OPT_KEY_NAMES, nullptr);
    if (!labels) {
        UtilRaiseError(1, "A field of the Planner options is missing.");
        return FALSE;
    }
    if (!PlanSetKeyLabelList(state, labels)) return FALSE;
    if (!ReadField(row.get(), OPT_PREFERENCES, &preferences) || !ReadField(row.get(), OPT_START_MINUTES, &startMinutes) ||
        !ReadField(row.get(), OPT_END_MINUTES, &endMinutes) || !ReadField(row.get(), OPT_START_HOUR, &startHour) ||
        !ReadField(row.get(), OPT_END_HOUR, &endHour) || !ReadField(row.get(), OPT_SHOW_THRU_COLOUR, &colour))
        return FALSE;
    state->view = (WORD)view;
    state->preferences = preferences;
    state->dayStartMinutes = (WORD)startMinutes;
    state->dayEndMinutes = (WORD)endMinutes;
    state->dayStartHour = (WORD)startHour;
    state->dayEndHour = (WORD)endHour;
    state->showThruColour = colour;
    // The start-date walk and the category list are read by finds; the end date is kept current.
    BackTable events = section->sectionTable;
    if (events != 0 && events != -1) {
        BackIndexSetDeferred(events, PLAN_F_CATEGORIES, 1);
        BackIndexSetDeferred(events, PLAN_F_START, 1);
        BackIndexSetDeferred(events, PLAN_F_END, 0);
        if (UtilIsErrorPending()) return FALSE;
    }
    return TRUE;
}

BOOL PlanWriteOptions(SectionInstance* section) {
    PlanSectionState* state = PlanGetState(section);
    if (!state) {
        UtilRaiseError(1, "PlanWriteOptions");
        return FALSE;
    }
    sect::TableHandle table(BackTableOpen(section->bookFile, SECT_PLANNER_OPTIONS));
    if (table.get() == 0) UtilRaiseError(1, SECT_PLANNER_OPTIONS);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // A reader's change lives in memory only.
    if (BackTableGetAccess(table.get()) <= 2) return TRUE;
    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    if (row.get() == 0) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
    } else if (BackRecLock(row.get()) != 1) {
        return FALSE;
    }
    std::string labels;
    for (const char* label : state->keys.labels) {
        labels += label ? label : " ";
        labels += '\0';
    }
    labels += '\0';
    const int16_t view = (int16_t)state->view, startMinutes = (int16_t)state->dayStartMinutes,
                  endMinutes = (int16_t)state->dayEndMinutes, startHour = (int16_t)state->dayStartHour,
                  endHour = (int16_t)state->dayEndHour;
    const bool written =
        BackFieldSet(row.get(), OPT_SECTION_ID, section->storedId, 1) && BackFieldSet(row.get(), OPT_VIEW, &view, 1) &&
        BackFieldSet(row.get(), OPT_PREFERENCES, &state->preferences, 1) &&
        BackFieldSet(row.get(), OPT_START_MINUTES, &startMinutes, 1) &&
        BackFieldSet(row.get(), OPT_END_MINUTES, &endMinutes, 1) &&
        BackFieldSet(row.get(), OPT_START_HOUR, &startHour, 1) && BackFieldSet(row.get(), OPT_END_HOUR, &endHour, 1) &&
        BackFieldSet(row.get(), OPT_SHOW_THRU_COLOUR, &state->showThruColour, 1) &&
        BackFieldSet(row.get(), OPT_KEY_NAMES, labels.data(), (int)labels.size()) && BackRecWrite(row.get(), 1);
    if (!written) return FALSE;
    BackRecUnlock(row.get());
    row.Close();
    return write.End(TRUE);
}
