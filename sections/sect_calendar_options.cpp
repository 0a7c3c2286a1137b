// The Calendar's option set: loading a section's "CalendarOptions" row with the defaults for
// what it lacks, saving it back, the work-day hours of the book, the calendar profile of
// groupware-hosted mode, and the index settings of a calendar's table.
#include "sect_options.h"

#include <string.h>

#include "sect_private.h"
#include "section_instance.h"

namespace {

// Moves a calendar's options between its row in the options table and a CalOptionSet in memory.
// One table of field numbers, widths, offsets and fallbacks drives the defaults, the load and the
// save alike. A load sets the defaults first, lays the stored fields over them, then applies the
// profile in hosted mode, and ends by setting the calendar table's indexes. The day-hours function
// reads the same options table on its own and turns two of its fields into times of today.
enum FieldWidth { W16, W32 };

// The scalar fields of a row and where each lands in the set.
struct OptionField {
    int field;
    FieldWidth width;
    // Byte offset used by Put and Get. The member found there must have the size that width names,
    // or its neighbours are overwritten.
    size_t offset;
    int32_t fallback;  // the value of a row without the field
};

#define SET_AT(member) offsetof(CalOptionSet, member)

// A row added here is defaulted, loaded and saved with no further code. Times are minutes, so 480
// is 08:00 and 1080 is 18:00. Fields 14 to 21 without 17 fill the seven elements of showThru in
// order.
const OptionField kFields[] = {
    {4, W16, SET_AT(displayMode), 3},
    {5, W32, SET_AT(viewOptions), 32},
    {6, W16, SET_AT(showLines), 0},
    {7, W16, SET_AT(weekStart), 1},
    {8, W16, SET_AT(workDayStart), 480},
    {9, W16, SET_AT(workDayEnd), 1080},
    {10, W16, SET_AT(timeSlot), 30},
    {11, W16, SET_AT(defaultDuration), 60},
    {12, W32, SET_AT(showIcons), 232},
    {13, W32, SET_AT(preferences), 4},
    {14, W16, SET_AT(showThru) + 0 * sizeof(int16_t), 1},
    {15, W16, SET_AT(showThru) + 1 * sizeof(int16_t), 1},
    {16, W16, SET_AT(showThru) + 2 * sizeof(int16_t), 2500},
    {18, W16, SET_AT(showThru) + 3 * sizeof(int16_t), 1250},
    {19, W16, SET_AT(showThru) + 4 * sizeof(int16_t), 2500},
    {20, W16, SET_AT(showThru) + 5 * sizeof(int16_t), 0},
    {21, W16, SET_AT(showThru) + 6 * sizeof(int16_t), 0},
};

const int kDurationField = 11;
// Left out of kFields because it holds an array of 32-bit flags, which load and save handle by
// themselves.
const int kMinimizedField = 17;
const int kKeyField = 3;

void Put(CalOptionSet* set, const OptionField& f, int32_t value) {
    BYTE* at = (BYTE*)set + f.offset;
    if (f.width == W16) {
        int16_t v = (int16_t)value;
        memcpy(at, &v, sizeof v);
    } else {
        memcpy(at, &value, sizeof value);
    }
}

// A 16-bit member comes back sign-extended, so negative values survive the trip through int32_t.
int32_t Get(const CalOptionSet* set, const OptionField& f) {
    const BYTE* at = (const BYTE*)set + f.offset;
    if (f.width == W16) {
        int16_t v;
        memcpy(&v, at, sizeof v);
        return v;
    }
    int32_t v;
    memcpy(&v, at, sizeof v);
    return v;
}

// Opens "CalendarOptions", making it first when the book has none.
BackTable OpenOrMakeOptions(BackFile file) {
    BackTable table = BackTableOpen(file, SECT_CALENDAR_OPTIONS);
    // Only 0 leads to creating the table. A failure value of -1 goes straight back, so callers
    // must test for both.
    if (table != 0) return table;
    {
        // The write bracket closes with this block, before the table is opened a second time.
        sect::FileWrite bracket(file);
        if (!bracket.IsOpen()) return -1;
        SectEnsureCalendarOptions(file);
        bracket.End(TRUE);
    }
    table = BackTableOpen(file, SECT_CALENDAR_OPTIONS);
    if (table == 0) UtilRaiseError(1, SECT_CALENDAR_OPTIONS);
    return table;
}

// A zeroed profile block from the heap, freed by its owner.
class ProfileBlock {
public:
    ProfileBlock() : m_block((CalProfileBlock*)LocalAlloc(LPTR, sizeof(CalProfileBlock))) {
        if (!m_block) UtilRaiseError(3, (unsigned)sizeof(CalProfileBlock));
    }
    // LocalFree returns null on success. The error raised otherwise is caught here because an
    // exception must not leave a destructor.
    ~ProfileBlock() {
        if (m_block && LocalFree(m_block) != nullptr) {
            try {
                UtilRaiseError(37, "LocalFree");
            } catch (CTesException*) {
            }
        }
    }
    CalProfileBlock* get() const { return m_block; }
    // Copying is barred because two owners would free the same block twice.
    ProfileBlock(const ProfileBlock&) = delete;
    ProfileBlock& operator=(const ProfileBlock&) = delete;

private:
    CalProfileBlock* m_block;
};

void SetField(BackRecord row, const OptionField& f, int32_t value) {
    BOOL ok;
    if (f.width == W16) {
        int16_t v = (int16_t)value;
        ok = BackFieldSet(row, f.field, &v, 1);
    } else {
        ok = BackFieldSet(row, f.field, &value, 1);
    }
    if (!ok) UtilRaiseError(1, "CalendarOptions");
}

}  // namespace

