// Option blocks of the section kinds: one named table per kind and book, one row per
// section keyed by the section's id. The Calendar's option set (load, save, work-day
// hours, working-hours texts) and the Planner's key labels live here because the book
// file layer and the kinds' dialogs both use them.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include "framework/calendar_state.h"
#include "rovuvo.h"

struct SectionInstance;

// Option tables: names and type codes (a kind's type code plus one; the Notepad's
// older code 1280 plus one).
#define SECT_CALENDAR_OPTIONS    "CalendarOptions"
#define SECT_PLANNER_OPTIONS     "PlannerOptions"
#define SECT_TODO_OPTIONS        "TodoOptions"
#define SECT_ADDRESS_OPTIONS     "Address Options"
#define SECT_NOTEPAD_OPTIONS     "NotepadOptions"
#define SECT_ANNIVERSARY_OPTIONS "AnniversaryOptions"
#define SECT_CALLS_OPTIONS       "PhoneLogOptions"

// Each answers TRUE when the kind's option table exists or was made with its fields.
// The caller holds a file write bracket when the table may have to be made.
BOOL SectEnsureCalendarOptions(BackFile file);
BOOL SectEnsurePlannerOptions(BackFile file);
BOOL SectEnsureTodoOptions(BackFile file);
BOOL SectEnsureAddressOptions(BackFile file);
BOOL SectEnsureNotepadOptions(BackFile file);
BOOL SectEnsureAnniversaryOptions(BackFile file);
BOOL SectEnsureCallsOptions(BackFile file);
// The same for a section type code (256, 512, ...); FALSE for a kind without a block here.
BOOL SectEnsureKindOptions(BackFile file, DWORD sectionType);

// ---- the Calendar's option set

// The calendar profile the store hands over in groupware-hosted mode.
struct CalProfileBlock {
    char name[64];                  // zero-terminated
    char dayHours[7][128];          // working-hours text per day; empty = none
    uint16_t defaultDuration;       // minutes
};
static_assert(offsetof(CalProfileBlock, dayHours) == 64, "day texts start at byte 64");
static_assert(offsetof(CalProfileBlock, defaultDuration) == 960, "the duration is at byte 960");
static_assert(sizeof(CalProfileBlock) == 962, "the store reads and writes 962 bytes");

// Fills the set from the section's row (the table is made first when missing), or with the
// defaults when the section has none, then makes the section table's index settings.
BOOL SectLoadCalendarOptions(SectionInstance* calendar, CalOptionSet* set);
// Writes the set into the section's row (made when missing); TRUE without writing when the
// table is read only.
BOOL SectSaveCalendarOptions(SectionInstance* calendar, const CalOptionSet* set);
// Today at the work-day start and end of the book's first calendar options row.
BOOL SectGetCalendarDayHours(SectionInstance* section, TesDateTime* start, TesDateTime* end);
// Parses a working-hours text ("9:00:00 AM - 5:00:00 PM", or two ranges separated by
// ";"), cutting it up in place. 1 parsed, 0 not.
int SectParseTimeRange(char* text, int* startMinutes, int* endMinutes);
// Keeps the start-time index of the section's table current and defers the others.
BOOL SectSetCalendarIndexes(SectionInstance* calendar);

// The defaults of a set: preferences 4 for a row without the field, 0 without a row.
void SectSetCalendarDefaults(CalOptionSet* set, BOOL rowFound);
// A stored slot as the views can use it: a slot that does not divide the hour is rounded to
// one that does; 0 takes the default 30 and anything above 60 is 60.
uint16_t SectValidTimeSlot(uint16_t slot);
// Takes the per-day hours and the default duration from a calendar profile.
void SectApplyCalendarProfile(CalOptionSet* set, const CalProfileBlock* profile);

// ---- the Planner's key labels

#define PLAN_KEY_LABELS 15

// The Planner's key label texts, each in its own LocalAlloc buffer (or null).
struct PlanKeyLabelSet {
    char* labels[PLAN_KEY_LABELS];
};

// The key record of a planner section's table (the caller releases it), 0 none, -1 error.
BackRecord PlanFindKeyRecord(SectionInstance* planner);
// The first record of an index that is not the key record, 0 none, -1 error.
BackRecord PlanFindEventSkipKey(BackTable table, int indexField);
// TRUE for a zero-separated list of 14 or 15 labels.
BOOL PlanKeyLabelsValid(const char* list);
// Reads the stored labels; a missing key record or an invalid list keeps the set as it is.
BOOL PlanLoadKeyLabels(SectionInstance* planner, PlanKeyLabelSet* set);
// Stores the set in the key record (made when missing); TRUE without writing when the table
// is read only.
BOOL PlanSaveKeyLabels(HWND window, SectionInstance* planner, const PlanKeyLabelSet* set);
// Sets the key record's fields: the empty dates and the labels made unique.
BOOL PlanWriteKeyRecord(SectionInstance* planner, BackRecord record, const PlanKeyLabelSet* set);
// Replaces the set by the given 15 labels after asking the section to delete the stored
// key record (PUMP_MSG_DELETE_ENTRY); the next save stores them again.
BOOL PlanSetKeyLabels(HWND window, SectionInstance* planner, PlanKeyLabelSet* set,
                      const char* const labels[PLAN_KEY_LABELS]);
void PlanFreeKeyLabels(PlanKeyLabelSet* set);

// What PlanSetKeyLabels hands to PUMP_MSG_DELETE_ENTRY: the owning section and the entry,
// then a flag word (0) and the no-undo word (1).
struct PlanDeleteKeyRequest {
    SectionInstance* section;
    BackRecord entry;
    uintptr_t flag;
    uintptr_t noUndo;
};
