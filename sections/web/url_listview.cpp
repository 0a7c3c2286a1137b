// The Web addresses section's list: the column list view shared with the Address section,
// described with this section's columns, its rows one per card of the page in the sort order,
// its column menu, and the three column sets a new book is given.
#include "web_private.h"

#include <string.h>

#include <string>

#include "app_data.h"
#include "app_state.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/list_views.h"
#include "framework/section_instance.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "sections/sect_private.h"
#include "tsutil.h"
#include "url_listview.h"
#include "url_listview_res.h"

namespace {

// Runs one shared column list view for the whole section, kept in state->listView.
// UrlSetupListColumns creates and describes it on first need, and page building, row counting, the
// column menu and the default column sets go through that call, so they may come in any order.
// UrlBuildListPage moves the list to the page being built and fills it from the sort index. An
// edit in a cell comes back through StoreEdit to UrlListStoreEdit, which writes the card and has
// the pages counted and shown again. UrlDestroyListView ends the list.
const UINT kListControlId = 39014;
const UINT kViewLabels[] = {55014, 55015};
const UINT kColumnMenuCommand = 3052;
const int kTurnAfterEdit = 12296;
const int kDefaultOption = 0;

// group and label are string ids, loaded when the list is described. A row's position in the
// catalogue is the column number used by the default columns and the column sets, so a row put in
// the middle shifts the numbers after it.
struct ColumnRow {
    UINT group;
    UINT label;
    int field;
    int kind;
    int flags;
};
// The catalogue, in the order the column sets below number it.
const ColumnRow kColumns[] = {
    {IDS_URL_LIST_GROUP_FIRST + 0, IDS_URL_LIST_TITLE, URL_F_TITLE, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 0, IDS_URL_LIST_ADDRESS, URL_F_ADDRESS, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 1, IDS_URL_LIST_NOTES, URL_F_NOTE, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 1, IDS_URL_LIST_CONTACT, URL_F_CONTACT_NAME, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 1, IDS_URL_LIST_NEED_LOGIN, URL_F_NEED_LOGIN, 2, LISTVIEW_COLUMN_READ_ONLY},
    {IDS_URL_LIST_GROUP_FIRST + 2, IDS_URL_LIST_ACCOUNT, URL_F_ACCOUNT, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 2, IDS_URL_LIST_OTHER1, 31, LISTVIEW_KIND_TEXT, LISTVIEW_COLUMN_MASKED},
    {IDS_URL_LIST_GROUP_FIRST + 2, IDS_URL_LIST_OTHER2, 32, LISTVIEW_KIND_TEXT, LISTVIEW_COLUMN_MASKED},
    {IDS_URL_LIST_GROUP_FIRST + 2, IDS_URL_LIST_OTHER3, 33, LISTVIEW_KIND_TEXT, LISTVIEW_COLUMN_MASKED},
    {IDS_URL_LIST_GROUP_FIRST + 3, IDS_URL_LIST_CUSTOM1, 23, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 3, IDS_URL_LIST_CUSTOM2, 24, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 3, IDS_URL_LIST_CUSTOM3, 25, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 3, IDS_URL_LIST_CUSTOM4, 26, LISTVIEW_KIND_TEXT, 0},
    {IDS_URL_LIST_GROUP_FIRST + 3, IDS_URL_LIST_CUSTOM5, 27, LISTVIEW_KIND_TEXT, 0},
};
// Title and address, by catalogue position.
const int kDefaultColumns[] = {0, 1};

struct ColumnSet {
    const int* columns;
    int count;
};
const int kSetNames[] = {0, 1};
// Title and address, then the account name (5) and the three masked other fields (6 to 8).
const int kSetAccounts[] = {0, 1, 5, 6, 7, 8};
const int kSetCustom[] = {0, 1, 9, 10, 11, 12, 13};
// The counts must match the arrays above. The order matches the label and caption pairs that start
// at IDS_URL_LIST_VIEW_FIRST.
const ColumnSet kColumnSets[] = {{kSetNames, 2}, {kSetAccounts, 6}, {kSetCustom, 7}};

// Throws when the string is missing, so a caller needs a CTesException handler around it and must
// give up there what it has half built.
std::string MustLoad(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) {
        UtilRaiseError(41, id);
        throw UtilGetError();
    }
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

// The option labels, like the column labels, stand in combo boxes: no mnemonic marks.
std::string WithoutMnemonics(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The mark is skipped and the character after it is kept as it is: "&Open" gives "Open"
        // and "A && B" gives "A & B". A mark at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += text[i];
    }
    return out;
}

