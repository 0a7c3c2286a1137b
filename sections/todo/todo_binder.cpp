// The To Do's binders: what each To Do section answers while the book is open (bound when
// its sections start, until the section goes) and what it answers while it is on show
// (bound when it becomes a shown section, until the shown sections change).
#include "todo.h"

#include "framework/section_instance.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

const UINT kStringBlock = 40100;   // the task table's field strings

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope, in the order the section answers; later steps add their rows in place.
static const Binding kSectionBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, TodoBindPage},
    {PUMP_MSG_PAGINATE, PUMP_APPEND, TodoOnPaginate},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, TodoRenderEntry},
    {PUMP_MSG_DAY_CHANGED, PUMP_APPEND, TodoOnDayChanged},
    {PUMP_MSG_FILE_CLOSING, PUMP_APPEND, TodoOnFileClosing},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, TodoGotoKind},
    {PUMP_MSG_JUMP, PUMP_APPEND, TodoGoto},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, TodoGotoPrepare},
    {PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, TodoShowEntry},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, TodoOnDeleteEntry},
    {PUMP_MSG_GO_TO_DATE, PUMP_APPEND, TodoGoToDate},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, TodoOpenTaskDialog},
    {PUMP_MSG_LINK_NEW_ENTRY, PUMP_APPEND, TodoOnLinkedEntrySaved},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, TodoOnLayoutPreview},
    {PUMP_MSG_FRAME_STYLE_QUERY, PUMP_APPEND, TodoOnFrameStyleQuery},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, TodoOnSectionText},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, TodoOnPageCount},
    {WM_SIZE, PUMP_APPEND, TodoOnSize},
    {PUMP_MSG_FILE_OPENED, PUMP_APPEND, TodoOnFileOpened},
    {PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, TodoOnRefreshSection},
    {PUMP_MSG_FIND, PUMP_APPEND, TodoFindScan},
    {PUMP_MSG_LIST_SHOW_THRU, PUMP_APPEND, TodoOnListShowThru},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, TodoOnEntryChanged},
    {TODO_MSG_ADAPT_COPY, PUMP_APPEND, TodoOnAdaptCopiedEntry},
    {PUMP_MSG_FINISH_COPIED_ENTRY, PUMP_APPEND, TodoOnFinishCopiedEntry},
    {TODO_MSG_EXPORT_BEGIN, PUMP_APPEND, TodoExportBegin},
    {TODO_MSG_IMPORT_BEGIN, PUMP_APPEND, TodoImportBegin},
};

// Page scope; rows at the front run before the section-scope handlers of their message.
static const Binding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, TodoPageRelease},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, TodoBuildLeftFooter},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, TodoBuildRightFooter},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, TodoFreeLeftFooter},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, TodoFreeRightFooter},
    {PUMP_MSG_GO_TO_DATE, PUMP_FRONT, TodoGoToDateOnPage},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, TodoBuildLeftPage},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, TodoBuildRightPage},
    {PUMP_MSG_EDGE_TABS, PUMP_FRONT, TodoBuildIndexTabs},
    {PUMP_MSG_TAB_CLICKED, PUMP_FRONT, TodoIndexTabClick},
};

SectionInstance* Named(const PumpMsg* msg) { return (SectionInstance*)msg->lParam; }

bool Bind(HWND window, const Binding& b, SectionInstance* instance, UINT endMessage) {
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    return PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr, endMessage) != 0;
}

// The store's change notices need a callback; the To Do refreshes through its own messages.
int IgnoreTableChange(HWND, INT_PTR, int, long, void*, int) { return 1; }

}  // namespace

int TodoBindSection(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    SectionInstance* instance = Named(msg);
    if (!record || !instance || instance->type != TODO_SECTION_TYPE) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (instance->sectionTable != 0 && instance->sectionTable != -1)
            BackTableSetNotify(instance->sectionTable, IgnoreTableChange, window, record);
        if (!BackTableBindStrings(instance->sectionTable, record->resourceModule, kStringBlock)) return PUMP_FAIL;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        instance->pageCount = -1;
        // Without a store of its own the page count comes from the first pass alone.
        const bool background = BackGetStoreMode() != 1;
        for (const Binding& b : kSectionBindings) {
            if (b.message == PUMP_MSG_PAGINATE && !background) continue;
            if (!Bind(window, b, instance, PUMP_MSG_SECTION_REMOVED)) return PUMP_FAIL;
        }
        group.End(TRUE);
        return PUMP_CONTINUE;  // the other sections' binders still see the message
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoBindPage(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    if (!instance || Named(msg) != instance) return PUMP_CONTINUE;
    try {
        PumpGroupScope group(msg->window);
        if (!group.IsOpen()) return PUMP_FAIL;
        for (const Binding& b : kPageBindings)
            if (!Bind(msg->window, b, instance, PUMP_MSG_SECTIONS_LEAVING)) return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
