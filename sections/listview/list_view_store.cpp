// The list view object's set-up and its named views in "__LISTVIEW": one record per column,
// found by section key, grouped by view name, each view's columns in header order.
#include "list_view.h"

#include "report_list.h"

#include <string.h>

#include <algorithm>

#include "app_data.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

// Asked by AddrListViewWriteView with the column's index just before each record is written; an
// answer of zero makes that write fail. It is shared by all views, and
// AddrListViewUpdateViewHeader does not ask it.
AddrListViewRecordWriteHook g_writeHook = nullptr;

// These numbers address the fields of the stored records, so changing one would make existing
// views read and write the wrong field.
enum Field : int {
    kName = 3,
    kSection = 4,
    kDescription = 5,
    kShowInMenu = 6,
    kOption = 7,
    kColumn = 8,
    kOrder = 9,
    kHeading = 10,
    kSorted = 11,
    kAscending = 12,
    kAlignment = 13,
    kWidthType = 14,
    kWidth = 15,
    kWidthUnits = 16,
};
// The index carries the same number as the section field, and a lookup by it takes the section key
// as its value.
const int kIndex = kSection;
const UINT IDS_DEFAULT_VIEW_NAME = 55001;

// The section's records in index order (by view name, then column order); closed with the guard.
struct SectionRecords {
    // A null list is ambiguous: the section may have no records or the lookup may have failed.
    // Failed() tells them apart by the pending error, so ask it before taking an empty result as
    // an answer.
    BackRecord* list = nullptr;
    int count = 0;
    SectionRecords(BackTable table, DWORD key) {
        const int32_t k = (int32_t)key;
        // The same key as lower and upper bound limits the range to this one section.
        list = BackRecFindRange(table, kIndex, &k, &k, &count);
        // The lookup's -1 result is folded into null, so later code has a single value to test and
        // never indexes through it.
        if (list == (BackRecord*)-1) list = nullptr;
    }
    ~SectionRecords() { BackRecListFree(list); }
    SectionRecords(const SectionRecords&) = delete;
    SectionRecords& operator=(const SectionRecords&) = delete;
    bool Failed() const { return !list && UtilIsErrorPending(); }
};

// Ends the read only if it began. Declare it before a SectionRecords in the same scope: locals are
// destroyed in reverse order, so the list is freed while the read is still open.
class ReadBracket {
public:
    explicit ReadBracket(BackTable table) : m_table(table), m_open(BackTableBeginRead(table) != FALSE) {}
    ~ReadBracket() {
        if (m_open) BackTableEndRead(m_table);
    }
    ReadBracket(const ReadBracket&) = delete;
    ReadBracket& operator=(const ReadBracket&) = delete;
    bool IsOpen() const { return m_open; }

private:
    BackTable m_table;
    bool m_open;
};

// Rolled back unless ended with success.
class WriteBracket {
public:
    explicit WriteBracket(BackTable table) : m_table(table), m_open(BackTableBeginWrite(table) != FALSE) {}
    ~WriteBracket() {
        if (!m_open) return;
        // A destructor must not let an exception out, least of all while another one is unwinding
        // the stack, which would end the program. Whatever the rollback raises is therefore
        // dropped here.
        try {
            BackTableEndWrite(m_table, 0);
        } catch (...) {
        }
    }
    WriteBracket(const WriteBracket&) = delete;
    WriteBracket& operator=(const WriteBracket&) = delete;
    bool IsOpen() const { return m_open; }
    BOOL Commit() {
        // Cleared before the call, so the destructor does not end the same write a second time,
        // even when ending it fails or throws.
        m_open = false;
        return BackTableEndWrite(m_table, 1);
    }

private:
    BackTable m_table;
    bool m_open;
};

