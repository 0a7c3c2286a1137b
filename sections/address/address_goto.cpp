// Go To and type-ahead in the Address section: the Go To dialog's name list with one row per
// contact of the sort index, and going to the contact of a chosen row or of a typed text,
// found under its letter tab in the sort index.
#include "address.h"
#include "address_handlers.h"
#include "address_private.h"

#include <commctrl.h>
#include <string.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "framework/section_instance.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_controls.h"

using namespace addr;

namespace {

const UINT IDS_EMPTY_CATEGORY = 1511;
const UINT IDS_NO_NAME = 6929;
const UINT IDS_EMAIL_SORT = 40435;
const UINT IDS_ROW_FIRST_NAME = 18013, IDS_ROW_OTHERS = 18019;
const int kTurnMode = 8200;
const UINT_PTR kNamesSubclass = 0x4e4c;

// The handlers' data block carries its section in the first slot.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }
// Opening a record gives 0 when there is none and -1 when it failed; neither is a record to read
// or close.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// The loaded string is a LocalAlloc block, so it is copied and released here. A missing string
// becomes an empty one, which callers treat as having no text.
std::string Load(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

std::string Field(BackRecord r, int field) {
    const char* text = (const char*)BackFieldGet(r, field, nullptr);
    return text ? text : "";
}

// A key at a position: its index item without the leading letter, cut at the first tab.
std::string KeyAt(BackRecord r, int index, long position) {
    // An item "SSmith", a tab and more text gives "Smith". An item of the leading letter alone
    // gives an empty key.
    const char* item = BackFieldGetItem(r, index, position);
    if (!item || !item[0]) return "";
    std::string key = item + 1;
    const size_t tab = key.find('\t');
    if (tab != std::string::npos) key.resize(tab);
    return key;
}

// The name the view shows for an index, with its fallbacks while empty.
std::string ShownName(BackRecord r, int index) {
    std::vector<int> order;
    switch (index) {
    case ADDR_F_FIRST_NAME_INDEX: order = {ADDR_F_FIRST_NAME, ADDR_F_LAST_NAME, ADDR_F_SORT_COMPANY}; break;
    case ADDR_F_COMPANY_INDEX: order = {ADDR_F_SORT_COMPANY, ADDR_F_LAST_NAME, ADDR_F_FIRST_NAME}; break;
    default: order = {ADDR_F_LAST_NAME, ADDR_F_FIRST_NAME, ADDR_F_SORT_COMPANY}; break;
    }
    // The first field with text wins: under the last name order a contact with only a first name
    // "Ann" is shown, and so compared, as "Ann".
    for (int field : order) {
        std::string text = Field(r, field);
        if (!text.empty()) return text;
    }
    return "";
}

// The text a record is compared by under an index at a position.
std::string ComparedText(BackRecord r, int index, long position) {
    // A tab record keeps its text in the field numbered like the index. For a contact the position
    // matters as well, because KeyAt reads the item found at that very place in the index.
    if (AddrIsTabRecord(r)) return Field(r, index);
    switch (index) {
    case ADDR_F_COMPANY_INDEX:
    case ADDR_F_CATEGORY_INDEX:
    case ADDR_F_EMAIL_INDEX:
    case ADDR_F_SPARE_INDEX: return KeyAt(r, index, position);
    default: return ShownName(r, index);
    }
}

}  // namespace

// Finds the letter tab of the text, seeks the first contact at or after it, then walks the index
// for one that begins with the text. Without such a contact the first one is the answer. The
// returned record is open and the caller must close it; 0 means none, and failures to open a
// record also end as 0.
BackRecord AddrFindByTypedText(HWND, SectionInstance* section, const char* typed, int index, long* positionOut) {
    AddrViewState* view = AddrGetViewState(section);
    if (!view || !typed) return 0;
    if (!AddrCurrentTabList(view)) return 0;
    std::string text = typed;
    // Under the category order, the text shown for an empty category stands for it.
    if (index == ADDR_F_CATEGORY_INDEX && lstrcmpiA(text.c_str(), Load(IDS_EMPTY_CATEGORY).c_str()) == 0) text.clear();
    AddrTabNode* tab = AddrFindTab(view, text.c_str(), FALSE);
    if (!tab) return 0;
    const std::string tabText = tab->text;
    BackTable table = section->sectionTable;
    long position = 0;
    BackRecord found = BackRecSeek(table, index, tabText.c_str(), 2, &position);
    if (found == -1) return 0;
    // The letter's own tab record comes first under its text: the first contact after it.
    while (found > 0 && AddrIsTabRecord(found)) {
        // The position moves together with the record, since the walk below starts from it and it
        // is reported as the place of the first contact.
        BackRecClose(found, 0);
        found = BackRecOpenAt(table, index, ++position);
        if (found == -1) return 0;
    }
    // Holds the fallback contact during the walk. Release hands it to the caller; on the other
    // ways out it stays with this object.
    RecordRef first(found > 0 ? found : 0);
    if (positionOut) *positionOut = position;
    const long count = BackIndexGetCount(table, index);
    // The walk starts at that contact: it may be the one the text begins.
    for (long at = position; at <= count; ++at) {
        BackRecord r = BackRecOpenAt(table, index, at);
        if (r == -1) return 0;
        if (!r) break;
        // The first pass opens the fallback contact a second time under its own reference, so
        // either one can be released to the caller independently of the other.
        RecordRef record(r);
        const std::string compared = ComparedText(r, index, at);
        AddrTabNode* its = AddrFindTab(view, compared.c_str(), FALSE);
        if (!its) {
            // A text that belongs to no tab is answered as not found, so the error left by the
            // lookup must not stay pending.
            UtilClearError();
            return 0;
        }
        // Reaching another tab means that no contact under the typed letter begins with the text.
        // An empty text has nothing to compare and takes the first contact at once.
        if (its != tab || text.empty()) {
            if (positionOut) *positionOut = position;
            return first.Release();
        }
        // The index is sorted, so the walk can stop at the first contact beyond the text. With
        // "Sanders" and "Smith", typing "Sm" passes Sanders and returns Smith; typing "Sk" passes
        // Sanders, finds Smith already beyond it and returns Sanders, the first contact.
        const int order = BackFileCompareTextPrefix(compared.c_str(), text.c_str());
        if (order == 0) {
            if (positionOut) *positionOut = at;
            return record.Release();
        }
        if (order > 0) {
            if (positionOut) *positionOut = position;
            return first.Release();
        }
    }
    return first.Release();
}

// ---- the Go To dialog's name list (5486) and going (5487)

namespace {

// Links list rows to index positions, which differ because tab records take positions but no rows.
// AddrOnJumpSetup allocates it, Provide reads it for as long as the list asks, and NamesHost
// deletes it.
struct NameRows {
    SectionInstance* section;
    int index;
    std::vector<long> positions;  // the index position of each row
};

// The part the list is ordered by comes first, so that the rows read in index order; the second
// part tells apart contacts with the same key.
std::string RowText(const NameRows* rows, BackRecord r, long position) {
    std::string first, second;
    const std::string none = Load(IDS_NO_NAME);
    switch (rows->index) {
    case ADDR_F_FIRST_NAME_INDEX:
        first = Field(r, ADDR_F_FIRST_NAME);
        second = Field(r, ADDR_F_LAST_NAME);
        if (second.empty()) second = Field(r, ADDR_F_SORT_COMPANY);
        break;
    case ADDR_F_LAST_NAME_INDEX:
        first = Field(r, ADDR_F_LAST_NAME);
        second = Field(r, ADDR_F_FIRST_NAME);
        if (second.empty()) second = Field(r, ADDR_F_SORT_COMPANY);
        break;
    default: {
        first = KeyAt(r, rows->index, position);
        // The second part falls back from last name to first name, for the e-mail order also to
        // the company, and finally to a fixed text from the resources.
        second = Field(r, ADDR_F_LAST_NAME);
        if (second.empty()) second = Field(r, ADDR_F_FIRST_NAME);
        if (second.empty() && rows->index == ADDR_F_EMAIL_INDEX) second = Field(r, ADDR_F_SORT_COMPANY);
        if (second.empty()) second = rows->index == ADDR_F_CATEGORY_INDEX ? Load(IDS_EMPTY_CATEGORY) : none;
        break;
    }
    }
    // A lone part is shown without the separator of the row format.
    if (first.empty() || second.empty()) return first.empty() ? second : first;
    const std::string format = Load(rows->index == ADDR_F_FIRST_NAME_INDEX ? IDS_ROW_FIRST_NAME : IDS_ROW_OTHERS);
    char text[600];
    UtilFormat(text, sizeof text, format.empty() ? "%s, %s" : format.c_str(), first.c_str(), second.c_str());
    return text;
}

// Answers the list control's requests: kind 16 writes the text of one row, kind 15 returns the row
// for a typed text or -1. Rows are read from the table on demand, so only positions are kept in
// memory.
LRESULT Provide(int kind, UtilListRequest* req, void* ctx) {
    auto* rows = (NameRows*)ctx;
    BackTable table = rows->section->sectionTable;
    try {
        switch (kind) {
        case 1:
        case 2:
        case 5: return 1;
        case 16: {
            if (req->row < 0 || req->row >= (int)rows->positions.size() || !req->text || req->size <= 0) return 0;
            const long position = rows->positions[(size_t)req->row];
            BackRecord r = BackRecOpenAt(table, rows->index, position);
            if (!Usable(r)) return 0;
            lstrcpynA(req->text, RowText(rows, r, position).c_str(), req->size);
            BackRecClose(r, 0);
            return 1;
        }
        case 15: {
            if (!req->text) return -1;
            long position = 0;
            BackRecord r = AddrFindByTypedText(nullptr, rows->section, req->text, rows->index, &position);
            if (!Usable(r)) return -1;
            BackRecClose(r, 0);
            // Positions ascend, so the first one not below the found position is its row: with
            // positions 2, 3 and 5, a contact at 3 is row 1.
            for (size_t i = 0; i < rows->positions.size(); ++i)
                if (rows->positions[i] >= position) return (LRESULT)i;
            return -1;
        }
        default: return 0;
        }
    } catch (CTesException*) {
        // Exceptions end here instead of passing through the list control's code that made the
        // call; the answer is the same as for nothing found.
        return kind == 15 ? -1 : 0;
    }
}

// Ties the life of the rows to the host window. It changes no message and only deletes the rows on
// WM_NCDESTROY, the last message a window gets.
LRESULT CALLBACK NamesHost(HWND host, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(host, NamesHost, kNamesSubclass);
        delete (NameRows*)data;
    }
    return DefSubclassProc(host, message, wParam, lParam);
}

// The index positions of the contacts (tab records left out), first to last.
std::vector<long> ContactPositions(BackTable table, int index) {
    std::vector<long> positions;
    const long count = BackIndexGetCount(table, index);
    // Index positions count from 1, so the last one equals the count. A position without a record
    // is skipped, but a failed open raises an error rather than giving a shortened list.
    for (long position = 1; position <= count; ++position) {
        BackRecord r = BackRecOpenAt(table, index, position);
        if (r == -1) UtilRaiseError(1, "BackRecOpenAt");
        if (!r) continue;
        // Asked before the record is closed, as the handle must not be used afterwards.
        const bool tab = AddrIsTabRecord(r);
        BackRecClose(r, 0);
        if (!tab) positions.push_back(position);
    }
    return positions;
}

// The Go To dialog's label names what its list is ordered by: the sort order's field label,
// "E-mail" for the e-mail order, the custom field's label for the custom order.
std::string GoToLabel(AddrViewState* view) {
    // Label positions for sort orders 0 to 3. In kLabelRows of address_formats.cpp the same
    // numbers belong to last name, first name, company and categories.
    static const int kSortFieldLabel[] = {3, 1, 8, 5};
    const int order = view->options.sortOrder;
    std::string label;
    if (order >= 0 && order < 4) {
        const char* field = AddrLabelNth(view->fieldLabels, kSortFieldLabel[order]);
        label = StripMnemonics(field ? field : "");
    }
    else if (order == 4) label = StripMnemonics(Load(IDS_EMAIL_SORT));
    else label = AddrCustomSortLabelText(view);
    // No colon is added to an empty label, so SetGoToLabel can recognise it and leave the dialog's
    // text alone.
    return label.empty() ? label : label + ":";
}

void SetGoToLabel(HWND focus, AddrViewState* view) {
    HWND dialog = focus ? GetAncestor(focus, GA_ROOT) : nullptr;
    const std::string label = GoToLabel(view);
    if (dialog && !label.empty()) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, label.c_str());
}

