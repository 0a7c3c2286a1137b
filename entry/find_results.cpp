// Find's result list: one row per entry found, each owning a FindResult and a reference to its
// entry; its columns and icons, the status line, going to a row's entry and sorting by a column.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry_handlers.h"
#include "find_private.h"
#include "find_res.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

// Turns the hits of a search into list-view rows and keeps rows, records and entry references in
// step. A hit enters through FindAddResult, which looks it up in g_listed, has FindDescribeHit
// work out its texts, and stores a FindResult in the row's lParam. From then on the row owns
// record and reference, and FreeRow gives both back, so it has to run before a row is deleted.
// Sorting moves the records between rows and frees none. The picture indexes in g_images hold for
// one dialog's image list and are dropped with it.
const int kColumnWidths[] = {20, 352, 88};
const UINT kColumnTitles[] = {IDS_FIND_COLUMN_SECTION, IDS_FIND_COLUMN_TEXT, IDS_FIND_COLUMN_DATE};
const int kColumns = 3;

FindInstance* g_instances = nullptr;

// A missing string raises error 41; if that call returns, the result is an empty text, since the
// buffer starts out empty.
std::string LoadText(UINT id) {
    char text[512] = "";
    if (!LoadStringA(UtilGetResourceModule(), id, text, sizeof text)) UtilRaiseError(41, id);
    return text;
}

std::string FormatListDate(const TesDateTime& date) {
    char text[51] = "";
    UtilFormatDate(&date, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    return text;
}

// The entries the list holds, by table and stored id: a hit already listed is found without
// walking the rows, which Find all over a large book would do for every hit.
using EntryKey = std::pair<BackTable, long>;
// Has to match the rows: FindAddResult inserts a key once the row exists, FreeRow erases it. A key
// left behind would make a later hit on that entry look listed when no row shows it.
std::set<EntryKey> g_listed;

// Reads the record, so the entry must still be open when this is called.
EntryKey KeyOf(BackRecord entry) { return {BackRecGetTable(entry), BackRecGetId(entry)}; }

// The section's one-line description of an entry (the entry-text request's kind 2), as long
// as a result row shows; false when the section failed to give it.
bool SectionDescription(HWND book, SectionInstance* section, INT_PTR entry, std::string* out) {
    // Room for 128 characters and the terminating zero.
    char text[129] = "";
    EntryTextRequest request = {};
    request.view = (EntrySectionView*)section;
    request.record = entry;
    request.text = text;
    request.size = (int)sizeof text;
    request.format = 2;
    // On failure out stays as the caller passed it.
    if (!PumpRaiseEventEvent(book, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr)) return false;
    *out = text;
    return true;
}

// The kind's small bitmap: the class names it in one of two slots, depending on the kind.
HBITMAP LoadKindBitmap(const SectionClass* kind) {
    if (!kind) return nullptr;
    // An id of 0 means an empty slot; the first slot whose bitmap loads wins. The caller owns the
    // bitmap and deletes it.
    for (UINT id : {kind->resourceId, kind->secondStringId}) {
        if (!id) continue;
        if (HBITMAP bitmap = UtilLoadBitmap(kind->resourceModule, id, 0)) return bitmap;
    }
    return nullptr;
}

// The picture with its background (the colour of its top-left pixel) on the button-highlight
// colour, as a 16 x 16 device-dependent bitmap for the image list.
HBITMAP OnHighlight(HBITMAP source) {
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a 1 x 1 monochrome bitmap
    // and a bitmap compatible with it would have no colours.
    HBITMAP result = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    if (!from || !to || !result) {
        if (from) DeleteDC(from);
        if (to) DeleteDC(to);
        if (result) DeleteObject(result);
        return nullptr;
    }
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, result);
    // Each pixel of exactly this colour is replaced, inside the picture as well as around it.
    const COLORREF key = GetPixel(from, 0, 0);
    const COLORREF back = GetSysColor(COLOR_BTNHIGHLIGHT);
    BITMAP info = {};
    GetObjectA(source, sizeof info, &info);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A source smaller than 16 x 16 is padded: in a 12 x 12 one, x = 13 lies outside,
            // takes the key colour and so becomes background. A larger source is cut to its
            // top-left 16 x 16 pixels.
            COLORREF c = x < info.bmWidth && y < info.bmHeight ? GetPixel(from, x, y) : key;
            SetPixel(to, x, y, c == key ? back : c);
        }
    // Both bitmaps must leave their contexts before these are deleted; the caller then hands the
    // result to the image list, which needs a bitmap that is not selected anywhere.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return result;
}