std::string Text(BackRecord record, int field) {
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

// Returns false and leaves out untouched when the record lacks the field, which lets callers tell
// a missing value from a stored 0. The bytes are copied out because the field's address need not
// be aligned for a 16-bit read.
bool Short(BackRecord record, int field, int* out) {
    const void* p = BackFieldGet(record, field, nullptr);
    if (!p) return false;
    int16_t value;
    memcpy(&value, p, sizeof value);
    *out = value;
    return true;
}

// Accepts a flag stored in any size: four bytes or more are read as a 32-bit number, anything
// shorter by its first byte alone. A stored 1 therefore comes out as 1 whether it takes one byte
// or four.
bool Flag(BackRecord record, int field, int* out) {
    const void* p = BackFieldGet(record, field, nullptr);
    if (!p) return false;
    const int size = BackFieldGetSize(record, field);
    int32_t value = 0;
    memcpy(&value, p, size >= 4 ? 4 : size > 0 ? (size_t)size : 1);
    *out = size >= 4 ? value : (int)*(const BYTE*)p;
    return true;
}

// A missing description reads as empty, but the other two fields must be there or the read fails.
// The name is left for the caller to fill in.
bool ReadHeader(BackRecord record, AddrListViewHeader* header) {
    header->description = Text(record, kDescription);
    return Flag(record, kShowInMenu, &header->showInMenu) && Short(record, kOption, &header->viewOption);
}

// Only 16 bits are stored, so widths, orders and the like must lie between -32768 and 32767 to
// come back unchanged.
bool SetShort(BackRecord record, int field, int value) {
    const int16_t v = (int16_t)value;
    return BackFieldSet(record, field, &v, 1) != FALSE;
}
bool SetLong(BackRecord record, int field, long value) {
    const int32_t v = (int32_t)value;
    return BackFieldSet(record, field, &v, 1) != FALSE;
}
bool SetText(BackRecord record, int field, const std::string& text) {
    return BackFieldSet(record, field, text.c_str(), -1) != FALSE;
}
// Every column record of a view carries a full copy of its header. Reading one record is therefore
// enough to know the header, while changing it means rewriting all of them.
bool SetHeader(BackRecord record, const AddrListViewHeader& header) {
    return SetText(record, kName, header.name) && SetText(record, kDescription, header.description) &&
           SetLong(record, kShowInMenu, header.showInMenu ? 1 : 0) && SetShort(record, kOption, header.viewOption);
}

// Deletes the section's records of the view inside the caller's write.
bool DeleteRecords(AddrListView* view, const std::string& name) {
    SectionRecords records(view->table, view->sectionKey);
    if (records.Failed()) return false;
    for (int i = 0; i < records.count; ++i) {
        BackRecord record = records.list[i];
        if (Text(record, kName) != name) continue;
        // A record has to be locked before it is deleted; any lock result but 1 stops the whole
        // deletion.
        if (BackRecLock(record) != 1 || !BackRecDelete(record)) return false;
    }
    return true;
}

// Where a column goes in the header order: its header index's place, less the row-number
// column when that stands before it; without an order, its place in the array.
int ColumnOrder(const std::vector<int>* order, size_t position) {
    // With the header order 0, 2, 1, position 0 is header item 1, found at place 2; the numbers'
    // column stands before it, so the answer is 1. Position 1 is item 2 at place 1 and becomes 0.
    // With the order 2, 1, 0 the numbers come last and nothing is taken off.
    if (!order || order->empty()) return (int)position;
    const int headerIndex = (int)position + 1;
    int place = -1, numbers = -1;
    for (size_t i = 0; i < order->size(); ++i) {
        if ((*order)[i] == headerIndex) place = (int)i;
        if ((*order)[i] == 0) numbers = (int)i;
    }
    if (place < 0) return (int)position;
    return numbers >= 0 && numbers < place ? place - 1 : place;
}

// Guards the store calls against a view whose set-up found no table. Raising the error may throw;
// the false is for the case where it returns.
bool Usable(const AddrListView* view) {
    if (view && view->table > 0) return true;
    UtilRaiseError(1, "The book has no list views table.");
    return false;
}

}  // namespace

// The caller owns the result and gives it back through AddrListViewDestroy. Before it can reach
// the store it needs AddrListViewSetup, which finds the table.
AddrListView* AddrListViewInit() { return new AddrListView; }