SectionInstance* Own(uintptr_t* data) { return (SectionInstance*)data[0]; }

// A flag field's value; `otherwise` when the record has none.
DWORD FlagValue(BackRecord record, int field, DWORD otherwise) {
    int size = 0;
    const void* value = BackFieldGet(record, field, &size);
    if (!value) return otherwise;
    // Zeroed first, so a 16-bit flag such as the login flag stored below fills the low half and
    // leaves the rest 0.
    DWORD v = 0;
    memcpy(&v, value, size > 0 && size < (int)sizeof v ? (size_t)size : sizeof v);
    return v;
}

// The new column set is the section's option, written with the other options.
void KeepColumnSetName(const char* name, HWND window, void* context) {
    auto* state = (UrlSectionState*)context;
    // The copy is made before the old name is freed, so a failed allocation leaves the current
    // name in place. An empty name is kept as null.
    char* copy = nullptr;
    if (name && *name) {
        const size_t size = strlen(name) + 1;
        copy = (char*)LocalAlloc(LPTR, size);
        if (!copy) {
            UtilRaiseError(3, (unsigned)size);
            return;
        }
        memcpy(copy, name, size);
    }
    if (state->options.listViewName) LocalFree(state->options.listViewName);
    state->options.listViewName = copy;
    // FALSE keeps account security out of the choices being changed, so picking a column set does
    // not ask for the book's password.
    UrlWriteOptions(window, state->owner, FALSE);
}

// The needs-login cell says whether the card is an account card; the column is read-only, the
// flag following the account and password the card holds.
std::string NeedLoginText(const AddrListColumnDef& column, BackRecord record) {
    // A card without the flag reads as 0 and shows the "no" text. A missing string gives an empty
    // cell rather than an error.
    char* text = AppLoadString(UtilGetResourceModule(),
                               FlagValue(record, column.field, 0) ? IDS_URL_LIST_LOGIN_YES : IDS_URL_LIST_LOGIN_NO);
    if (!text) return std::string();
    std::string out = text;
    LocalFree(text);
    return out;
}

int StoreEdit(HWND window, BackRecord record, void* context, int isNew, int field) {
    return UrlListStoreEdit(window, record, (UrlSectionState*)context, isNew, field);
}

// Fills a fresh list. It may leave by FALSE or by an exception from MustLoad; in both cases the
// list is incomplete and the caller destroys it.
BOOL Describe(HWND window, UrlSectionState* state, AddrListView* list) {
    if (!AddrListViewSetup(list, window, URL_TABLE_TYPE, state->options.listViewName,
                           MustLoad(IDS_URL_LIST_HINT).c_str(), kDefaultOption))
        return FALSE;
    for (const ColumnRow& c : kColumns) {
        const std::string group = MustLoad(c.group);
        const std::string label = MustLoad(c.label);
        // Columns go in by catalogue order, because the default columns and the column sets name
        // them by that number.
        const int column = AddrListViewAddColumn(list, group.c_str(), label.c_str(), c.kind, c.field, c.flags, -1);
        if (column < 0) return FALSE;
        if (c.field == URL_F_NEED_LOGIN) AddrListViewSetTextCallback(list, column, NeedLoginText);
    }
    for (int column : kDefaultColumns) AddrListViewAddDefaultColumn(list, column);
    for (UINT id : kViewLabels) list->optionLabels.push_back(WithoutMnemonics(MustLoad(id)));
    AddrListViewSetCommitCallback(list, StoreEdit, state);
    AddrListViewSetViewChangedCallback(list, KeepColumnSetName, state);
    // Asked for a cell's field and record, this hides the other fields whose show flag is off.
    list->mask = UrlListColumnHidden;
    return TRUE;
}

