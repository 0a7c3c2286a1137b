// Small readers and writers of appointment fields shared by the dialog and the save.
#pragma once

#include "appointments.h"

namespace appt {

// The date-time in a field; false when the field holds none.
bool GetDate(BackRecord record, int field, TesDateTime* out);
bool SetDate(BackRecord record, int field, const TesDateTime& value);
// A 4-byte number field (flags and small counts); 0 when unset.
int GetInt(BackRecord record, int field);
// Writes the number only when it differs; false when the write failed.
bool SetIntIfChanged(BackRecord record, int field, int value);
// The kind text of field 5 ("3" a scheduled meeting).
bool KindIs(BackRecord record, const char* kind);
bool SetKind(BackRecord record, const char* kind);
// Both markers (all 1s, all 2s) and dates that are no date at all.
bool IsPlaceholder(const TesDateTime& d);
bool SameDay(const TesDateTime& a, const TesDateTime& b);
int CompareDateTimes(const TesDateTime& a, const TesDateTime& b);
// Adds minutes to a date-time, across days.
TesDateTime AddMinutes(TesDateTime d, long minutes);
// Usable handle: neither none nor the error answer.
inline bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// Holds a record reference and closes it.
struct RecordRef {
    BackRecord record = 0;
    explicit RecordRef(BackRecord r = 0) : record(r) {}
    ~RecordRef() {
        if (Usable(record)) BackRecClose(record, 0);
    }
    RecordRef(const RecordRef&) = delete;
    RecordRef& operator=(const RecordRef&) = delete;
};

}  // namespace appt