// A null view is accepted. The book may already be gone by now, so each event is raised only while
// its window still exists.
void AddrListViewDestroy(AddrListView* view) {
    if (view) {
        // Objects of a page still on show outlive the list: they forget it, and its window
        // handlers end.
        if (view->screenObject) {
            view->screenObject->attributes->kindWords[0] = 0;
            // Cleared before the event goes out, so a handler that runs during it finds no screen
            // object on the view.
            view->screenObject = nullptr;
            if (view->book && IsWindow(view->book))
                PumpRaiseEventEvent(view->book, LISTVIEW_MSG_PAGE_END, 0, 0, nullptr, nullptr);
        }
        if (view->menuObject) view->menuObject->attributes->kindWords[0] = 0;
        if (view->book && IsWindow(view->book)) {
            PumpRaiseEventEvent(view->book, LISTVIEW_MSG_COMMANDS_END, 0, 0, nullptr, nullptr);
            PumpRaiseEventEvent(view->book, LISTVIEW_MSG_ITEMS_END, 0, 0, nullptr, nullptr);
        }
        // The rows hold record references; the control goes with its window.
        AddrListViewClearRows(view);
        delete view->report;
    }
    delete view;
}

// Notes the name of the current view but reads none of its columns; that takes
// AddrListViewLoadView. FALSE means the default view's name could not be loaded, by which time the
// other members are already set.
BOOL AddrListViewSetup(AddrListView* view, HWND book, DWORD sectionKey, const char* currentView, const char* hint,
                       int defaultOption) {
    view->book = book;
    view->sectionKey = sectionKey;
    view->current = AddrListViewHeader();
    view->current.name = currentView ? currentView : "";
    view->current.viewOption = defaultOption;
    view->hint = hint ? hint : "";
    view->defaultOption = defaultOption;
    // Without a book or its data the table keeps its former value.
    if (AppData* app = book ? AppGetData(book) : nullptr) view->table = app->ListViewTable;
    char* name = AppLoadString(UtilGetResourceModule(), IDS_DEFAULT_VIEW_NAME);
    if (!name) {
        UtilRaiseError(41, IDS_DEFAULT_VIEW_NAME);
        return FALSE;
    }
    view->defaultViewName = name;
    LocalFree(name);
    return TRUE;
}

// The returned catalogue index is what stored views keep in kColumn. An owner must therefore add
// its columns in the same order every time: one put in the middle would shift the later indexes,
// and stored views would show other columns than they were saved with.
int AddrListViewAddColumn(AddrListView* view, const char* group, const char* label, int kind, int field, int flags,
                          int variant) {
    return AddrListViewAddColumnEx(view, group, label, kind, field, label, flags, variant);
}

int AddrListViewAddColumnEx(AddrListView* view, const char* group, const char* label, int kind, int field,
                            const char* heading, int flags, int variant) {
    AddrListColumnDef def{kind, field, variant, group ? group : "", label ? label : "", heading ? heading : "", flags};
    // Any group that is not null counts here, even an empty string.
    if (group) view->hasGroups = TRUE;
    view->catalogue.push_back(def);
    return (int)view->catalogue.size() - 1;
}

// The index is not checked here. AddrListViewCreateView uses these defaults when it is given no
// columns, and AddrListViewWriteView then refuses an index outside the catalogue.
int AddrListViewAddDefaultColumn(AddrListView* view, int column) {
    view->defaults.push_back(column);
    return (int)view->defaults.size() - 1;
}

void AddrListViewSetCommitCallback(AddrListView* view, AddrListCommitProc proc, void* context) {
    view->commit = proc;
    view->commitContext = context;
}

void AddrListViewSetViewChangedCallback(AddrListView* view, AddrListViewChangedProc proc, void* context) {
    view->viewChanged = proc;
    view->viewContext = context;
}

// The column must have been added first; an index outside the catalogue is ignored without an
// error.
void AddrListViewSetTextCallback(AddrListView* view, int column, AddrListCellTextProc proc) {
    if (column >= 0 && column < (int)view->catalogue.size()) view->catalogue[column].text = proc;
}

