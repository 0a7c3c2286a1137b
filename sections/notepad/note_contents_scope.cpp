// What a Notepad's contents section answers while its pages are on show: building each side's
// contents page with its caption, taking it down, the header bars and the commands of its
// sort menu and page button.
#include "note_private.h"
#include "note_contents.h"
#include "note_page_view.h"

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "pump_group.h"

namespace {

// Handlers that serve a contents section while it is shown, each finding that section in data[0].
// NoteBindContentsPage hands the binding table to NoteBindShown; a build message for either side
// then runs Shown, which fills the body, sets the caption and registers FirstFocus and SideClosed
// for that side. The side's end message brings SideClosed, which empties the page again. When the
// sections leave, OnPageLeft raises the two footer state messages that the header-dropping
// handlers answer.
int OnLeftShown(PumpMsg* msg, uintptr_t* data);
int OnRightShown(PumpMsg* msg, uintptr_t* data);
int OnPageLeft(PumpMsg* msg, uintptr_t* data);
int OnBuildLeftHeader(PumpMsg* msg, uintptr_t* data);
int OnBuildRightHeader(PumpMsg* msg, uintptr_t* data);
int OnDropLeftHeader(PumpMsg* msg, uintptr_t* data);
int OnDropRightHeader(PumpMsg* msg, uintptr_t* data);

// Page scope, ended when the shown sections change.
static const NoteShownBinding kPageBindings[] = {
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, OnLeftShown},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, OnRightShown},
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, OnPageLeft},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, OnBuildLeftHeader},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, OnBuildRightHeader},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, OnDropLeftHeader},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, OnDropRightHeader},
};

// Object ids of one side of the book, plus the message that ends its page. That message both
// triggers SideClosed and is passed as the last argument when the transient handlers are added.
struct SideIds {
    UINT body, title, bar, end;
};
// Indexed by side, 0 for left and 1 for right; the same numbers go to the header functions.
const SideIds kSides[2] = {
    {NOTE_ID_LEFT_BODY, NOTE_ID_LEFT_TITLE_AREA, NOTE_ID_LEFT_HEADER_BAR, PUMP_MSG_LEFT_PAGE_END},
    {NOTE_ID_RIGHT_BODY, NOTE_ID_RIGHT_TITLE_AREA, NOTE_ID_RIGHT_HEADER_BAR, PUMP_MSG_RIGHT_PAGE_END},
};

// The Notepad state is looked up on the section directly after the contents section, so the
// handlers depend on that order. Null comes back when there is no such neighbour or it has no
// Notepad state.
SectionInstance* PagesOf(SectionInstance* contents) {
    SectionInstance* pages = contents ? contents->next : nullptr;
    return NoteGetState(pages) ? pages : nullptr;
}

// Here data[1] is the body's object id. The search goes through the body's first child only, line
// by line and part by part, and takes the first focusable part whose rectangle is not empty. With
// no match, msg->result stays untouched.
int FirstFocus(PumpMsg* msg, uintptr_t* data) {
    PumpObject* body = PumpGetObjectFromID(msg->window, (UINT)data[1]);
    PumpObject* list = body ? body->firstChild : nullptr;
    for (PumpObject* line = list ? list->firstChild : nullptr; line; line = line->next)
        for (PumpObject* part = line->firstChild; part; part = part->next)
            if ((part->attributes->flags & PUMP_ATTR_FOCUSABLE) && !IsRectEmpty(&part->attributes->rect)) {
                msg->result = (LRESULT)part;
                return PUMP_HANDLED;
            }
    return PUMP_CONTINUE;
}

// Here data[1] is the side index, not an object id as in FirstFocus. Body and title are looked up
// afresh by id, and either may be absent.
int SideClosed(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    const SideIds& ids = kSides[data[1]];
    if (PumpObject* body = PumpGetObjectFromID(window, ids.body)) PumpRemoveObjectChildren(window, body);
    if (PumpObject* title = PumpGetObjectFromID(window, ids.title)) {
        PumpSetObjectPaint(window, title, nullptr);
        // Shown stored the contents section's pointer here for the caption; clearing it keeps the
        // title from holding on to a section whose page is gone.
        title->attributes->selectionValue = 0;
        PumpInvalidateObject(window, title);
    }
    return PUMP_CONTINUE;
}