// Zero is tested first because the remainder below would otherwise divide by it. It gives 30,
// anything above 60 gives 60, and a slot that divides the hour evenly, such as 15, stays as it is.
uint16_t SectValidTimeSlot(uint16_t slot) {
    if (slot == 0) return 30;
    if (slot > 60) return 60;
    if (60 % slot == 0) return slot;
    return (uint16_t)(60 / (60 / slot));
}

void SectSetCalendarDefaults(CalOptionSet* set, BOOL rowFound) {
    // The leading word is not an option, so it is carried over the memset.
    uintptr_t leading = set->leading;
    memset(set, 0, sizeof *set);
    set->leading = leading;
    for (const OptionField& f : kFields) Put(set, f, f.fallback);
    // The table's fallback of 4 is meant for a row that lacks the field; with no row at all the
    // preferences start at 0.
    if (!rowFound) set->preferences = 0;
}

// Reads workDayStart and workDayEnd from the set, so the stored fields must have been loaded
// before this runs.
void SectApplyCalendarProfile(CalOptionSet* set, const CalProfileBlock* profile) {
    for (int d = 0; d < 7; ++d) {
        // One byte longer than the profile's text, which may fill its whole width without a
        // terminator.
        char text[sizeof profile->dayHours[d] + 1];
        memcpy(text, profile->dayHours[d], sizeof profile->dayHours[d]);
        text[sizeof profile->dayHours[d]] = '\0';
        int start = 0, end = 0;
        if (text[0]) {
            SectParseTimeRange(text, &start, &end);
            set->dayStart[d] = (int16_t)start;
            set->dayEnd[d] = (int16_t)end;
            set->dayUsesWorkDay[d] = 0;
        } else {
            // A day without text of its own takes the general working day, and dayUsesWorkDay
            // records that its hours were not given separately.
            set->dayStart[d] = set->workDayStart;
            set->dayEnd[d] = set->workDayEnd;
            set->dayUsesWorkDay[d] = 1;
        }
    }
    set->defaultDuration = profile->defaultDuration ? (int16_t)profile->defaultDuration : 60;
}

BOOL SectLoadCalendarOptions(SectionInstance* calendar, CalOptionSet* set) {
    if (!calendar || !set) {
        UtilRaiseError(1, "SectLoadCalendarOptions");
        return FALSE;
    }
    BackFile file = calendar->bookFile;
    sect::TableHandle table(OpenOrMakeOptions(file));
    if (table.get() == -1 || table.get() == 0) return FALSE;
    {
        sect::TableRead read(table.get());
        if (!read.IsOpen()) return FALSE;
        sect::RecordHandle row(BackRecFind(table.get(), kKeyField, calendar->storedId, 1));
        if (row.get() == -1) return FALSE;
        const bool found = row.get() != 0;
        const bool hosted = sect::Hosted();
        // Comes before the stored fields so that a field that is absent or marked as default
        // simply keeps its fallback.
        SectSetCalendarDefaults(set, found);
        if (found) {
            for (const OptionField& f : kFields) {
                if (hosted && f.field == kDurationField) continue;  // the profile gives it
                int isDefault = 0;
                const void* value = BackFieldGet(row.get(), f.field, &isDefault);
                if (!value || isDefault) continue;
                if (f.width == W16) {
                    int16_t v;
                    memcpy(&v, value, sizeof v);
                    Put(set, f, v);
                } else {
                    int32_t v;
                    memcpy(&v, value, sizeof v);
                    Put(set, f, v);
                }
            }
            int isDefault = 0;
            const void* flags = BackFieldGet(row.get(), kMinimizedField, &isDefault);
            if (flags && !isDefault) {
                // The stored array may be shorter or longer than the set's. A value of 8 bytes
                // fills two flags and leaves the others at the zero from the defaults; a longer
                // one is cut at CAL_MINIMIZED_FLAGS.
                int count = BackFieldGetSize(row.get(), kMinimizedField) / (int)sizeof(int32_t);
                if (count > CAL_MINIMIZED_FLAGS) count = CAL_MINIMIZED_FLAGS;
                memcpy(set->minimized, flags, (size_t)count * sizeof(int32_t));
            }
        }
        if (hosted) {
            ProfileBlock profile;
            if (!BackTableReadDefaults(file, profile.get())) return FALSE;
            SectApplyCalendarProfile(set, profile.get());
        }
        // A stored slot can be any 16-bit value, so it is brought into range here; without a row
        // the slot is the default of 30.
        if (found) set->timeSlot = SectValidTimeSlot(set->timeSlot);
    }
    // The block above has ended the read and released the row by now. A calendar without an open
    // table makes the whole load return FALSE, although the set is already filled.
    return SectSetCalendarIndexes(calendar);
}

