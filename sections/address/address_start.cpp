// The Address kind's start and each Address section's start: the handlers a section binds to
// the book window, its view state from creation to release, and the handlers bound while one
// of its pages is on show.
#include "address_handlers.h"
#include "address_cards.h"
#include "address_columns.h"
#include "address_entry_text.h"

#include <string.h>

#include "app_state.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/list_views.h"
#include "sections/calls/areacode.h"
#include "sections/listview/list_view.h"
#include "sections/sect_create.h"
#include "section_class.h"
#include "section_instance.h"
#include "pump_group.h"

using namespace addr;

namespace {

// Runs an Address section through three nested lifetimes. AddrRegisterSection binds the kind's
// handlers once; AddrOnInstanceStart then gives an instance its view state, and AddrStartSection
// binds the section's handlers, which needs that state to exist. One of those,
// AddrBindPageHandlers, binds the page handlers each time the section becomes current, and they
// end when the pages leave. Handlers find their section in data[0] and reach everything else
// through its view state, which AddrOnInstanceGone frees.
const UINT IDS_ADDRESS_KIND_NAME = 112;
const UINT IDS_DEFAULT_SECTION_NAME = 72;
const UINT kClipboardOverlay = 514;
const UINT kCardMoveCursor = 48;
const UINT kFirstCardCursor = 107;
const UINT kCardCursorStep = 10;
const char kCallsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Calls";
const char kCallsAddressValue[] = "Address";

// Messages an Address section answers while it lives, ended by 5334.
struct SectionRow {
    UINT message;
    // PUMP_FRONT puts the handler ahead of those already bound to the message, PUMP_APPEND behind
    // them.
    int where;
    PumpHandlerProc handler;
};
// AddRows binds the whole table, so a new message needs only a row here. The first row leads to
// the page table: its handler binds kPageRows when the section comes on show.
const SectionRow kSectionRows[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, AddrBindPageHandlers},
    {WM_SIZE, PUMP_APPEND, AddrOnWindowSize},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, AddrOnPageCount},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, AddrOnOpenEntry},
    {PUMP_MSG_REFRESH_SECTION, PUMP_APPEND, AddrOnEntryChanged},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, AddrOnDeleteEntry},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, AddrOnSectionText},
    {PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, AddrOnShowEntry},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, AddrOnStoreEntry},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, AddrOnJumpKind},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, AddrOnJumpSetup},
    {PUMP_MSG_JUMP, PUMP_APPEND, AddrOnJump},
    {PUMP_MSG_FIND, PUMP_APPEND, AddrOnFind},
    {ADDR_MSG_CONTEXT_ITEMS, PUMP_APPEND, AddrOnContextMenu},
    {ADDR_MSG_IMPORT_START, PUMP_APPEND, AddrOnImportStart},
    {ADDR_MSG_IMPORT_END, PUMP_APPEND, AddrOnImportEnd},
    {ADDR_MSG_CONVERT_ENTRY, PUMP_APPEND, AddrOnConvertEntry},
    {ADDR_MSG_CONVERTED_ENTRY, PUMP_APPEND, AddrOnConvertedEntry},
    {ADDR_MSG_INDEX_OF_FIELD, PUMP_APPEND, AddrOnIndexOfField},
    {ADDR_MSG_MERGE_CAPABILITIES, PUMP_APPEND, AddrOnMergeCapabilities},
    {ADDR_MSG_MERGE_OFFER, PUMP_APPEND, AddrOnMergeOffer},
    {ADDR_MSG_DIAL_FIELD, PUMP_APPEND, AddrOnDialField},
    {ADDR_MSG_NEXT_DIAL_FIELD, PUMP_FRONT, AddrOnNextDialField},
    {ADDR_MSG_DIAL_INFO, PUMP_FRONT, AddrFillDialInfo},
    {ADDR_MSG_FILTER_CHANGED, PUMP_APPEND, AddrOnFilterChanged},
    {IMPEXP_MSG_GET_FIELD_ACCESS, PUMP_APPEND, AddrOnGetFieldAccess},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, AddrRenderEntryText},
    {PUMP_MSG_DEFAULT_LIST_VIEWS, PUMP_APPEND, AddrOnDefaultListViews},
    {PUMP_MSG_SECTION_ITEMS, PUMP_APPEND, AddrOnSectionItems},
    {PUMP_MSG_FILE_OPENED, PUMP_APPEND, AddrOnListViewReload},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, AddrOptionsCommand},
    {WM_INITMENU, PUMP_APPEND, AddrOnInitMenu},
};

