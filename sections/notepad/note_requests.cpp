// The Notepad pages section's answers to the book's requests about its entries: a page's
// one-line texts, and whether the print dialog's range buttons apply to a layout.
#include <stdio.h>
#include <string.h>

#include "note_private.h"

#include "bookfile/section_instance.h"
#include "entry/entry.h"
#include "app/refresh.h"
#include "app/startup_res.h"
#include "section_class.h"

namespace {

enum { kTitleText = 1, kTitleLine = 2, kTitleAndDate = 5 };

}  // namespace

int NoteOnRenderEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!section || !request || (SectionInstance*)request->view != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    if (record <= 0) return PUMP_CONTINUE;
    const int kind = (int)(uint16_t)request->format;
    if (kind != kTitleText && kind != kTitleLine && kind != kTitleAndDate) {
        // TES_NOT_YET_BUILT("NotePageTextRenderer") a page rendered as text for the clipboard
        // (kinds 3 and 4) comes with the render table.
        return PUMP_CONTINUE;
    }
    try {
        if (kind == kTitleAndDate) {
            const void* created = BackFieldGet(record, NOTE_F_CREATED, nullptr);
            if (created) memcpy(&request->when, created, sizeof request->when);
        }
        const char* title = BackFieldGetText(record, NOTE_F_TITLE, 0);
        // An untitled page reads as the kind's default page title.
        char fallback[128] = "";
        if (!title || !*title) {
            if (section->sectionClass && section->sectionClass->kindText) {
                title = section->sectionClass->kindText;
            } else {
                LoadStringA(UtilGetResourceModule(), IDS_DEFAULT_PAGE_TITLE, fallback, sizeof fallback);
                title = fallback;
            }
        }
        if (request->text && request->size > 0) snprintf(request->text, (size_t)request->size, "%s", title);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnLayoutQuery(PumpMsg* msg, uintptr_t*) {
    auto* request = (NoteLayoutQueryRequest*)msg->lParam;
    if (!request || request->sectionType != NOTE_PAGES_TYPE || request->flag != 0) return PUMP_CONTINUE;
    if (request->answer && request->layout == 0) *request->answer = 1;
    return PUMP_HANDLED;
}

int NoteOnLayoutQueryFlagged(PumpMsg* msg, uintptr_t*) {
    auto* request = (NoteLayoutQueryRequest*)msg->lParam;
    if (!request || request->sectionType != NOTE_PAGES_TYPE || request->flag == 0) return PUMP_CONTINUE;
    if (request->answer) *request->answer = 0;
    return PUMP_HANDLED;
}

int NoteOnStartPage(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* target = (AppTurnTarget*)msg->lParam;
    if (!target || target->section != section || !NoteGetState(section)) return PUMP_CONTINUE;
    // A Notepad always opens on its contents page.
    if (SectionInstance* contents = NoteContentsOf(section)) {
        target->section = contents;
        target->page = 0;
    }
    return PUMP_CONTINUE;
}

BOOL NoteChangeSortOrder(HWND window, SectionInstance* section, int order) {
    NotepadState* state = NoteGetState(section);
    if (!state) return FALSE;
    if (state->sortOrder == (WORD)order) return TRUE;
    try {
        if (order < NOTE_ORDER_SEQUENCE || order > NOTE_ORDER_TITLE) {
            UtilRaiseError(1, "Unknown Notepad sort order.");
            return FALSE;
        }
        const WORD was = state->sortOrder;
        state->sortOrder = (WORD)order;
        if (!NoteWriteOptions(section, 0, FALSE)) {
            state->sortOrder = was;
            return FALSE;
        }
        if (SectionInstance* contents = NoteContentsOf(section))
            if (!PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)contents, nullptr, nullptr))
                return FALSE;
        return PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)section, nullptr, nullptr) != PUMP_FAIL;
    } catch (CTesException*) {
        return FALSE;
    }
}
