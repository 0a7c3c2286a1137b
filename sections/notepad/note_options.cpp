// The Notepad's options: the section's record in "NotepadOptions" read into its state when the
// section starts and written back on every change, after which only the store index of the
// chosen sort order is kept current.
#include <string.h>

#include "note_private.h"

#include "framework/section_instance.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"

namespace {

enum { OPT_SECTION_ID = 3, OPT_FIRST_CHAPTER = 4, OPT_ORDER = 5, OPT_VIEW = 6, OPT_PREFERENCES = 7 };

// The options table, made inside a file transaction when the book lacks it.
BackTable OpenOrMakeOptions(BackFile file) {
    // 0 means the book has no such table; -1 is a failed open and is returned as it is, so the
    // caller has to test for it.
    BackTable table = BackTableOpen(file, SECT_NOTEPAD_OPTIONS);
    if (table != 0) return table;
    {
        // The transaction ends before the table is opened again, so the open below finds the table
        // already committed.
        sect::FileWrite bracket(file);
        if (!bracket.IsOpen()) return -1;
        if (!SectEnsureNotepadOptions(file)) return -1;
        if (!bracket.End(TRUE)) return -1;
    }
    table = BackTableOpen(file, SECT_NOTEPAD_OPTIONS);
    if (table == 0) UtilRaiseError(1, SECT_NOTEPAD_OPTIONS);
    return table;
}

template <typename T>
bool ReadField(BackRecord row, int field, T* out) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "A field of the Notepad options is missing.");
        return false;
    }
    // Copies as many bytes as the target type has, so that type must match the stored field: 16
    // bits for the order and the view, 32 for the preferences.
    memcpy(out, value, sizeof *out);
    return true;
}

// The index of each sort order, with the order whose pages it shows.
struct OrderIndex {
    int field;
    int order;
};
static const OrderIndex kOrderIndexes[] = {
    {NOTE_F_CATEGORIES, NOTE_ORDER_CATEGORIES},
    {NOTE_F_TITLE, NOTE_ORDER_TITLE},
    {NOTE_F_SEQUENCE, NOTE_ORDER_SEQUENCE},
    {NOTE_F_CREATED, NOTE_ORDER_CREATED},
};

}  // namespace

int NoteIndexOfOrder(int order) {
    for (const OrderIndex& o : kOrderIndexes)
        if (o.order == order) return o.field;
    UtilRaiseError(1, "The Notepad has an unknown sort order.");
    return 0;
}

// Turns deferral off for the chosen order's index and on for the other three: with title order,
// NOTE_F_TITLE gets 0 and the categories, sequence and created indexes get 1. A failure is noticed
// through the pending error, not a return value.
BOOL NoteKeepSortIndex(SectionInstance* section, NotepadState* state) {
    NoteIndexOfOrder(state->sortOrder);  // an unknown order keeps every index as it was
    for (const OrderIndex& o : kOrderIndexes) {
        BackIndexSetDeferred(section->sectionTable, o.field, o.order == state->sortOrder ? 0 : 1);
        if (UtilIsErrorPending()) return FALSE;
    }
    return TRUE;
}

BOOL NoteReadOptions(SectionInstance* section, NotepadState* state) {
    sect::TableHandle table(OpenOrMakeOptions(section->bookFile));
    if (table.get() == -1 || table.get() == 0) return FALSE;
    sect::TableRead read(table.get());
    if (!read.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    // Defaults go in first, so a section without a row runs on them; no row is made here.
    state->sortOrder = NOTE_DEFAULT_ORDER;
    state->viewFlags = NOTE_DEFAULT_VIEW;
    state->preferences = NOTE_DEFAULT_PREFERENCES;
    if (row.get() != 0) {
        // Read into locals and copied once all three reads have succeeded, so a missing field
        // leaves the full defaults, not a mix of stored and default values.
        int16_t order = 0, view = 0;
        DWORD preferences = 0;
        if (!ReadField(row.get(), OPT_PREFERENCES, &preferences) || !ReadField(row.get(), OPT_VIEW, &view) ||
            !ReadField(row.get(), OPT_ORDER, &order))
            return FALSE;
        state->preferences = preferences;
        state->viewFlags = (WORD)view;
        state->sortOrder = (WORD)order;
    }
    return NoteKeepSortIndex(section, state);
}

// Stores the section's state, which the caller must have changed beforehand. An existing row's
// first chapter is touched only when writeFirstChapter is set; a new row gets -1 there when it is
// not.
BOOL NoteWriteOptions(SectionInstance* section, int firstChapterPage, BOOL writeFirstChapter) {
    NotepadState* state = NoteGetState(section);
    if (!state) {
        UtilRaiseError(1, "NoteWriteOptions");
        return FALSE;
    }
    sect::TableHandle table(BackTableOpen(section->bookFile, SECT_NOTEPAD_OPTIONS));
    if (table.get() == 0) UtilRaiseError(1, SECT_NOTEPAD_OPTIONS);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // A reader keeps the change for this session only.
    if (BackTableGetRights(table.get()) <= 2) return TRUE;
    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    // Becomes true for an existing row alone: a row made just now has no lock to give back.
    bool locked = false;
    if (row.get() == 0) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
        if (!writeFirstChapter) {
            const int unset = -1;
            if (!BackFieldSet(row.get(), OPT_FIRST_CHAPTER, &unset, 1)) return FALSE;
        }
    } else if (BackRecLock(row.get()) != 1) {
        return FALSE;
    } else {
        locked = true;
    }
    const int16_t order = (int16_t)state->sortOrder;
    const int16_t view = (int16_t)state->viewFlags;
    // The chain stops at the first failure, so the row is not written unless every field was set,
    // and the indexes are switched after the row is stored. The result is kept instead of returned
    // so that the unlock and close below still run.
    BOOL stored = BackFieldSet(row.get(), OPT_SECTION_ID, section->storedId, 1) &&
                  BackFieldSet(row.get(), OPT_ORDER, &order, 1) && BackFieldSet(row.get(), OPT_VIEW, &view, 1) &&
                  BackFieldSet(row.get(), OPT_PREFERENCES, &state->preferences, 1) &&
                  (!writeFirstChapter || BackFieldSet(row.get(), OPT_FIRST_CHAPTER, &firstChapterPage, 1)) &&
                  BackRecWrite(row.get(), 1) && NoteKeepSortIndex(section, state);
    if (locked) BackRecUnlock(row.get());
    row.Close();
    if (!stored) return FALSE;
    return write.End(TRUE);
}