// The image of a kind in the dialog's image list, added once; -1 for a kind without picture.
std::map<const SectionClass*, int> g_images;

int KindImage(FindInstance* instance, const SectionClass* kind) {
    if (!instance || !instance->images) return -1;
    auto found = g_images.find(kind);
    if (found != g_images.end()) return found->second;
    int index = -1;
    if (HBITMAP picture = LoadKindBitmap(kind)) {
        if (HBITMAP shown = OnHighlight(picture)) {
            // The image list copies the pixels, so both bitmaps can be deleted right after.
            index = ImageList_Add(instance->images, shown, nullptr);
            DeleteObject(shown);
        }
        DeleteObject(picture);
    }
    // A -1 is remembered too, so a kind without a picture is not loaded again for each of its
    // hits.
    g_images[kind] = index;
    return index;
}

// Frees what a row owns but leaves the row itself in the list; the callers delete it afterwards.
void FreeRow(HWND list, int row) {
    FindResult* result = FindRowResult(list, row);
    if (!result) return;
    if (FindUsable(result->entry)) {
        // The key is read from the record, so this has to come before the reference is closed.
        g_listed.erase(KeyOf(result->entry));
        BackRecClose(result->entry, 0);
    }
    delete result;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // Clears the row's pointer, so that a later FindRowResult gives none instead of the deleted
    // record.
    item.lParam = 0;
    SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&item);
}

int RowCount(HWND list) { return (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }

// A row's text of a column, whole.
std::string RowText(HWND list, int row, int column) {
    std::vector<char> buffer(256);
    for (;;) {
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = (int)buffer.size();
        const int length = (int)SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
        // A length that fills the buffer may mean a cut text, so it is read again with twice the
        // room: with 256 bytes, 254 characters are accepted, while 255 lead to another read with
        // 512.
        if (length < (int)buffer.size() - 1) return std::string(buffer.data(), (size_t)length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

// ---- Instances

FindInstance* FindInstanceAlloc(void) {
    auto* instance = (FindInstance*)EntryListAdd(&g_instances, sizeof(FindInstance), 0);
    return instance;
}

FindInstance* FindInstanceLookup(void) {
    return (FindInstance*)EntryListFind(g_instances, (uintptr_t)GetCurrentThread());
}

// Compares addresses only and does not read through the argument, so the pointer may belong to a
// record already freed.
bool FindInstanceIsLive(const FindInstance* instance) {
    for (FindInstance* walk = g_instances; walk; walk = walk->next)
        if (walk == instance) return true;
    return false;
}

void FindInstanceFree(FindInstance* instance) {
    if (!instance) return;
    // The remembered indexes belong to this dialog's image list and would point at wrong or absent
    // pictures in the next one.
    g_images.clear();
    EntryListRemove(&g_instances, instance);
}

// ---- The list

BOOL FindSetUpResultList(HWND dialog, FindInstance* instance) {
    HWND list = GetDlgItem(dialog, FIND_RESULTS);
    if (!list) return UtilRaiseError(1, "FindSetUpResultList: no result list"), FALSE;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE,
                 LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    // The new image list starts empty, so indexes from an earlier one must not be reused.
    g_images.clear();
    // Device-dependent, like the bitmaps OnHighlight makes; it starts with no images and grows by
    // 30 at a time.
    instance->images = ImageList_Create(16, 16, ILC_COLORDDB, 0, 30);
    if (!instance->images) return UtilRaiseError(5, "ImageList_Create"), FALSE;
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)instance->images);
    for (int column = 0; column < kColumns; ++column) {
        char title[325] = "";
        if (!LoadStringA(UtilGetResourceModule(), kColumnTitles[column], title, sizeof title)) {
            UtilRaiseError(41, kColumnTitles[column]);
            return FALSE;
        }
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        col.pszText = title;
        col.cx = kColumnWidths[column];
        col.iSubItem = column;
        if (SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)column, (LPARAM)&col) < 0)
            return UtilRaiseError(5, "LVM_INSERTCOLUMN"), FALSE;
    }
    return TRUE;
}

