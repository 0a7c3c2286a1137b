// Small readers and writers of appointment fields shared by the dialog and the save.
#pragma once

#include "appointments.h"
#include "entry/entry_fields.h"

namespace appt {

// The shared field readers and writers under the dialog's short names.
inline bool GetDate(BackRecord record, int field, TesDateTime* out) { return EntryFieldGetDate(record, field, out); }
inline bool SetDate(BackRecord record, int field, const TesDateTime& value) {
    return EntryFieldSetDate(record, field, value);
}
inline int GetInt(BackRecord record, int field) { return EntryFieldGetInt(record, field); }
inline bool SetIntIfChanged(BackRecord record, int field, int value) {
    return EntryFieldSetIntIfChanged(record, field, value);
}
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