int Shown(PumpMsg* msg, uintptr_t* data, int side) {
    auto* contents = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    SectionInstance* pages = PagesOf(contents);
    // A build request for another section is passed on before anything is changed.
    if (!request || request->section != contents || !pages) return PUMP_CONTINUE;
    NotepadState* state = NoteGetState(pages);
    HWND window = msg->window;
    const SideIds& ids = kSides[side];
    try {
        if (request->body) PumpRemoveObjectChildren(window, request->body);
        // A one-time skip: the body is left empty, no handlers are added, and clearing the flag
        // lets the next request build normally.
        if (request->skipOnce) {
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        // A page shown before the book asked for the count is paginated first.
        if (!state->contents && NoteContentsLayoutOf(state) != NOTE_LAYOUT_NONE &&
            PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)contents, nullptr, nullptr) == PUMP_FAIL)
            return PUMP_FAIL;
        // Only a complete build reaches End(TRUE); every failure from here on returns without it.
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // The two word sets differ in their second entry: FirstFocus needs the body id, SideClosed
        // an index into kSides. Swapping them would make SideClosed read far outside that table.
        const uintptr_t focus[PUMP_CALLER_WORDS] = {(uintptr_t)contents, ids.body};
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)contents, (uintptr_t)side};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, PUMP_FRONT, focus, FirstFocus, nullptr,
                                        ids.end))
            return PUMP_FAIL;
        (side ? state->rightContentsPage : state->leftContentsPage) = request->page + 1;
        if (PumpObject* title = PumpGetObjectFromID(window, ids.title)) {
            title->attributes->selectionValue = (uintptr_t)contents;
            PumpSetObjectPaint(window, title, NotePaintContentsCaption);
            PumpInvalidateObject(window, title);
        }
        if (PumpObject* bar = PumpGetObjectFromID(window, ids.bar)) bar->attributes->keyData = (uintptr_t)state;
        PumpObject* body = request->body ? request->body : PumpGetObjectFromID(window, ids.body);
        if (!NoteBuildContentsPage(window, contents, request->page, body)) {
            // The general error is raised only when none is pending, so a more exact one from the
            // builder is kept.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The contents page could not be built.");
            return PUMP_FAIL;
        }
        // Added only once the page has been built, with the side's end message as its trigger.
        if (!PumpAddTransientEventEvent(window, ids.end, PUMP_APPEND, words, SideClosed, nullptr, ids.end))
            return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int OnLeftShown(PumpMsg* msg, uintptr_t* data) { return Shown(msg, data, 0); }
int OnRightShown(PumpMsg* msg, uintptr_t* data) { return Shown(msg, data, 1); }

// Raises the state message for both sides with 1 and the side's header bar; the binding table
// routes them to OnDropLeftHeader and OnDropRightHeader. Their results are not checked.
int OnPageLeft(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1,
                        (LPARAM)PumpGetObjectFromID(window, NOTE_ID_LEFT_HEADER_BAR), nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1,
                        (LPARAM)PumpGetObjectFromID(window, NOTE_ID_RIGHT_HEADER_BAR), nullptr, nullptr);
    return PUMP_CONTINUE;
}

int OnBuildLeftHeader(PumpMsg* msg, uintptr_t* data) {
    return NoteBuildHeaderPanes(msg, (SectionInstance*)data[0], 0, true);
}
int OnBuildRightHeader(PumpMsg* msg, uintptr_t* data) {
    return NoteBuildHeaderPanes(msg, (SectionInstance*)data[0], 1, true);
}

// Unlike the build handlers, which pass the contents section itself, the drop handlers pass the
// section that carries the Notepad state.
int OnDropLeftHeader(PumpMsg* msg, uintptr_t* data) {
    return NoteDropHeader(msg, PagesOf((SectionInstance*)data[0]), 0);
}
int OnDropRightHeader(PumpMsg* msg, uintptr_t* data) {
    return NoteDropHeader(msg, PagesOf((SectionInstance*)data[0]), 1);
}

}  // namespace

// Binds only when the message's lParam is this very contents section and its pages section is
// found; otherwise the message is passed on with nothing bound. The table's length is computed, so
// a new row in kPageBindings needs no change here.
int NoteBindContentsPage(PumpMsg* msg, uintptr_t* data) {
    auto* contents = (SectionInstance*)data[0];
    SectionInstance* pages = PagesOf(contents);
    if ((SectionInstance*)msg->lParam != contents || !pages) return PUMP_CONTINUE;
    return NoteBindShown(msg->window, contents, pages, kPageBindings, sizeof kPageBindings / sizeof kPageBindings[0]);
}