// Null columns mean the defaults. A columns pointer with count 0 is a different case: it asks for
// a view with no columns, for which no record is written.
BOOL AddrListViewCreateView(AddrListView* view, const char* name, const char* description, const int* columns,
                            int count) {
    const std::vector<int> chosen = columns ? std::vector<int>(columns, columns + count) : view->defaults;
    std::vector<AddrListViewColumn> made;
    for (int column : chosen) {
        AddrListViewColumn c;
        c.column = column;
        if (column >= 0 && column < (int)view->catalogue.size()) c.heading = view->catalogue[column].heading;
        made.push_back(c);
    }
    AddrListViewHeader header;
    header.name = name ? name : "";
    header.description = description ? description : "";
    header.showInMenu = 1;
    header.viewOption = view->defaultOption;
    return AddrListViewWriteView(view, header, made, nullptr);
}

// Fills display, the sort and current from the stored records. A name without records still
// returns TRUE, with display empty and current as it was, so the result alone does not say that
// the view exists.
BOOL AddrListViewLoadView(AddrListView* view, const char* name) {
    if (!Usable(view)) return FALSE;
    ReadBracket read(view->table);
    if (!read.IsOpen()) return FALSE;
    // Emptied before anything is read: a load that fails later leaves only the columns read so
    // far, not a mixture with the previous view.
    view->display.clear();
    view->sortColumn = -1;
    view->sortOrder = 0;
    SectionRecords records(view->table, view->sectionKey);
    if (records.Failed()) return FALSE;
    const std::string wanted = name ? name : "";
    bool found = false;
    for (int i = 0; i < records.count; ++i) {
        BackRecord record = records.list[i];
        if (Text(record, kName) != wanted) {
            // The index keeps a view's records together, so the first other name after a match
            // ends the view.
            if (found) break;
            continue;
        }
        found = true;
        AddrListViewColumn c;
        // All seven fields are required. A missing one fails the load, and the general error is
        // raised only if the store has not already reported its own.
        if (!Short(record, kColumn, &c.column) || !Short(record, kSorted, &c.sorted) ||
            !Flag(record, kAscending, &c.ascending) || !Short(record, kAlignment, &c.alignment) ||
            !Short(record, kWidthType, &c.widthType) || !Short(record, kWidth, &c.width) ||
            !Short(record, kWidthUnits, &c.widthUnits)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A stored list view lacks a field.");
            return FALSE;
        }
        c.heading = Text(record, kHeading);
        AddrListViewHeader header;
        header.name = wanted;
        if (!ReadHeader(record, &header)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A stored list view lacks a field.");
            return FALSE;
        }
        // Set before unknown columns are skipped, so the header is loaded even if none of the
        // view's columns can be shown.
        view->current = header;
        // A damaged book or one of another version may name a column the owner does not offer.
        if (c.column < 0 || c.column >= (int)view->catalogue.size()) continue;
        // The sort column is a place in display, taken just before the push, so skipped records do
        // not count. Stored columns 4, 99 (not offered) and 2, with 2 sorted descending, give
        // sortColumn 1 and sortOrder 2. If several are marked as sorted, the last one wins.
        if (c.sorted) {
            view->sortOrder = c.ascending ? 1 : 2;
            view->sortColumn = (int)view->display.size();
        }
        view->display.push_back(c);
    }
    view->dirty = FALSE;
    return TRUE;
}