// Handlers bound while a page of the section is on show, ended by 5431.
const SectionRow kPageRows[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, AddrOnPagesLeaving},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, AddrOnBuildLeftPage},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, AddrOnBuildRightPage},
    {PUMP_MSG_FILL_TOOL_AREA, PUMP_APPEND, AddrOnFillToolArea},
    {PUMP_MSG_EDGE_TABS, PUMP_APPEND, AddrOnEdgeTabs},
    {PUMP_MSG_TAB_CLICKED, PUMP_APPEND, AddrOnTabChosen},
    {PUMP_MSG_PAGE_MODE, PUMP_FRONT, AddrOnPageMode},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, AddrOnBuildLeftSortBar},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, AddrOnBuildRightSortBar},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, AddrOnRemoveLeftSortBar},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, AddrOnRemoveRightSortBar},
};

// Commands of the bar's menus and the book's sort items while a page is on show.
const struct {
    // Both ends are included. Each range spans six commands, one for each item of the matching bar
    // menu.
    UINT first, last;
    PumpHandlerProc handler;
} kPageCommands[] = {
    {ADDR_CMD_VIEW_FIRST, ADDR_CMD_VIEW_FIRST + 5, AddrViewByCommand},
    {ADDR_CMD_SORT_FIRST, ADDR_CMD_SORT_FIRST + 5, AddrSortByCommand},
};

// Binds the rows in table order and stops at the first that fails. Each handler lasts until the
// end message arrives and receives the instance as its first caller word, with the other words
// zero.
BOOL AddRows(HWND window, SectionInstance* instance, const SectionRow* rows, size_t count, UINT end) {
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    for (size_t i = 0; i < count; ++i) {
        if (!PumpAddTransientEventEvent(window, rows[i].message, rows[i].where, words, rows[i].handler, nullptr, end)) {
            // An error already pending is kept, as it tells more about the cause than this general
            // one.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
            return FALSE;
        }
    }
    return TRUE;
}

// Gives an empty string when the key or value is missing, is not plain text or does not fit, and
// AddrStartSection takes that as no choice made.
std::string CallsAddressSection() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kCallsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
    char value[256] = "";
    // The registry need not store a closing zero. Offering 255 of the 256 zeroed bytes keeps the
    // last one zero, so even a value that fills the space ends properly. A longer one makes the
    // query fail.
    DWORD size = sizeof value - 1, type = 0;
    LONG r = RegQueryValueExA(key, kCallsAddressValue, nullptr, &type, (BYTE*)value, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

// The name of the section: field 3 of its "__SECTIONS" row.
std::string SectionName(SectionInstance* instance) {
    return instance->sectionRecord > 0 ? ItemText(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0) : std::string();
}

// A table whose letter-name index starts with a contact has no tab records yet: they are
// made from the view's alphabet and the lists built.
BOOL RepairTabRecords(AddrViewState* view) {
    // Looks only at the first record of the last-name index. A result of -1 is a failure; no
    // usable record, or a tab record in first place, means there is nothing to repair.
    BackTable table = view->owner->sectionTable;
    RecordRef first(BackRecOpenAt(table, ADDR_F_LAST_NAME_INDEX, BACK_POS_FIRST));
    if (first.get() == -1) return FALSE;
    if (!first.ok() || AddrIsTabRecord(first.get())) return TRUE;
    // The record is let go before the table is written to.
    first.Reset(0);
    if (!AddrWriteTabRecords(table, view->alphabet)) return FALSE;
    // The lists held so far date from before the new tab records, so they are dropped and built
    // again from them.
    AddrFreeTabLists(view);
    return AddrBuildTabLists(view);
}

}  // namespace

