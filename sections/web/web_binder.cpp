// The Web addresses section binder: what each section of the kind answers while the book is
// open, bound when its section starts and removed again by 5334, and the letter-tab dividers
// a table without them gets before its first page is counted.
#include "web_private.h"

#include "framework/section_instance.h"
#include "schema.h"
#include "pump_group.h"
#include "section_class.h"
#include "sections/sect_private.h"
#include "tsutil.h"
#include "url_listview.h"
#include "bookfile/list_views.h"

namespace {

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// 5436: the section's page count, from the letter tabs, inside the busy state.
int OnPageCount(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    if ((SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    UrlSectionState* state = UrlGetState(own);
    if (!state) return PUMP_CONTINUE;
    UtilWaitScope busy;
    try {
        return UrlRefreshTabs(msg->window, state) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// 5441: entries changed; the count is asked for again and the tabs are recounted on next use.
int OnEntriesChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    if ((SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    UrlSectionState* state = UrlGetState(own);
    if (!state) return PUMP_CONTINUE;
    own->pageCount = -1;
    UrlInvalidateTabs(state);
    return PUMP_CONTINUE;
}

// A book file attached: nothing of this section's changes.
int AnswerOne(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope, in the order the section answers.
static const Binding kSectionBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, UrlBindPage},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, UrlGoToMode},
    {PUMP_MSG_JUMP, PUMP_APPEND, UrlGoToEntry},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, UrlFillGoToList},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, UrlObjectText},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, OnPageCount},
    {PUMP_MSG_REFRESH_SECTION, PUMP_APPEND, OnEntriesChanged},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, UrlRenderClipboard},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, UrlOpenCard},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, UrlStoreChangedEntry},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, UrlDeleteEntry},
    {5510, PUMP_APPEND, UrlConvertEntryText},
    {PUMP_MSG_FINISH_COPIED_ENTRY, PUMP_APPEND, UrlCheckPastedEntry},
    {WM_SIZE, PUMP_APPEND, UrlOnResize},
    {PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, UrlShowEntry},
    {5541, PUMP_APPEND, UrlOnSortChanged},
    {PUMP_MSG_FIND, PUMP_APPEND, UrlFindStep},
    {PUMP_MSG_ENTRY_MENU, PUMP_APPEND, UrlContextMenu},
    {5498, PUMP_APPEND, UrlExportBegin},
    {5505, PUMP_APPEND, UrlImportEnd},
    {5528, PUMP_APPEND, UrlGetFieldAccess},
    {5504, PUMP_APPEND, UrlImportBegin},
    {5512, PUMP_APPEND, UrlIndexForField},
    {5513, PUMP_APPEND, UrlDdeStep},
    {5515, PUMP_APPEND, UrlArchiveKind},
    {5516, PUMP_APPEND, UrlArchiveRecord},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, UrlOptionsDialog},
    {PUMP_MSG_SECTION_ITEMS, PUMP_APPEND, UrlListColumnMenu},
    {PUMP_MSG_DEFAULT_LIST_VIEWS, PUMP_APPEND, UrlListDefaultChoices},
    {PUMP_MSG_FILE_OPENED, PUMP_APPEND, AnswerOne},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, UrlLayoutPreview},
};
// Printing (6045, 6047, 6054) comes with the section's print jobs: see UrlPrintHandlers.

// A table whose first record in title order is a card has no dividers (a damaged book or one
// made by an older writer), and an empty table none at all: they are written, then the tabs
// built. A table whose first record is a divider is left as it is.
BOOL EnsureDividers(SectionInstance* instance, UrlSectionState* state) {
    BackTable table = instance->sectionTable;
    sect::RecordHandle first(BackRecOpenAt(table, URL_F_TITLE_INDEX, BACK_POS_FIRST));
    if (first.get() == -1) return FALSE;
    if (first.get() != 0 && UrlIsPlaceholder(first.get())) return TRUE;
    first.Close();
    {
        sect::TableWrite write(table);
        if (!write.IsOpen()) return FALSE;
        if (!ConvWriteUrlLetterTabRows(state->alphabet, table)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The letter tabs of the Web addresses section cannot be written.");
            return FALSE;
        }
        if (!write.End(TRUE)) return FALSE;
    }
    UrlResetTabs(state);
    return UrlBuildTabs(table, state);
}

}  // namespace

int UrlSectionBinder(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    if (!record || !instance || instance->type != URL_TABLE_TYPE) return PUMP_CONTINUE;
    HWND window = msg->window;
    UrlSectionState* state = UrlGetState(instance);
    if (!state) return PUMP_FAIL;
    try {
        if (!BackTableBindStrings(instance->sectionTable, record->resourceModule, URL_STRING_BLOCK)) return PUMP_FAIL;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        if (instance->sectionRecord <= 0 || !BackFieldGet(instance->sectionRecord, 3, nullptr)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The Web addresses section's row has no table name.");
            return PUMP_FAIL;
        }
        instance->pageCount = -1;
        for (const Binding& b : kSectionBindings) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
            if (!PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTION_REMOVED))
                return PUMP_FAIL;
        }
        if (!EnsureDividers(instance, state)) return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_CONTINUE;  // the other sections' binders still see the message
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