// Gives none for a row that does not exist and for one whose record FreeRow has already taken.
FindResult* FindRowResult(HWND list, int row) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item)) return nullptr;
    return (FindResult*)item.lParam;
}

void FindClearResults(HWND dialog) {
    HWND list = GetDlgItem(dialog, FIND_RESULTS);
    if (list) {
        // The records go first: once the rows are deleted, their pointers can no longer be read
        // from the list.
        for (int row = RowCount(list) - 1; row >= 0; --row) FreeRow(list, row);
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    }
    g_listed.clear();
    SetDlgItemTextA(dialog, FIND_STATUS, "");
}

void FindDropResultsOfTable(HWND dialog, BackTable table) {
    HWND list = GetDlgItem(dialog, FIND_RESULTS);
    if (!list) return;
    // Runs from the bottom up, because a deletion moves the rows below it up by one. With rows 0
    // to 4, deleting row 3 turns row 4 into row 3, which has been looked at already; counting
    // upwards would skip a row.
    for (int row = RowCount(list) - 1; row >= 0; --row) {
        FindResult* result = FindRowResult(list, row);
        // A row is kept only if it has a usable entry in another table; one without a record or
        // usable entry goes whatever the table.
        if (table && result && FindUsable(result->entry) && BackRecGetTable(result->entry) != table) continue;
        FreeRow(list, row);
        SendMessageA(list, LVM_DELETEITEM, (WPARAM)row, 0);
    }
    FindUpdateStatus(dialog);
    FindUpdateGoTo(dialog);
}

void FindUpdateStatus(HWND dialog) {
    HWND list = GetDlgItem(dialog, FIND_RESULTS);
    const int rows = list ? RowCount(list) : 0;
    SetDlgItemTextA(dialog, FIND_STATUS, FindStatusText(LoadText(IDS_FIND_STATUS), rows).c_str());
}

void FindUpdateGoTo(HWND dialog) {
    HWND list = GetDlgItem(dialog, FIND_RESULTS);
    // The search starts before the first row and gives -1 when no row is selected.
    const bool selected = list && SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) >= 0;
    EnableWindow(GetDlgItem(dialog, FIND_GO_TO), selected);
}

BOOL FindGoToResult(HWND dialog) {
    HWND list = GetDlgItem(dialog, FIND_RESULTS);
    const int row = list ? (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) : -1;
    FindResult* result = row >= 0 ? FindRowResult(list, row) : nullptr;
    // With nothing selected there is nothing to do, which counts as success.
    if (!result || !FindUsable(result->entry)) return TRUE;
    HWND book = GetWindow(dialog, GW_OWNER);
    // The row keeps only the entry, so its section view is looked up at each use.
    auto* section = (SectionInstance*)EntryFindSectionView(book, result->entry);
    if (!section) return UtilRaiseError(1, "FindGoToResult: the entry's section is gone"), FALSE;
    BookShowEntryRecord show = {(uintptr_t)section, (uintptr_t)result->entry, 0};
    if (!PumpRaiseEventEvent(book, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr)) return FALSE;
    BookSelectEntry(book, result->entry);
    // Showing the entry can bring the book to the front; the dialog is put back before it.
    SetForegroundWindow(dialog);
    return TRUE;
}