BOOL AddrRegisterSection(HWND window, SectionClass* record) {
    if (!SectStartStandardKind(window, record, SECTION_TYPE_ADDRESS, SectOnNewFileAddress, SectOnAddSectionAddress))
        return FALSE;
    if (!AddrRegisterCardTypes(window)) return FALSE;
    record->resourceModule = UtilGetResourceModule();
    record->nameStringId = IDS_ADDRESS_KIND_NAME;
    // The second name slot also names the kind's small picture, which lists of links show
    // beside a contact; the last slot names the clipboard tool's.
    record->secondStringId = IDS_ADDRESS_KIND_NAME;
    record->resourceId = kClipboardOverlay;
    record->kindText = AppGetCachedString(IDS_DEFAULT_SECTION_NAME);
    // The cursors of dragging cards: one moved, then several moved, one and several copied,
    // and on to the clipboard tool's.
    record->moveCursorId = kCardMoveCursor;
    // Fills nine cursor ids ten apart: 107, 117 and so on up to 187.
    for (UINT i = 0; i < 9; ++i) record->resourceIds[i] = kFirstCardCursor + i * kCardCursorStep;
    // These handlers are given the class record, not an instance; they take the instance from the
    // message's lParam.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
    // Bound once for the whole kind and without an end message, so they hear about instances of
    // other types as well. Each handler has to pick out its own.
    static const SectionRow kKindRows[] = {
        {PUMP_MSG_SECTIONS_START, PUMP_APPEND, AddrStartSection},
        {PUMP_MSG_INSTANCE_START, PUMP_APPEND, AddrOnInstanceStart},
        {PUMP_MSG_SECTION_GONE, PUMP_APPEND, AddrOnInstanceGone},
    };
    for (const SectionRow& row : kKindRows) {
        if (!PumpAddEventEvent(window, row.message, row.where, words, row.handler, nullptr)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
            return FALSE;
        }
    }
    return TRUE;
}

