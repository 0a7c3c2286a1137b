// What a Notepad pages section answers while its pages are on show: building each side's page,
// taking it down, rebuilding it in place, and the page objects' type events.
#include "note_private.h"
#include "note_page_view.h"
#include "note_contents.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "pump_group.h"
#include "render/elements.h"

namespace {

// Page scope, in the order the section answers; ended when the shown sections change.
static const NoteShownBinding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, NoteOnPageLeft},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, NoteOnBuildLeftPage},
    {NOTE_MSG_REFRESH_PAGES, PUMP_FRONT, NoteOnRefreshSectionPages},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, NoteOnBuildRightPage},
    {PUMP_MSG_EDIT_BEGIN, PUMP_APPEND, NoteOnFieldEditOpen},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, NoteOnBuildLeftHeader},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, NoteOnBuildRightHeader},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, NoteOnDropLeftHeader},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, NoteOnDropRightHeader},
};

// What differs between the two sides, so that one build routine and one close routine can serve
// both. The end message both triggers the closed handler and bounds the life of the handlers that
// BuildSide adds.
struct SideIds {
    UINT body, title, bar, end, keep, page;
    PumpHandlerProc closed;
};
// Indexed by side: 0 is left and 1 is right, the same numbers the handlers pass on and the pump
// words carry.
const SideIds kSides[2] = {
    {NOTE_ID_LEFT_BODY, NOTE_ID_LEFT_TITLE_AREA, NOTE_ID_LEFT_HEADER_BAR, PUMP_MSG_LEFT_PAGE_END,
     PUMP_MSG_KEEP_LEFT_PAGE, NOTE_ID_LEFT_PAGE, NoteOnLeftPageClosed},
    {NOTE_ID_RIGHT_BODY, NOTE_ID_RIGHT_TITLE_AREA, NOTE_ID_RIGHT_HEADER_BAR, PUMP_MSG_RIGHT_PAGE_END,
     PUMP_MSG_KEEP_RIGHT_PAGE, NOTE_ID_RIGHT_PAGE, NoteOnRightPageClosed},
};

// Builds one side for a build message. A request for another section, or a section without Notepad
// state, is passed on with PUMP_CONTINUE; a built or skipped page answers PUMP_HANDLED, and a
// failure PUMP_FAIL.
int BuildSide(PumpMsg* msg, uintptr_t* data, int side) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != section || !NoteGetState(section)) return PUMP_CONTINUE;
    HWND window = msg->window;
    const SideIds& ids = kSides[side];
    try {
        long position = 0;
        BackRecord record = NoteFindPageIndexEntry(section, request->page, &position);
        // Three outcomes: -1 is a failure, a positive value is an open record that must be closed
        // here, and otherwise there is no stored page at that number, which is still built below
        // unless the request asks to be skipped.
        if (record == -1) return PUMP_FAIL;
        if (record > 0) {
            // A missing style field alone is no obstacle; it stops the build only when an error is
            // pending as well. The check comes before the record is closed, so it sees the state
            // the read left behind.
            const bool styled = BackFieldGet(record, NOTE_F_STYLE, nullptr) != nullptr || !UtilIsErrorPending();
            BackRecClose(record, 0);
            if (!styled) return PUMP_FAIL;
        } else if (request->skipOnce) {
            // Cleared as it is used, so the same request builds the page the next time it comes
            // round.
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        // The handlers are added inside a group, and End(TRUE) is reached only once the page has
        // been built; every failure leaves the scope without it.
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // The second word differs between the two arrays: the first-focus handler gets the id of
        // the title area, the others the side number, which NoteOnPageContentChanged reads back
        // from data[1].
        const uintptr_t focus[PUMP_CALLER_WORDS] = {(uintptr_t)section, ids.title};
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)side};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, PUMP_FRONT, focus, NoteOnFirstFocusPage,
                                        nullptr, ids.end) ||
            !PumpAddTransientEventEvent(window, ids.end, PUMP_APPEND, words, ids.closed, nullptr, ids.end) ||
            !PumpAddTransientEventEvent(window, ids.keep, PUMP_APPEND, words, NoteOnPageContentChanged, nullptr,
                                        ids.end))
            return PUMP_FAIL;
        if (!NoteBuildPage(window, section, request->page, side, request->body)) {
            // A more exact error already pending is kept; the general text is raised only when the
            // builder failed without giving one.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The page could not be built.");
            return PUMP_FAIL;
        }
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Empties one side but leaves its body, title and bar objects in place for the next page. It runs
// when the side's end message arrives and also before a rebuild in place, so an object that is not
// there is simply passed over.
int CloseSide(PumpMsg* msg, int side) {
    HWND window = msg->window;
    const SideIds& ids = kSides[side];
    for (UINT id : {ids.body, ids.title}) {
        if (PumpObject* object = PumpGetObjectFromID(window, id)) {
            object->attributes->entry = 0;
            PumpRemoveObjectChildren(window, object);
        }
    }
    if (PumpObject* bar = PumpGetObjectFromID(window, ids.bar)) {
        bar->attributes->entry = 0;
        // Only the page number is taken out of the bar; its other children stay, unlike those of
        // the body and title, which are all removed.
        if (PumpObject* number = PumpGetChildObjectFromID(window, bar, NOTE_ID_PAGE_NUMBER))
            PumpRemoveObject(window, number);
    }
    if (PumpObject* title = PumpGetObjectFromID(window, ids.title)) PumpSetObjectPaint(window, title, nullptr);
    return PUMP_CONTINUE;
}

}  // namespace