BOOL SectSaveCalendarOptions(SectionInstance* calendar, const CalOptionSet* set) {
    if (!calendar || !set) {
        UtilRaiseError(1, "SectSaveCalendarOptions");
        return FALSE;
    }
    BackFile file = calendar->bookFile;
    sect::TableHandle table(BackTableOpen(file, SECT_CALENDAR_OPTIONS));
    if (table.get() == 0) UtilRaiseError(1, SECT_CALENDAR_OPTIONS);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // Below access level 3 nothing is written and the save still counts as successful.
    if (BackTableGetAccess(table.get()) < 3) return TRUE;

    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), kKeyField, calendar->storedId, 1));
    if (row.get() == -1) return FALSE;
    if (row.get() == 0) {
        // A new row needs its key before anything else, so that the next load finds it by
        // storedId. An existing row must be locked before its fields are set.
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
        if (!BackFieldSet(row.get(), kKeyField, calendar->storedId, 1)) return FALSE;
    } else if (BackRecLock(row.get()) != 1) {
        return FALSE;
    }
    const bool hosted = sect::Hosted();
    for (const OptionField& f : kFields) {
        if (hosted && f.field == kDurationField) continue;
        SetField(row.get(), f, Get(set, f));
    }
    if (hosted) {
        // The duration lives in the store's calendar profile.
        ProfileBlock profile;
        profile.get()->defaultDuration = (uint16_t)set->defaultDuration;
        if (!BackTableWriteDefaults(file, profile.get())) return FALSE;
    }
    int32_t flags[CAL_MINIMIZED_FLAGS];
    // Any nonzero flag is stored as 1, so the row holds just 0 and 1.
    for (int i = 0; i < CAL_MINIMIZED_FLAGS; ++i) flags[i] = set->minimized[i] ? 1 : 0;
    if (!BackFieldSet(row.get(), kMinimizedField, flags, (int)sizeof flags)) return FALSE;
    if (!BackRecWrite(row.get(), 1)) return FALSE;
    // The row is closed before the write is ended. The earlier returns leave without reaching
    // End(TRUE).
    row.Close();
    return write.End(TRUE);
}

BOOL SectGetCalendarDayHours(SectionInstance* section, TesDateTime* start, TesDateTime* end) {
    if (!section || !start || !end) {
        UtilRaiseError(1, "SectGetCalendarDayHours");
        return FALSE;
    }
    sect::TableHandle table(OpenOrMakeOptions(section->bookFile));
    if (table.get() == -1 || table.get() == 0) return FALSE;
    // These hours, 08:00 to 18:00, hold when the table has no row at all.
    int startMinutes = 480, endMinutes = 1080;
    {
        sect::TableRead read(table.get());
        if (!read.IsOpen()) return FALSE;
        // The first row of any calendar gives the book's working day.
        sect::RecordHandle row(BackRecOpenAt(table.get(), kKeyField, BACK_POS_FIRST));
        if (row.get() == -1) return FALSE;
        if (row.get() != 0) {
            int startDefault = 0, endDefault = 0;
            const void* s = BackFieldGet(row.get(), 8, &startDefault);
            const void* e = BackFieldGet(row.get(), 9, &endDefault);
            if (!s || !e || startDefault || endDefault) return FALSE;
            int16_t v;
            memcpy(&v, s, sizeof v);
            startMinutes = v;
            memcpy(&v, e, sizeof v);
            endMinutes = v;
        }
    }
    if (!UtilGetNow(start)) return FALSE;
    // Today's midnight is copied to end before the minutes are added, so both times count from the
    // same point: 540 and 1020 would give 09:00 and 17:00 today.
    start->hour = start->minute = start->second = start->hundredths = 0;
    *end = *start;
    return UtilAddToDateTime(start, 0, 0, 0, 0, startMinutes, 0, 0) &&
           UtilAddToDateTime(end, 0, 0, 0, 0, endMinutes, 0, 0);
}

BOOL SectSetCalendarIndexes(SectionInstance* calendar) {
    if (!calendar || calendar->sectionTable == 0 || calendar->sectionTable == -1) return FALSE;
    // Appointments are found by start time all the time; the other two indexes are brought
    // up to date only when they are read.
    BackIndexSetDeferred(calendar->sectionTable, 7, 0);
    BackIndexSetDeferred(calendar->sectionTable, 3, 1);
    BackIndexSetDeferred(calendar->sectionTable, 8, 1);
    return TRUE;
}