// Takes over the caller's reference in every case: it ends up with the new row or is closed on the
// way out. The caller must not close the entry afterwards, whatever the result.
BOOL FindAddResult(HWND dialog, const char* text, INT_PTR entry) {
    bool owned = true;
    // Closes the entry on each early return and when an exception passes through, as long as owned
    // is still true.
    struct Release {
        INT_PTR entry;
        bool& owned;
        ~Release() {
            if (owned && FindUsable(entry)) BackRecClose(entry, 0);
        }
    } release{entry, owned};
    HWND list = dialog ? GetDlgItem(dialog, FIND_RESULTS) : nullptr;
    if (!list || !FindUsable(entry)) return UtilRaiseError(1, "FindAddResult: no result list"), FALSE;
    FindInstance* instance = FindInstanceLookup();
    // Another dialog's record has the wrong image list and options; without an instance the row is
    // added with no picture of its own.
    if (instance && instance->dialog != dialog) instance = nullptr;
    const FindRequest* request = FindWalkingRequest();
    if (!request && instance) request = &instance->request;
    // Without any request the hit is treated as one of Find.
    const bool inFind = !request || request->state != FIND_STATE_FIND_ALL;

    // With a new list, each hit of Find replaces the one before it. This has to precede the row
    // count and the duplicate test, which would otherwise see the old rows.
    if (inFind && request && request->newList) FindClearResults(dialog);
    const int rows = RowCount(list);
    // An entry already listed is a success without a second row; its extra reference is closed by
    // the guard, and FindTakeHit still waits at it in Find.
    if (g_listed.count(KeyOf(entry))) return TRUE;

    HWND book = GetWindow(dialog, GW_OWNER);
    auto* section = (SectionInstance*)EntryFindSectionView(book, entry);
    std::string sectionName;
    // The table's type serves when no section view is found; otherwise the section's own type
    // replaces it.
    DWORD type = BackRecGetTableType(entry);
    const SectionClass* kind = nullptr;
    if (section) {
        type = section->type;
        kind = section->sectionClass;
        // The name the user reads on the section's tab, kept in its head instance's row.
        const char* name = EntrySectionDisplayName(section);
        sectionName = name ? name : "";
    }
    TesDateTime today = {};
    UtilGetNow(&today);
    FindHitTexts texts = FindDescribeHit(type, entry, text, today, FormatListDate, LoadText(IDS_FIND_NO_DATE));
    // A call reads as its description (names, company, time), not as the one field that matched.
    if (type == SECTION_TYPE_CALLS && section) {
        std::string described;
        if (!SectionDescription(book, section, entry, &described)) return FALSE;
        if (!described.empty()) texts.keyText = texts.shownText = described;
    }
    auto* result = new FindResult();
    result->entry = entry;
    // The parts are joined without separators: a label "Task", a section "Home" and a key "Milk"
    // give "TaskHomeMilk". Sorting column 0 thus goes by kind first, although the column shows
    // only the section name.
    result->sortText = (texts.kindLabel ? LoadText(texts.kindLabel) : std::string()) + sectionName + texts.keyText;
    result->keyText = texts.keyText;
    result->when = texts.when;

    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = rows;
    item.pszText = (char*)sectionName.c_str();
    item.lParam = (LPARAM)result;
    item.iImage = KindImage(instance, kind);
    // The first row is selected at once, so Go To has a target without a click.
    if (rows == 0) {
        item.mask |= LVIF_STATE;
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    }
    const int row = (int)SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    if (row < 0) {
        // No row took the record, so it is deleted here, while the guard closes the entry.
        delete result;
        return UtilRaiseError(5, "LVM_INSERTITEM"), FALSE;
    }
    owned = false;  // the row holds the entry now
    g_listed.insert(KeyOf(entry));
    const std::string shown = FindFlattenLines(texts.shownText);
    LVITEMA sub = {};
    sub.iSubItem = 1;
    sub.pszText = (char*)shown.c_str();
    SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)row, (LPARAM)&sub);
    sub.iSubItem = 2;
    sub.pszText = (char*)texts.dateText.c_str();
    SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)row, (LPARAM)&sub);
    FindUpdateStatus(dialog);
    // Find all leaves the button and the book's selection alone, as it does not stop at its hits.
    if (inFind) {
        FindUpdateGoTo(dialog);
        BookSelectEntry(book, entry);
    }
    return TRUE;
}