BOOL Usable(BackRecord record) { return record && record != -1; }

// Whether the section holds no card at all (its letter-tab dividers aside).
bool ListsNothing(BackTable table, int index) {
    for (long at = 0;; ++at) {
        BackRecord record = BackRecOpenAt(table, index, at);
        if (!Usable(record)) return true;
        const bool card = !UrlIsPlaceholder(record);
        // Closed before the verdict, so neither way out of the loop leaves the record open. The
        // first real card ends the scan, which therefore opens few records unless dividers lead
        // the index.
        BackRecClose(record, 0);
        if (card) return false;
    }
}

}  // namespace

AddrListView* UrlSetupListColumns(HWND window, UrlSectionState* state) {
    // Later calls return the list made by the first. The state owns it; callers must not destroy
    // it themselves.
    if (state->listView) return (AddrListView*)state->listView;
    AddrListView* list = AddrListViewInit();
    if (!list) {
        UtilRaiseError(3, (unsigned)sizeof(AddrListView));
        return nullptr;
    }
    try {
        if (!Describe(window, state, list)) {
            AddrListViewDestroy(list);
            return nullptr;
        }
    } catch (CTesException*) {
        AddrListViewDestroy(list);
        return nullptr;
    }
    // Stored only once fully described, so after a failure the next call starts again from
    // nothing.
    state->listView = list;
    return list;
}

void UrlDestroyListView(UrlSectionState* state) {
    if (!state->listView) return;
    AddrListViewDestroy((AddrListView*)state->listView);
    // Cleared so that a second call does nothing and a later UrlSetupListColumns makes a new list.
    state->listView = nullptr;
}

int UrlListColumnHidden(AddrListView*, BackRecord record, int field) {
    if (field < 31 || field > 33) return 0;
    // Fields 31 to 33 pair with show fields 39 to 41: field 32 looks at 39 + 1 = 40. A card
    // without the show field counts as 1, so its cell stays readable.
    return FlagValue(record, 39 + (field - 31), 1) == 0;
}

