// What the sections share of their part in export and import.
#include "sect_exchange.h"

#include <string.h>

#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "pump_group.h"
#include "tsutil.h"

namespace {

// The sender passes the address of an int as lParam and reads the answer there. Without an address
// nothing is written, and the message goes on either way.
int AnswerMayRemove(PumpMsg* msg, uintptr_t*) {
    if (auto* answer = (int*)msg->lParam) *answer = 1;
    return PUMP_CONTINUE;
}

// Closes the record on every way out of its scope. Values of 0 and below are no open record and
// are left alone.
struct RecordGuard {
    BackRecord record = 0;
    ~RecordGuard() {
        if (record > 0) BackRecClose(record, 0);
    }
};

}  // namespace

// An exception raised while binding is turned into PUMP_FAIL here and does not reach the caller.
int SectExportTakePart(HWND window, SectionInstance* section, UINT mayRemove, UINT end, uintptr_t* flags) {
    try {
        PumpGroupScope group(window);
        group.RequireOpen();
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        const bool bound =
            PumpAddTransientEventEvent(window, mayRemove, PUMP_APPEND, words, AnswerMayRemove, nullptr, end) != 0;
        // When the binding fails, *flags keeps the value it had.
        if (bound) *flags = 1;
        return group.End(bound) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// There is just one handler to bind, so no undo group is needed; *flags is set only after the
// binding has succeeded.
int SectImportTakePart(HWND window, SectionInstance* section, UINT entryMessage, PumpHandlerProc handler, UINT end,
                       uintptr_t* flags) {
    try {
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        if (!PumpAddTransientEventEvent(window, entryMessage, PUMP_APPEND, words, handler, nullptr, end))
            return PUMP_FAIL;
        *flags = 16;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// capability must fit in 16 bits, because it is merged without a mask and higher bits would spill
// into the part that is kept. For example, 0x00050010 with capability 8 becomes 0x00050008.
int SectExchangeBind(HWND window, SectionInstance* section, const SectExchangeBinding* bindings, size_t count,
                     uintptr_t* capabilityWord, uintptr_t capability) {
    try {
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        for (size_t i = 0; i < count; ++i)
            if (!PumpAddTransientEventEvent(window, bindings[i].message, PUMP_APPEND, words, bindings[i].handler,
                                            nullptr, bindings[i].end))
                return PUMP_FAIL;  // the scope takes back what was bound
        // The group has to end well before the word is changed, so a failed bind leaves the old
        // capability in place.
        if (!group.End(TRUE)) return PUMP_FAIL;
        *capabilityWord = (*capabilityWord & ~(uintptr_t)0xFFFF) | capability;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Seeks the first record with the entry's start, then walks on in startField order until the start
// changes, which relies on equal starts lying side by side. startField must hold a TesDateTime. An
// entry without a start is never a duplicate, and with no fields given an equal start alone is
// enough.
BOOL SectIsDuplicateAt(BackTable table, int startField, BackRecord entry, std::initializer_list<int> fields) {
    const void* start = BackFieldGet(entry, startField, nullptr);
    if (!start) return FALSE;
    long position = 0;
    RecordGuard first;
    first.record = BackRecSeek(table, startField, start, 1, &position);
    for (BackRecord other = first.record; other > 0;) {
        RecordGuard current;
        // The first record belongs to the outer guard, so the inner one takes only later records
        // and no handle is closed twice.
        if (other != first.record) current.record = other;
        const void* otherStart = BackFieldGet(other, startField, nullptr);
        if (!otherStart || memcmp(otherStart, start, sizeof(TesDateTime)) != 0) break;
        // The entry may turn up in the walk itself; it is told apart by its handle.
        bool equal = other != entry;
        for (int field : fields)
            if (BackFieldDiffers(other, entry, field)) equal = false;
        if (equal) return TRUE;
        other = BackRecOpenAt(table, startField, ++position);
    }
    return FALSE;
}

// A missing field and an empty string both count as no text.
bool SectHasText(BackRecord entry, int field) {
    const char* text = (const char*)BackFieldGet(entry, field, nullptr);
    return text && *text;
}

// The flag is written in both cases, as 1 or 0, so an entry without cost data gets a definite 0.
BOOL SectImportMarkCost(BackRecord entry) {
    const int32_t cost = SectHasText(entry, COST_ENTRY_CODE) || SectHasText(entry, COST_ENTRY_RATE) ? 1 : 0;
    return BackFieldSet(entry, COST_ENTRY_SET, &cost, 1);
}

// Cost names go first, and a failure there leaves the categories untouched.
BOOL SectImportAddNames(HWND window, BackRecord entry, int categoriesField) {
    const char* code = (const char*)BackFieldGet(entry, COST_ENTRY_CODE, nullptr);
    const char* rate = (const char*)BackFieldGet(entry, COST_ENTRY_RATE, nullptr);
    if (!CostAddNames(window, code, rate)) return FALSE;
    // Any character of the categories list above a blank names a category.
    const char* items = (const char*)BackFieldGet(entry, categoriesField, nullptr);
    const int size = items ? BackFieldGetSize(entry, categoriesField) : 0;
    // The scan runs over the field's size and does not stop at a zero byte. The cast matters where
    // char is signed: a letter stored as 0xE9 would compare as -23 and be taken for a blank. A
    // list of blanks alone adds nothing and still succeeds.
    for (int i = 0; i < size; ++i)
        if ((unsigned char)items[i] > ' ') return CatAddEntryListNames(window, entry, categoriesField);
    return TRUE;
}