// Replaces the whole view of that name. The sort is taken from the columns' own sorted and
// ascending members, not from view->sortColumn, so callers must put it there first. The view's
// current, display and dirty members are left alone.
BOOL AddrListViewWriteView(AddrListView* view, const AddrListViewHeader& header,
                           const std::vector<AddrListViewColumn>& columns, const std::vector<int>* order) {
    // The empty name stands for the default view, which has no records; this refusal raises no
    // error.
    if (header.name.empty()) return FALSE;
    if (!Usable(view)) return FALSE;
    WriteBracket write(view->table);
    if (!write.IsOpen()) return FALSE;
    // Old and new records in one bracket: a failure rolls back to the view as it was.
    if (!DeleteRecords(view, header.name)) return FALSE;
    for (size_t i = 0; i < columns.size(); ++i) {
        const AddrListViewColumn& c = columns[i];
        // The old records are already deleted at this point, but leaving before Commit rolls that
        // back too.
        if (c.column < 0 || c.column >= (int)view->catalogue.size()) {
            UtilRaiseError(1, "A list view column names no column of its section.");
            return FALSE;
        }
        BackRecord record = BackRecCreate(view->table);
        if (record <= 0) return FALSE;
        const bool set = SetLong(record, kSection, (long)view->sectionKey) && SetHeader(record, header) &&
                         SetShort(record, kColumn, c.column) && SetText(record, kHeading, c.heading) &&
                         SetShort(record, kSorted, c.sorted) && SetLong(record, kAscending, c.ascending ? 1 : 0) &&
                         SetShort(record, kAlignment, c.alignment) && SetShort(record, kWidthType, c.widthType) &&
                         SetShort(record, kWidth, c.width) && SetShort(record, kWidthUnits, c.widthUnits) &&
                         SetShort(record, kOrder, ColumnOrder(order, i));
        // A record the test seam refuses fails as a refused store write does.
        const BOOL written = set && (!g_writeHook || g_writeHook((int)i)) && BackRecWrite(record, 1);
        // Closed before the result is looked at, so a record that failed to write is closed as
        // well.
        BackRecClose(record, 0);
        if (!written) return FALSE;
    }
    // The only way out that keeps the changes; every earlier return lets the bracket undo them.
    return write.Commit();
}

// Deleting a name that has no records also returns TRUE. The view's current member is not touched;
// AddrListViewRemoveView does that.
BOOL AddrListViewDeleteView(AddrListView* view, const char* name) {
    if (!Usable(view)) return FALSE;
    WriteBracket write(view->table);
    if (!write.IsOpen()) return FALSE;
    if (!DeleteRecords(view, name ? name : "")) return FALSE;
    return write.Commit();
}

// One entry per view, made by comparing each record with the last name added. This works only
// because the records come sorted by name. The list is emptied first, so a failure does not leave
// old names behind.
BOOL AddrListViewGetViewNames(AddrListView* view, std::vector<AddrListViewName>* names) {
    names->clear();
    if (!Usable(view)) return FALSE;
    ReadBracket read(view->table);
    if (!read.IsOpen()) return FALSE;
    SectionRecords records(view->table, view->sectionKey);
    if (records.Failed()) return FALSE;
    for (int i = 0; i < records.count; ++i) {
        const std::string name = Text(records.list[i], kName);
        if (!names->empty() && names->back().name == name) continue;
        int show = 0;
        // A missing flag leaves show at 0, which lists the view as hidden instead of failing the
        // whole call.
        Flag(records.list[i], kShowInMenu, &show);
        names->push_back({name, show});
    }
    return TRUE;
}

// The caller puts the wanted name in header->name and gets the rest filled in. FALSE also stands
// for a name that is not stored.
BOOL AddrListViewReadViewHeader(AddrListView* view, AddrListViewHeader* header) {
    if (!Usable(view)) return FALSE;
    ReadBracket read(view->table);
    if (!read.IsOpen()) return FALSE;
    SectionRecords records(view->table, view->sectionKey);
    for (int i = 0; i < records.count; ++i)
        if (Text(records.list[i], kName) == header->name) return ReadHeader(records.list[i], header);
    return FALSE;
}

// Writes the name along with the rest, so this is also how a view is renamed. Whether the new name
// is free is not checked here; callers settle that first, for instance with AddrListViewNameFree.
BOOL AddrListViewUpdateViewHeader(AddrListView* view, const char* oldName, const AddrListViewHeader& header) {
    if (!Usable(view)) return FALSE;
    WriteBracket write(view->table);
    if (!write.IsOpen()) return FALSE;
    SectionRecords records(view->table, view->sectionKey);
    if (records.Failed()) return FALSE;
    // The records were collected before the loop, so a new name, which moves a record within the
    // index, does not disturb the walk.
    for (int i = 0; i < records.count; ++i) {
        BackRecord record = records.list[i];
        if (Text(record, kName) != (oldName ? oldName : "")) continue;
        if (BackRecLock(record) != 1 || !SetHeader(record, header) || !BackRecWrite(record, 1)) return FALSE;
    }
    return write.Commit();
}