int UrlListStoreEdit(HWND window, BackRecord record, UrlSectionState* state, int isNew, int field) {
    SectionInstance* section = state->owner;
    try {
        if (isNew || field == URL_F_ACCOUNT || field == URL_F_PASSWORD) {
            // A size above 1 counts as text, so a field holding just a terminator does not make
            // the card an account card. Clearing both fields sets the flag back to 0.
            const int16_t login = (BackFieldGetSize(record, URL_F_ACCOUNT) > 1 ||
                                   BackFieldGetSize(record, URL_F_PASSWORD) > 1)
                                      ? 1
                                      : 0;
            if (!BackFieldSet(record, URL_F_NEED_LOGIN, &login, sizeof login)) return 0;
            // Prefill is switched on for new cards alone; an edit of an existing card leaves its
            // own choice as it is.
            if (isNew && state->options.autoFill) {
                const int16_t prefill = 1;
                if (!BackFieldSet(record, URL_F_PREFILL, &prefill, sizeof prefill)) return 0;
            }
        }
        // The keys follow the field values, so they are set after the login flag and before the
        // record is written.
        UrlSetIndexKeys(state, record);
        // The register follows the card; a register that cannot be kept does not stop the store.
        BackDirCache cache = section->session ? BackDirCacheOpen(section->session) : nullptr;
        if (!cache || !UrlRegisterUpdateFromList(record, state, cache, isNew, field)) UtilClearError();
        if (cache) BackDirCacheClose(cache);
        // The undo step is taken before the write. If the write then fails, an undo barrier event
        // is raised before giving up.
        if (!BookSetUndoWrite(window, record)) return 0;
        if (!BackRecWrite(record, 1)) {
            PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
            return 0;
        }
        // Drops the stored count and the tabs before the page count event, so that the count is
        // made from the card as just written.
        section->pageCount = -1;
        UrlInvalidateTabs(state);
        if (PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr) == PUMP_FAIL)
            return 0;
        bool tolerated = false;
        {
            // An error 127 caught by the trap during the refresh is tolerated: the card is already
            // written, so the error is cleared and the edit counts as stored. The page is then not
            // turned.
            UtilTrap trap(127);
            const BOOL refreshed = BookRefreshSectionPage(window, section, -1);
            tolerated = trap.Hits() > 0;
            if (!refreshed && !tolerated) return 0;
            if (tolerated) UtilClearError();
        }
        // The book follows the card to its new place in the sort order, if the option asks for it
        // and the index gives the record a position above 0.
        if (BackRecGetPos(record, state->sortIndex) > 0 && !tolerated && state->options.turnAfterEdit) {
            const long page = UrlPageOfRecord(state, record);
            if (page < 0) return 0;
            // The page's parity goes along as the last argument: page 4 passes TRUE, page 5 FALSE.
            if (!BookTurnTo(window, kTurnAfterEdit, section, (int)page, page % 2 == 0)) return 0;
            auto* list = (AddrListView*)state->listView;
            if (list && AddrListSelectRecord(list, record) && list->report) SetFocus(list->report->GetSafeHwnd());
        }
        return 1;
    } catch (CTesException*) {
        return 0;
    }
}

long UrlListRowsPerPage(HWND window, UrlSectionState* state, BackTable table, const RECT& content, BOOL* onePage) {
    AddrListView* list = UrlSetupListColumns(window, state);
    if (!list) return -1;
    *onePage = AddrListViewGetViewOption(list) != 0;
    // This count includes the letter-tab dividers, so it is at least the number of cards and the
    // page never runs out of room.
    if (*onePage) return BackIndexGetCount(table, 0);
    // The same margins as in UrlBuildListPage, and they must stay the same, or the counted rows
    // would not match the list's real area. Content (10, 20, 310, 420) gives rows (11, 25, 309,
    // 420).
    RECT rows = {content.left + 1, content.top + 5, content.right - 1, content.bottom};
    return AddrListViewRowsPerPage(window, &rows);
}