int AddrOnInstanceStart(PumpMsg* msg, uintptr_t*) {
    auto* instance = (SectionInstance*)msg->lParam;
    // Instances of another type, and those with a non-zero leafWord, are passed on without a view
    // state. AddrStartSection makes the same test, so it never looks for a state that was not
    // created here.
    if (!instance || instance->type != ADDR_TABLE_TYPE || instance->leafWord) return PUMP_CONTINUE;
    try {
        AddrViewState* view = AddrCreateViewState(msg->window, instance);
        if (!view) return PUMP_FAIL;
        // From here the instance holds the view state until AddrOnInstanceGone frees it and clears
        // the pointer.
        instance->sectionData = view;
        for (int& mode : view->pageModes) mode = 0;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnInstanceGone(PumpMsg* msg, uintptr_t*) {
    auto* instance = (SectionInstance*)msg->lParam;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view || instance->leafWord) return PUMP_CONTINUE;
    AddrFreeViewState(view);
    // Cleared so that nothing arriving later through this instance can reach the freed state.
    instance->sectionData = nullptr;
    return PUMP_HANDLED;
}

int AddrStartSection(PumpMsg* msg, uintptr_t*) {
    auto* instance = (SectionInstance*)msg->lParam;
    if (!instance || instance->type != ADDR_TABLE_TYPE || instance->leafWord) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (instance->sectionTable <= 0 ||
            !BackTableBindStrings(instance->sectionTable, UtilGetResourceModule(), ADDR_STRING_BLOCK))
            return PUMP_FAIL;
        AddrViewState* view = AddrGetViewState(instance);
        if (!view) {
            UtilRaiseError(1, "The Address section has no view.");
            return PUMP_FAIL;
        }
        // Gathers the bindings made below. group.End(true) is reached only when every step has
        // succeeded, the tab repair included; each failure returns before it.
        PumpGroupScope group(window);
        group.RequireOpen();
        std::string fallbackName = LoadString(IDS_DEFAULT_SECTION_NAME);
        std::string name = SectionName(instance);
        if (!AddRows(window, instance, kSectionRows, sizeof kSectionRows / sizeof kSectionRows[0],
                     PUMP_MSG_SECTION_REMOVED))
            return PUMP_FAIL;
        // The Calls settings name the section whose contacts the call dialogs pick from: that
        // one answers first.
        std::string chosen = CallsAddressSection();
        // With no choice stored, the section bearing the default name goes first. With "Work"
        // stored, only a section named "Work" does, and the default name no longer counts.
        bool first = chosen.empty() ? name == fallbackName : chosen == name;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
        if (!PumpAddTransientEventEvent(window, ADDR_MSG_CONTACT_PICKER, first ? PUMP_FRONT : PUMP_APPEND, words,
                                        AddrOnContactPicker, nullptr, PUMP_MSG_SECTION_REMOVED))
            return PUMP_FAIL;
        // A new group is written into the section's table: only a writable one offers it.
        if (BackTableGetRights(instance->sectionTable) > 2 &&
            !PumpAddTransientCommandEvent(window, ADDR_CMD_NEW_GROUP, PUMP_APPEND, words, AddrGroupDialogOpen, nullptr,
                                          PUMP_MSG_SECTION_REMOVED)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddTransientCommandEvent");
            return PUMP_FAIL;
        }
        // Bound whatever the rights on the table, unlike the new group command.
        if (!PumpAddTransientCommandEvent(window, ADDR_CMD_AREA_CODES, PUMP_APPEND, words, AreaCodeChangerOpen, nullptr,
                                          PUMP_MSG_SECTION_REMOVED)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddTransientCommandEvent");
            return PUMP_FAIL;
        }
        // Runs before the group is ended, so a section whose tab records cannot be made does not
        // count as started.
        if (!RepairTabRecords(view)) return PUMP_FAIL;
        group.End(true);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrBindPageHandlers(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    // Every Address section hears this message; only the one named in lParam is coming on show.
    if ((SectionInstance*)msg->lParam != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    try {
        // These bindings end when the pages leave, so they are made afresh at each showing.
        if (!AddRows(msg->window, instance, kPageRows, sizeof kPageRows / sizeof kPageRows[0],
                     PUMP_MSG_SECTIONS_LEAVING))
            return PUMP_FAIL;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
        for (const auto& commands : kPageCommands)
            for (UINT id = commands.first; id <= commands.last; ++id)
                if (!PumpAddTransientCommandEvent(msg->window, id, PUMP_APPEND, words, commands.handler, nullptr,
                                                  PUMP_MSG_SECTIONS_LEAVING)) {
                    if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAddTransientCommandEvent");
                    return PUMP_FAIL;
                }
        // Comes last and does not decide the result: a count that fails quietly still leaves the
        // page handlers bound. It can throw, which the catch below turns into a failure.
        AddrRecountPages(msg->window, view);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnPagesLeaving(PumpMsg* msg, uintptr_t*) {
    // The sort bars go with the pages.
    HWND window = msg->window;
    // The 1 in wParam is what RemoveBar waits for; with another value the panes would stay. Both
    // sides are raised without asking which of them has a bar.
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x80000229u),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x8000022Au),
                        nullptr, nullptr);
    return PUMP_CONTINUE;
}

// Adds nothing to the tool area and lets the other handlers of the message go on.
int AddrOnFillToolArea(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

int AddrOnPageMode(PumpMsg* msg, uintptr_t* data) {
    AddrViewState* view = AddrGetViewState((SectionInstance*)data[0]);
    int mode = view ? view->options.viewMode : -1;
    // Remembers the page mode separately for each view mode. The range test guards the array, and
    // a missing view gives -1 and so stores nothing.
    if (mode >= 0 && mode < 6) view->pageModes[mode] = (int)msg->wParam;
    return PUMP_CONTINUE;
}

namespace {

// Marks in the edge strips the letter tab whose range holds the page's first entry; the
// strips list the lettered tabs in order.
void MarkLetterOfPage(HWND window, SectionInstance* instance, AddrViewState* view, int page) {
    AddrTabNode* head = AddrCurrentTabList(view);
    if (!head) return;
    // Gathers the layout values that AddrPageToPosition needs to turn a page number into a place
    // in the tab list.
    AddrPaging paging = {AddrEffectivePageSize(view), view->options.viewMode, view->options.tabPageMode,
                         view->spreadPosition, view->spreadPage, instance->pageCount};
    AddrTabNode* tab = nullptr;
    // The page is passed on one higher than it came, so page 0 is asked for as 1. No position, or
    // no tab for it, leaves the strips as they are.
    if (AddrPageToPosition(head, &paging, page + 1, &tab) < 0 || !tab) return;
    // Counts the lettered tabs ahead of the found one. With a header without text followed by A, B
    // and C, a page in C gives 2. AddrOnEdgeTabs skips tabs without text too, and the two must
    // agree or the wrong letter is marked.
    int index = 0;
    for (AddrTabNode* node = head; node && node != tab; node = node->next)
        if (node->text[0]) ++index;
    // The header page files under no letter.
    if (!tab->text[0]) return;
    // The index travels in the pointer argument as a plain number, not as an address.
    BookRefreshEdgeTabs(window, instance, 1024, (const void*)(uintptr_t)index, 0);
}

int BuildPage(PumpMsg* msg, uintptr_t* data, int side) {
    auto* instance = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    // Build requests reach the handlers of every section on show; one made for another section is
    // passed on.
    if (!request || request->section != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    try {
        // On a list page the book's first focus is the list's object (for its first row).
        if (view->options.viewMode == 5) {
            const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance,
                                                        side ? LISTVIEW_RIGHT_PAGE_ID : LISTVIEW_LEFT_PAGE_ID};
            // The left page's handler goes to the front and the right one's to the back, so the
            // left list is asked for the focus first. Each ends with its own page, so turning
            // pages leaves no old handler behind.
            if (!PumpAddTransientEventEvent(msg->window, PUMP_MSG_FIRST_FOCUS, side ? PUMP_APPEND : PUMP_FRONT, words,
                                            AddrPageFocusFirst, nullptr,
                                            side ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END))
                return PUMP_FAIL;
        }
        if (!AddrBuildCardPage(msg->window, request->body, instance, request->page, side)) {
            if (!UtilIsErrorPending()) return PUMP_FAIL;
            throw UtilGetError();
        }
        // Noted only after the page was built, so a failed build keeps the earlier number.
        if (side == 0) view->lastLeftPage = request->page;
        else view->lastRightPage = request->page;
        MarkLetterOfPage(msg->window, instance, view, request->page);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int AddrOnBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildPage(msg, data, 0); }
int AddrOnBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildPage(msg, data, 1); }

int AddrOnEdgeTabs(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    auto* request = (EdgeTabRequest*)msg->lParam;
    if (!request || request->section != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    try {
        AddrTabNode* head = AddrCurrentTabList(view);
        if (!head) return PUMP_FAIL;
        // Finds the end of the list, so that tabs already in the request stay ahead of this
        // section's.
        EdgeTabNode* last = request->tabs;
        while (last && last->next) last = last->next;
        for (AddrTabNode* tab = head; tab; tab = tab->next) {
            if (!tab->text[0]) continue;
            auto* node = (EdgeTabNode*)LocalAlloc(LPTR, sizeof(EdgeTabNode));
            if (!node) UtilRaiseError(3, (unsigned)sizeof(EdgeTabNode));
            size_t length = strlen(tab->text) + 1;
            // The node gets its own copy of the text, because the tab lists can be freed and
            // rebuilt while the strip still shows it.
            node->text = (char*)LocalAlloc(LPTR, length);
            if (!node->text) {
                // The node is not in the list yet, so nobody else would free it once the error is
                // raised.
                LocalFree(node);
                UtilRaiseError(3, (unsigned)length);
            }
            memcpy(node->text, tab->text, length);
            node->font = 48;
            // Tells the strip how to release the node, which passes to the request's list below.
            node->free = BookFreeEdgeTabNode;
            node->section = instance;
            // A tab with nothing filed under it is drawn grey.
            node->textColour = tab->count ? 0x2000000 : 0x2C0C0C0;
            PumpListInsertAfter(&request->tabs, node, last);
            // Moving the end along keeps the letters in the order of the tab list.
            last = node;
        }
        request->kind = EDGE_TABS_OWN;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnTabChosen(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    auto* node = (EdgeTabNode*)msg->lParam;
    if (!node || node->section != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    try {
        // The strip's node holds only a copy of the text, so the tab itself is looked up again by
        // that text.
        AddrTabNode* tab = AddrFindTab(view, node->text, TRUE);
        if (!tab) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The chosen tab cannot be found.");
            return PUMP_FAIL;
        }
        // A tab without a record of its own has no page to work out, so the book is turned with
        // page 0 instead.
        if (tab->tabRecord <= 0) return BookTurnTo(msg->window, ADDR_TURN_NO_RECORD, instance, 0, 1) ? PUMP_HANDLED : PUMP_FAIL;
        // A tab that has a record must also have a position; lacking one is an error, not an empty
        // tab.
        if (tab->position <= 0) {
            UtilRaiseError(1, "The chosen tab has no position.");
            return PUMP_FAIL;
        }
        // The page arithmetic needs the cards measured.
        if (!view->pageSize && !AddrMeasureCardLayout(msg->window, view) && UtilIsErrorPending()) return PUMP_FAIL;
        int page = AddrEntryPage(view, tab->tabRecord);
        if (page < 0) return PUMP_FAIL;
        // The last argument is 1 for even pages and 0 for odd ones: page 4 passes 1, page 5 passes
        // 0. Page 0 counts as even, in line with the fixed 1 in the turn without a record above.
        return BookTurnTo(msg->window, ADDR_TURN_TAB, instance, page, page % 2 == 0) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Gives 1 when the pages were counted, 0 when counting failed and -1 when the cards could not be
// measured. A pending error from measuring is thrown instead, so a message handler has to call
// this inside a try.
int AddrRecountPages(HWND window, AddrViewState* view) {
    // Measures only while the page size is 0; later calls reuse the stored size and just count
    // again.
    if (view->pageSize == 0 && !AddrMeasureCardLayout(window, view)) {
        if (UtilIsErrorPending()) throw UtilGetError();
        // Cards that cannot be measured give the section no pages to show.
        return -1;
    }
    return AddrComputePageCount(view) >= 0 ? 1 : 0;
}