// Adds a table of handlers and the page commands for as long as the shown sections stay, each
// ending with PUMP_MSG_SECTIONS_LEAVING. Event handlers find the shown section in data[0]; command
// handlers find the pages section there and the shown one in data[1], so the two can differ.
int NoteBindShown(HWND window, SectionInstance* shown, SectionInstance* pages, const NoteShownBinding* bindings,
                  size_t count) {
    try {
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)shown};
        for (size_t i = 0; i < count; ++i)
            if (!PumpAddTransientEventEvent(window, bindings[i].message, bindings[i].where, words, bindings[i].handler,
                                            nullptr, PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        // The sort menu's four orders and the contents' chosen page, while the pages are on show.
        const uintptr_t command[PUMP_CALLER_WORDS] = {(uintptr_t)pages, (uintptr_t)shown};
        if (!PumpAddTransientCommandEvent(window, 3080, PUMP_APPEND, command, NoteGoToPage, nullptr,
                                          PUMP_MSG_SECTIONS_LEAVING))
            return PUMP_FAIL;
        // Commands 3050 to 3053 share one handler and go to the front, ahead of handlers already
        // added for them, while 3080 above is appended.
        for (UINT id = 3050; id <= 3053; ++id)
            if (!PumpAddTransientCommandEvent(window, id, PUMP_FRONT, command, NoteOnSortCommand, nullptr,
                                              PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteBindPage(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    // The message names the section it concerns in lParam, and other sections' handlers see it
    // too, so only the matching one binds its pages.
    if ((SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    return NoteBindShown(msg->window, section, section, kPageBindings, sizeof kPageBindings / sizeof kPageBindings[0]);
}

int NoteOnBuildLeftHeader(PumpMsg* msg, uintptr_t* data) {
    return NoteBuildHeaderPanes(msg, (SectionInstance*)data[0], 0, false);
}
int NoteOnBuildRightHeader(PumpMsg* msg, uintptr_t* data) {
    return NoteBuildHeaderPanes(msg, (SectionInstance*)data[0], 1, false);
}

// Takes a side's header down only when wParam is 1, the value NoteOnPageLeft sends; other values
// of the footer state message pass through untouched.
int NoteDropHeader(PumpMsg* msg, SectionInstance* pages, int side) {
    NotepadState* state = NoteGetState(pages);
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    try {
        const BOOL dropped = side ? NoteDropRightHeader(msg->window, state) : NoteDropLeftHeader(msg->window, state);
        return dropped ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnDropLeftHeader(PumpMsg* msg, uintptr_t* data) { return NoteDropHeader(msg, (SectionInstance*)data[0], 0); }
int NoteOnDropRightHeader(PumpMsg* msg, uintptr_t* data) { return NoteDropHeader(msg, (SectionInstance*)data[0], 1); }

int NoteOnBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, 0); }
int NoteOnBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, 1); }
int NoteOnLeftPageClosed(PumpMsg* msg, uintptr_t*) { return CloseSide(msg, 0); }
int NoteOnRightPageClosed(PumpMsg* msg, uintptr_t*) { return CloseSide(msg, 1); }

// Rebuilds a side without leaving it. NoteBuildPage is called directly instead of going through
// BuildSide, so the handlers added for this side stay as they are and are not added twice.
int NoteOnPageContentChanged(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    const int side = (int)data[1];
    HWND window = msg->window;
    const SideIds& ids = kSides[side];
    PumpObject* body = PumpGetObjectFromID(window, ids.body);
    PumpObject* pageBody = body ? PumpGetChildObjectFromID(window, body, NOTE_ID_PAGE_BODY) : nullptr;
    // A blank page has nothing to fit.
    if (!pageBody || !pageBody->attributes->entry) return PUMP_CONTINUE;
    AppData* app = AppGetData(window);
    if (!app) return PUMP_CONTINUE;
    // The page is built again over the body's new rectangle, and the book keeps the side.
    try {
        CloseSide(msg, side);
        PumpRemoveObjectChildren(window, body);
        // The page number comes from the application's current left or right page, since this
        // message carries no build request.
        if (!NoteBuildPage(window, section, side ? app->RightPage : app->LeftPage, side, body)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = 1;
    return PUMP_CONTINUE;
}

// Leaving the pages takes both headers down by raising the footer state messages, which reach
// NoteDropHeader through the handlers bound in the page table.
int NoteOnPageLeft(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, NOTE_ID_LEFT_HEADER_BAR),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1,
                        (LPARAM)PumpGetObjectFromID(window, NOTE_ID_RIGHT_HEADER_BAR), nullptr, nullptr);
    return PUMP_CONTINUE;
}

int NoteOnRefreshSectionPages(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    if ((SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    BookRefreshSectionPage(msg->window, section, -1);
    return PUMP_FAIL;
}

namespace {
int EndEdit(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }
}  // namespace

int NoteOnFieldEditOpen(PumpMsg* msg, uintptr_t*) {
    const uintptr_t words[PUMP_CALLER_WORDS] = {};
    // The edit's end is both the message waited for and the end of the binding, so each edit adds
    // one handler that goes when that edit ends, rather than one more piling up with every field
    // opened.
    PumpAddTransientEventEvent(msg->window, PUMP_MSG_EDIT_END, PUMP_APPEND, words, EndEdit, nullptr,
                               PUMP_MSG_EDIT_END);
    return PUMP_CONTINUE;
}