BOOL UrlBuildListPage(HWND window, PumpObject* content, SectionInstance* section, long page, long first, BOOL right) {
    UrlSectionState* state = UrlGetState(section);
    AddrListView* list = state ? UrlSetupListColumns(window, state) : nullptr;
    if (!list) return FALSE;
    // One list for the section: a page built while the other page shows it stays empty, unless
    // the other page now shows another section.
    if (list->screenObject && PumpGetObjectParent(window, list->screenObject) != content) {
        const AppData* app = AppGetData(window);
        // The other page is the left one when the right one is being built, and the reverse.
        SectionInstance* other = app ? (right ? app->LeftSection : app->RightSection) : nullptr;
        if (!other || other == section) return TRUE;
    }
    // The list leaves its earlier page before it is built on this one.
    if (list->screenObject) AddrListViewRelease(list);
    RECT rect = content->attributes->rect;
    RECT rows = {rect.left + 1, rect.top + 5, rect.right - 1, rect.bottom};
    if (!AddrListViewBuild(list, section, content, kListControlId, &rows)) {
        AddrListViewRelease(list);
        return FALSE;
    }
    if (!AddrListViewBindCommands(list)) return FALSE;
    BackTable table = section->sectionTable;
    const PumpFocusState* focus = PumpGetFocusState(window);
    const uintptr_t current = focus ? focus->focusEntry : 0;
    // Counts cards, not index positions: a skipped divider does not use up a row.
    long rowsLeft = state->cardsPerPage;
    for (long at = first; rowsLeft > 0; ++at) {
        BackRecord record = BackRecOpenAt(table, state->sortIndex, at);
        // -1 is a failure and ends the build; 0 is the end of the index and just ends the page.
        if (record == -1) return FALSE;
        if (!record) break;
        // Closes the record on each way out of the loop body, including continue, break and
        // return.
        struct Close {
            BackRecord r;
            ~Close() { BackRecClose(r, 0); }
        } close{record};
        if (UrlIsPlaceholder(record)) {
            // With room for three and the records card, divider, card, card, mode 0 lists three
            // cards and modes 1 to 3 list one. In those modes `first` must therefore stand past
            // the divider, or the page gets no rows.
            if (state->options.paging == 0) continue;
            if (state->options.paging >= 1 && state->options.paging <= 3) break;  // the next tab starts a page
            UtilRaiseError(1, "Unknown tab paging mode of a Web addresses section.");
            return FALSE;
        }
        const int row = AddrListViewAddRow(list, record);
        // The card that holds the book's focus is selected again as soon as its row exists, and
        // the keyboard focus goes to the list.
        if (row >= 0 && current && PumpSameEntry(current, (uintptr_t)record) && AddrListSelectRecord(list, record))
            SetFocus(list->report->GetSafeHwnd());
        --rowsLeft;
    }
    // A page without rows shows no list, except a section with no card: its empty list stands on
    // its first page, where the new-entry row takes the first card.
    if (list->report && (list->report->DataRowCount() > 0 || (page == 0 && ListsNothing(table, state->sortIndex)))) {
        AddrListViewFitColumns(list);
        AddrListViewShow(list);
    } else {
        // A page without a list is a valid result, so this still returns TRUE.
        AddrListViewRelease(list);
    }
    return TRUE;
}

// Works on the list as it stands and does not create one: without a list it returns FALSE.
BOOL UrlListSelect(UrlSectionState* state, BackRecord record) {
    auto* list = (AddrListView*)state->listView;
    if (!list || !AddrListSelectRecord(list, record)) return FALSE;
    if (list->report) SetFocus(list->report->GetSafeHwnd());
    return TRUE;
}

int UrlListColumnMenu(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (SectionItemsRequest*)msg->lParam;
    // A request meant for another section, or one without a submenu or position to fill, is passed
    // on untouched.
    if (!request || request->section != section || !request->submenu || !request->position) return PUMP_CONTINUE;
    UrlSectionState* state = UrlGetState(section);
    if (!state) return PUMP_CONTINUE;
    try {
        AddrListView* list = UrlSetupListColumns(msg->window, state);
        if (!list) return PUMP_FAIL;
        if (!AddrListViewBuildMenu(list, request->submenu, request->position, request->text ? request->text : "",
                                   kColumnMenuCommand))
            return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlListDefaultChoices(PumpMsg* msg, uintptr_t* data) {
    UrlSectionState* state = UrlGetState(Own(data));
    if (!state) return PUMP_CONTINUE;
    try {
        AddrListView* list = UrlSetupListColumns(msg->window, state);
        if (!list) return PUMP_FAIL;
        for (int i = 0; i < 3; ++i) {
            AddrListViewHeader header;
            // Names and captions alternate: set 2 has its name at 55070 + 4 = 55074 and its
            // caption at 55075.
            header.name = MustLoad(IDS_URL_LIST_VIEW_FIRST + 2 * i);
            const std::string caption = MustLoad(IDS_URL_LIST_VIEW_FIRST + 2 * i + 1);
            // A set is looked up by its name, and one found is left as it is, so running this
            // again does not overwrite it.
            if (AddrListViewReadViewHeader(list, &header)) continue;  // the book has it already
            if (!AddrListViewCreateView(list, header.name.c_str(), caption.c_str(), kColumnSets[i].columns,
                                        kColumnSets[i].count))
                return PUMP_FAIL;
        }
        // Success ends in PUMP_CONTINUE too, not in PUMP_HANDLED as in the column menu.
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