// Loads into a scratch view, so the columns and sort of the one on screen stay as they are. The
// scratch needs the catalogue because loading drops columns outside it. A view already stored
// under the new name is replaced.
BOOL AddrListViewCopyView(AddrListView* view, const char* from, const char* to) {
    AddrListView scratch;
    scratch.table = view->table;
    scratch.sectionKey = view->sectionKey;
    scratch.catalogue = view->catalogue;
    if (!AddrListViewLoadView(&scratch, from)) return FALSE;
    AddrListViewHeader header = scratch.current;
    header.name = to ? to : "";
    // No header order is passed: the loaded columns already stand in stored order, so their array
    // places serve.
    return AddrListViewWriteView(view, header, scratch.display, nullptr);
}

// Reads the option from the store each time instead of trusting view->current. A default view, a
// name no longer stored or an error raised by the store all fall back to the default option.
int AddrListViewGetViewOption(AddrListView* view) {
    if (view->current.name.empty()) return view->defaultOption;
    AddrListViewHeader header;
    header.name = view->current.name;
    try {
        if (AddrListViewReadViewHeader(view, &header)) return header.viewOption;
    } catch (CTesException*) {
    }
    return view->defaultOption;
}

// The default view is item 0 and counts toward the limit of LISTVIEW_MENU_ITEMS. The current view
// is listed even if it is hidden from the menu. checked ends as -1 when the current view did not
// make it into the list.
std::vector<std::string> AddrListViewMenuTexts(const std::string& defaultName, const std::vector<AddrListViewName>& names,
                                               const std::string& current, int* checked) {
    std::vector<std::string> texts = {defaultName};
    if (checked) *checked = current.empty() ? 0 : -1;
    for (const AddrListViewName& n : names) {
        if ((int)texts.size() >= LISTVIEW_MENU_ITEMS) break;
        if (!n.showInMenu && n.name != current) continue;
        std::string text;
        for (char c : n.name) {
            text += c;
            // A menu takes a single & as the mark of a shortcut letter, so it is doubled to show:
            // "R&D" becomes "R&&D". AddrListViewNameOfItem turns it back.
            if (c == '&') text += '&';
        }
        if (checked && n.name == current) *checked = (int)texts.size();
        texts.push_back(text);
    }
    return texts;
}

// Each && becomes one & and a lone & stays, so "R&&D" gives "R&D". The default view's text gives
// the empty name, which is how the rest of the code refers to it.
std::string AddrListViewNameOfItem(const std::string& itemText, const std::string& defaultName) {
    std::string name;
    for (size_t i = 0; i < itemText.size(); ++i) {
        name += itemText[i];
        if (itemText[i] == '&' && i + 1 < itemText.size() && itemText[i + 1] == '&') ++i;
    }
    return name == defaultName ? std::string() : name;
}

// The old header is read first because the update writes all of it; otherwise the description,
// menu flag and option would be lost. It also makes an unknown old name fail. The name in memory
// changes only after the store has committed.
BOOL AddrListViewRenameView(AddrListView* view, const char* oldName, const char* newName) {
    AddrListViewHeader header;
    header.name = oldName ? oldName : "";
    if (!AddrListViewReadViewHeader(view, &header)) return FALSE;
    header.name = newName ? newName : "";
    if (!AddrListViewUpdateViewHeader(view, oldName, header)) return FALSE;
    if (view->current.name == (oldName ? oldName : "")) view->current.name = header.name;
    return TRUE;
}

BOOL AddrListViewRemoveView(AddrListView* view, const char* name) {
    if (!AddrListViewDeleteView(view, name)) return FALSE;
    // A removed current view falls back to the default one, but the columns in display stay until
    // the caller loads others.
    if (view->current.name == (name ? name : "")) {
        view->current = AddrListViewHeader();
        view->current.viewOption = view->defaultOption;
    }
    return TRUE;
}

// Returns the hook it replaces so the caller can put it back; null turns the check off.
AddrListViewRecordWriteHook AddrListViewSetRecordWriteHook(AddrListViewRecordWriteHook hook) {
    AddrListViewRecordWriteHook old = g_writeHook;
    g_writeHook = hook;
    return old;
}