// ---- Sorting

int FindCompareResults(const FindResult* a, const FindResult* b, int column) {
    // A missing record sorts before an existing one, and two missing ones are equal.
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    switch (column) {
    case 0:
    case 1: {
        const std::string& left = column == 0 ? a->sortText : a->keyText;
        const std::string& right = column == 0 ? b->sortText : b->keyText;
        // Follows the user's locale rather than byte values. A failed comparison returns 0, which
        // is neither of the two constants below and so counts as equal.
        const int c = CompareStringA(LOCALE_USER_DEFAULT, 0, left.c_str(), (int)left.size(), right.c_str(),
                                     (int)right.size());
        return c == CSTR_LESS_THAN ? -1 : c == CSTR_GREATER_THAN ? 1 : 0;
    }
    case 2: return UtilCompareDateTimes(&a->when, &b->when);
    default: return 0;
    }
}

BOOL FindSortResultList(HWND list, int column, int first, int last) {
    HWND header = (HWND)SendMessageA(list, LVM_GETHEADER, 0, 0);
    const int columns = header ? (int)SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : kColumns;
    if (column < 0 || column >= columns) return TRUE;
    const int count = RowCount(list);
    // A last of -1 or past the end means the final row: with 10 rows it becomes 9. In an empty
    // list it becomes -1, and the test below returns with nothing done.
    if (last < 0 || last >= count) last = count - 1;
    if (first < 0) first = 0;
    if (first >= last) return TRUE;
    // Every row of the range taken out whole (texts of any length, picture, state and record),
    // ordered by the records' keys with a stable merge sort, whose depth does not grow with rows of
    // equal keys, and written back.
    struct Row {
        std::vector<std::string> texts;
        LVITEMA item;
    };
    std::vector<Row> rows((size_t)(last - first + 1));
    for (int r = first; r <= last; ++r) {
        Row& row = rows[(size_t)(r - first)];
        row.item = LVITEMA();
        row.item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
        row.item.iItem = r;
        // Asks for every state bit, so that selection and focus travel with their row.
        row.item.stateMask = (UINT)-1;
        SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&row.item);
        for (int c = 0; c < columns; ++c) row.texts.push_back(RowText(list, r, c));
    }
    // A column beyond the three built here has no key in the record and is compared by the text it
    // shows.
    const bool byText = column >= kColumns;
    // Equal keys keep their present order: after a sort by text, a sort by date leaves entries of
    // the same date in text order.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (byText)
            return CompareStringA(LOCALE_USER_DEFAULT, 0, a.texts[(size_t)column].c_str(), -1,
                                  b.texts[(size_t)column].c_str(), -1) == CSTR_LESS_THAN;
        return FindCompareResults((const FindResult*)a.item.lParam, (const FindResult*)b.item.lParam, column) < 0;
    });
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int r = first; r <= last; ++r) {
        Row& row = rows[(size_t)(r - first)];
        row.item.iItem = r;
        row.item.iSubItem = 0;
        row.item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
        // Moves the record pointer to its new row. Until the loop ends a record can stand in two
        // rows at once, so no row may be freed in between. The keys in g_listed name entries, not
        // rows, and stay valid.
        SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&row.item);
        for (int c = 0; c < columns; ++c) {
            LVITEMA sub = {};
            sub.iSubItem = c;
            sub.pszText = (char*)row.texts[(size_t)c].c_str();
            SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)r, (LPARAM)&sub);
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return TRUE;
}
