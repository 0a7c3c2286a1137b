// The Notepad section kind: its two class records (the pages section and the contents section
// before it) and the class-level messages, registered in one group so that a failure leaves
// none of them behind.
#include <string.h>

#include "note_private.h"
#include "note_page_view.h"

#include "cached_strings_res.h"
#include "pump_group.h"
#include "section_class.h"
#include "sections/sect_create.h"

namespace {

const UINT kNameStringId = 113;
const UINT kKindNumber = 46;
const UINT kFirstResourceId = 105;
const UINT kResourceIdStep = 10;
const UINT kLastResourceId = 512;

// The default page title, loaded once and kept for the process.
char g_pageTitle[128];
// The contents section's class record: a copy of the pages record with its own type.
SectionClass g_contentsClass;
NoteRegisterFaultProc g_fault;

struct MessageRow {
    UINT message;
    bool contents;  // carries the contents record, else the pages record
    PumpHandlerProc handler;
};

// Class-level messages, in registration order. The print rows answer "not mine" until the
// section's printing lands.
static const MessageRow kClassMessages[] = {
    {PUMP_MSG_SECTIONS_START, true, NoteBindContents},
    {PUMP_MSG_SECTIONS_START, true, AppStartSectionInstance},
    {PUMP_MSG_NEW_FILE, false, SectOnNewFileNotepad},
    {PUMP_MSG_CLOSING, false, NoteOnClosing},
    {PUMP_MSG_ADD_SECTION, false, SectOnAddSectionNotepad},
    {PUMP_MSG_FRAME_STYLE_NAMES, false, NoteNotYetBuilt},
    {PUMP_MSG_FRAME_STYLE_FREE, false, NoteNotYetBuilt},
    {6049, false, NoteNotYetBuilt},
    {PUMP_MSG_SECTIONS_START, false, NoteBindSection},
    {PUMP_MSG_INSTANCE_START, false, NoteOpenSection},
    {PUMP_MSG_SECTION_GONE, false, NoteCloseSection},
};
// TES_NOT_YET_BUILT(NotePrintBeginLayout) the three print rows above come with printing.

void Fill(SectionClass* record, DWORD type) {
    record->type = type;
    record->resourceModule = UtilGetResourceModule();
    record->nameStringId = kNameStringId;
    record->kindText = g_pageTitle;
    record->moveCursorId = kKindNumber;
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstResourceId + i * kResourceIdStep;
    record->secondStringId = kNameStringId;
    record->resourceId = kLastResourceId;
}

}  // namespace

NoteRegisterFaultProc NoteSetRegisterFaultHook(NoteRegisterFaultProc hook) {
    NoteRegisterFaultProc old = g_fault;
    g_fault = hook;
    return old;
}

int NoteNotYetBuilt(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

int NoteOnClosing(PumpMsg*, uintptr_t*) {
    // The class keeps no DDE conversation of its own: nothing to let go of.
    return PUMP_CONTINUE;
}

BOOL NotepadClassInit(HWND window, SectionClass* record) {
    if (!record) return FALSE;
    if (!g_pageTitle[0])
        LoadStringA(UtilGetResourceModule(), IDS_DEFAULT_PAGE_TITLE, g_pageTitle, sizeof g_pageTitle);
    record->kindText = g_pageTitle;
    // The contents record starts as the whole given record; only the kind's own words differ.
    // It is not in the window's list of kinds, so it keeps no links into it.
    g_contentsClass = *record;
    g_contentsClass.prev = g_contentsClass.next = nullptr;
    Fill(&g_contentsClass, NOTE_CONTENTS_TYPE);
    PumpGroupScope group(window);
    if (!group.IsOpen()) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
        return FALSE;
    }
    try {
        Fill(record, NOTE_PAGES_TYPE);
        int row = 0;
        for (const MessageRow& r : kClassMessages) {
            uintptr_t words[PUMP_CALLER_WORDS] = {r.contents ? (uintptr_t)&g_contentsClass : (uintptr_t)record};
            const bool refused = g_fault && g_fault(row++);
            if (refused || !PumpAddEventEvent(window, r.message, PUMP_APPEND, words, r.handler, nullptr)) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
                return FALSE;  // the group's guard takes every registration back
            }
        }
        if (!NoteRegisterPageTypes(window)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddObjectTypeEvent");
            return FALSE;
        }
        group.End(TRUE);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