BOOL TurnToContact(HWND window, SectionInstance* section, AddrViewState* view, BackRecord record) {
    const int page = AddrEntryPage(view, record);
    // A negative page means the contact has no page to turn to. The last argument of the turn
    // depends on the parity of the page: 1 for an even page, 0 for an odd one.
    if (page < 0) return FALSE;
    if (!BookTurnTo(window, kTurnMode, section, page, page % 2 == 0 ? 1 : 0)) return FALSE;
    BookSelectEntry(window, record);
    return TRUE;
}

}  // namespace

int AddrOnJumpSetup(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    AddrViewState* view = AddrGetViewState(section);
    auto* request = (GoToSetupRequest*)msg->lParam;
    if (!view || !request || request->section != section || request->kind != 6) return PUMP_CONTINUE;
    HWND list = request->focus;
    HWND host = list ? GetParent(list) : nullptr;
    // The rows are freed through the host window, so without one nothing is allocated and the
    // message passes on.
    if (!host) return PUMP_CONTINUE;
    auto* rows = new NameRows{section, view->sortIndex, {}};
    try {
        rows->positions = ContactPositions(section->sectionTable, view->sortIndex);
        RemoveWindowSubclass(host, NamesHost, kNamesSubclass);
        // Installed before the list is filled: from here on the host deletes the rows, even if
        // filling fails.
        if (!SetWindowSubclass(host, NamesHost, kNamesSubclass, (DWORD_PTR)rows)) UtilRaiseError(1, "SetWindowSubclass");
        if (!UtilListFill(list, (int)rows->positions.size(), 50, 10, Provide, rows)) {
            // An error the list has already reported is kept; a general one is raised only when
            // none is pending.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "UtilListFill");
            return PUMP_FAIL;
        }
        SetGoToLabel(list, view);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// A row of 0 or more is a choice from the list, a negative one means typed text. Requests for
// another section or kind pass on untouched.
int AddrOnJump(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    AddrViewState* view = AddrGetViewState(section);
    auto* jump = (TypeAheadJump*)msg->lParam;
    if (!view || !jump || jump->section != section || jump->kind != 6) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord found = 0;
        if (jump->row >= 0) {
            // The positions are collected again under the current sort index, by the same rule
            // that filled the list, so the row number counts the same way. A row past the end
            // leaves no contact found.
            std::vector<long> positions = ContactPositions(section->sectionTable, view->sortIndex);
            if (jump->row < (int)positions.size())
                found = BackRecOpenAt(section->sectionTable, view->sortIndex, positions[(size_t)jump->row]);
        } else {
            found = AddrFindByTypedText(window, section, jump->text ? jump->text : "", view->sortIndex, nullptr);
        }
        if (found == -1) return PUMP_FAIL;
        // Without a contact the book turns to the section's page 0, and the message continues with
        // its result unset.
        if (!found) return BookTurnTo(window, kTurnMode, section, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        // Takes over the open record, so it is let go on success, on a failed turn and on an
        // exception alike.
        RecordRef record(found);
        if (!TurnToContact(window, section, view, found)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
