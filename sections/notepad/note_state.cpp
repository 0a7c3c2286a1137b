// A Notepad pages section's state block: made when the instance starts (5454) with its options
// read from the book, freed when the instance goes (5455) with the blocks it built.
#include "note_private.h"

#include "framework/section_instance.h"

namespace {

// Keeps the options block that hangs on a pages section's sectionData. Opening allocates it
// zeroed, attaches it and fills it from the book; closing frees the two global memory handles
// inside it and then the block. Both message handlers turn a CTesException into PUMP_FAIL, and
// pass a message naming another type of section on with PUMP_CONTINUE.
SectionInstance* Named(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }

// Empties the caller's handle before freeing, so a free that fails or throws is not tried again on
// the same handle. A null handle counts as success.
BOOL FreeBlock(HGLOBAL* handle) {
    HGLOBAL h = *handle;
    *handle = nullptr;
    if (!h) return TRUE;
    // GlobalFree returns null on success and the handle itself on failure.
    if (GlobalFree(h) != nullptr) {
        UtilRaiseError(37, "GlobalFree");
        return FALSE;
    }
    return TRUE;
}

}  // namespace

NotepadState* NoteGetState(const SectionInstance* section) {
    if (!section || section->type != NOTE_PAGES_TYPE) return nullptr;
    return (NotepadState*)section->sectionData;
}

// The contents section counts only when it stands directly before the pages section; any other
// neighbour gives null.
SectionInstance* NoteContentsOf(SectionInstance* pages) {
    SectionInstance* before = pages ? pages->prev : nullptr;
    return before && before->type == NOTE_CONTENTS_TYPE ? before : nullptr;
}

BOOL NoteFreeGroupStarts(NotepadState* state) { return state ? FreeBlock(&state->groupStarts) : TRUE; }
BOOL NoteFreeContents(NotepadState* state) { return state ? FreeBlock(&state->contents) : TRUE; }

BOOL NoteCreateState(SectionInstance* section) {
    auto* state = (NotepadState*)LocalAlloc(LPTR, sizeof(NotepadState));
    if (!state) {
        UtilRaiseError(3, (int)sizeof(NotepadState));
        return FALSE;
    }
    // Attached before the options are read, so NoteGetState can already find the block meanwhile;
    // a failed or throwing read detaches it again before it is freed.
    section->sectionData = state;
    BOOL read = FALSE;
    try {
        read = NoteReadOptions(section, state);
    } catch (CTesException*) {
        read = FALSE;
    }
    if (!read) {
        section->sectionData = nullptr;
        LocalFree(state);
    }
    return read;
}

int NoteOpenSection(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    if (!instance || instance->type != NOTE_PAGES_TYPE) return PUMP_CONTINUE;
    try {
        return NoteCreateState(instance) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteCloseSection(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    // Null for no section, another type or a block already gone, so a repeated close frees nothing
    // twice.
    NotepadState* state = NoteGetState(instance);
    if (!state) return PUMP_CONTINUE;
    // Each block goes even when the one before it failed: the state itself always goes.
    bool freed = true;
    try {
        if (!FreeBlock(&state->groupStarts)) freed = false;
    } catch (CTesException*) {
        freed = false;
    }
    try {
        if (!FreeBlock(&state->contents)) freed = false;
    } catch (CTesException*) {
        freed = false;
    }
    instance->sectionData = nullptr;
    LocalFree(state);
    return freed ? PUMP_HANDLED : PUMP_FAIL;
}
