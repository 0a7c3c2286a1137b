// The book's category table "__CATEGORIES": its default rows, the look-ups by name, adding
// the names entries use, and rewriting every entry's "Categories" list when a category is
// renamed or removed.
#include "bookfile.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "categories_private.h"
#include "framework/section_view.h"
#include "exchange/schema/include/schema.h"
#include "refresh.h"
#include "render/settings.h"
#include "settings_hooks.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const char kTableName[] = "__CATEGORIES";
const DWORD kTableType = 0xfefffff6u;
const int kEntryChangedWords = 10;

struct DefaultCategory {
    UINT stringId;
    WORD symbol;
};

const DefaultCategory kDefaults[] = {
    {1529, 73}, {1530, 16}, {1531, 12}, {1532, 13}, {1533, 15}, {1534, 11}, {1535, 65},
    {1536, 14}, {1537, 2},  {1538, 3},  {1539, 21}, {1540, 30}, {1541, 26}, {1542, 28},
};

// Closes a table this module opened, on every path.
struct TableGuard {
    BackTable table;
    ~TableGuard() {
        if (table && table != -1) BackTableClose(table, 0);
    }
};

// A local block from AppLoadString.
struct LocalString {
    char* text;
    ~LocalString() {
        if (text) LocalFree(text);
    }
};

// A movable global block holding a copy of a list; freeing it raises 37 when refused.
class ListBlock {
public:
    explicit ListBlock(size_t size) : m_size(size) {
        m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
        if (!m_block) UtilRaiseError(4, (int)size);
        m_data = (char*)GlobalLock(m_block);
        if (!m_data) UtilRaiseError(4, (int)size);
    }
    ~ListBlock() {
        if (!m_block) return;
        GlobalUnlock(m_block);
        if (GlobalFree(m_block) && !UtilIsErrorPending()) UtilRaiseError(37);
    }
    ListBlock(const ListBlock&) = delete;
    ListBlock& operator=(const ListBlock&) = delete;
    char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    HGLOBAL m_block = nullptr;
    char* m_data = nullptr;
    size_t m_size;
};

BackTable TableOf(HWND window) {
    AppData* app = AppGetData(BookGetWindow(window));
    return app ? app->CategoriesTable : 0;
}

BOOL WriteDefault(BackTable table, const DefaultCategory& row) {
    LocalString name{AppLoadString(UtilGetResourceModule(), row.stringId)};
    if (!name.text) return FALSE;
    CatRecord record(BackRecCreate(table));
    if (!record.get() || record.get() == -1) return FALSE;
    WORD symbol = row.symbol;
    if (!BackFieldSet(record.get(), CAT_FIELD_NAME, name.text, -1) ||
        !BackFieldSet(record.get(), CAT_FIELD_SYMBOL, &symbol, 1))
        return FALSE;
    return BackRecWrite(record.get(), 1);
}

// The entry-changed request of a category edit: the entry, then flag words.
void RaiseEntryChanged(HWND window, BackRecord entry, bool renamed, int* answer) {
    uintptr_t words[kEntryChangedWords] = {};
    words[0] = (uintptr_t)entry;
    words[7] = 1;
    words[8] = 1;
    words[9] = renamed ? 1 : 0;
    *answer = PumpRaiseEventEvent(BookGetWindow(window), PUMP_MSG_STORE_ENTRY, 0, (LPARAM)words, nullptr, nullptr);
}

// Where the name of the list starting at `at` ends: its NUL, or the end of the value when
// another book's list lacks its last NUL.
size_t NameEnd(const char* list, size_t size, size_t at) {
    size_t end = at;
    while (end < size && list[end]) ++end;
    return end;
}

// The heuristics of the row of the instance that holds the entry's table; false when absent.
bool ReadHeuristics(const SectionInstance* view, DWORD* heuristics) {
    if (!view || !view->sectionRecord) return false;
    int isDefault = 1;
    const void* value = BackFieldGet(view->sectionRecord, SECTIONS_FIELD_FLAGS, &isDefault);
    if (!value || isDefault) return false;
    *heuristics = *(const DWORD*)value;
    return true;
}

// Walks every entry of every section once, one update bracket per table; the edit's false
// ends that table without commit. A section is the instance its tab row stands for: a
// kind may show one table through several instances, and only that one carries the row
// whose heuristics say whether its entries have categories.
template <typename Edit>
BOOL WalkSectionTables(HWND window, bool busy, Edit edit) {
    AppData* app = AppGetData(BookGetWindow(window));
    if (!app) return FALSE;
    std::vector<BackTable> walked;
    for (SectionInstance* head = app->SectionInstances; head; head = head->next) {
        const SectionLeafData* leaf = (const SectionLeafData*)head->ownerData;
        if (!head->leafWord || !leaf || !leaf->section) continue;
        SectionInstance* section = leaf->section;
        BackTable table = section->sectionTable;
        if (!table || table == -1 || std::find(walked.begin(), walked.end(), table) != walked.end()) continue;
        walked.push_back(table);
        if (!CatEditTableRecords(table, [&](BackRecord record) {
                if (busy) UtilContinueWait(0);
                return edit(section, record);
            }))
            return FALSE;
    }
    return TRUE;
}

} // namespace

void CatRecord::reset() {
    if (m_record && m_record != -1) BackRecClose(m_record, 0);
    m_record = 0;
}

BOOL CatWriteDefaults(BackFile, BackTable table) {
    for (const DefaultCategory& row : kDefaults)
        if (!WriteDefault(table, row)) return FALSE;
    return TRUE;
}

BOOL CatCreateRecord(BackFile file) {
    if (!BackTableCreate(file, kTableName, kTableType)) return FALSE;
    TableGuard table{BackTableOpen(file, kTableName)};
    if (table.table == -1) return FALSE;
    if (!table.table) return UtilRaiseError(1, kTableName), FALSE;
    if (!ConvDefineCategoriesFields(table.table)) return UtilRaiseError(1, kTableName), FALSE;
    return CatWriteDefaults(file, table.table);
}

BOOL CatOpenTable(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    BackTable table = BackTableOpen(file, kTableName);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, kTableName), FALSE;
    app->CategoriesTable = table;
    return TRUE;
}

int CatCloseTable(HWND window) {
    AppData* app = AppGetData(window);
    if (app && app->CategoriesTable && app->CategoriesTable != -1) BackTableClose(app->CategoriesTable, 0);
    if (app) app->CategoriesTable = 0;
    return 1;
}

BOOL CatExists(HWND window, const char* name) {
    BackTable table = TableOf(window);
    if (!table || !name || !BackTableBeginRead(table)) return FALSE;
    // The blanks a name starts with are no part of it, here and where names are added.
    const char* key = CatSkipBlanks(name);
    BackRecord found = BackRecFind(table, CAT_FIELD_NAME, key, 1);
    BackTableEndRead(table);
    if (!found || found == -1) return FALSE;
    BackRecClose(found, 0);
    return TRUE;
}

const char* CatSkipBlanks(const char* name) { return UtilSkipBlanks(const_cast<char*>(name)); }

WORD CatSymbolByName(HWND window, const char* name) {
    BackTable table = TableOf(window);
    WORD answer = 0xFFFF;
    if (!table || !name) return answer;
    CatRecord record(BackRecFind(table, CAT_FIELD_NAME, name, 0));
    while (record.get() && record.get() != -1) {
        int absent = 1;
        const char* stored = (const char*)BackFieldGet(record.get(), CAT_FIELD_NAME, &absent);
        if (!stored || absent) break;
        if (strcmp(stored, name) == 0) {
            const void* symbol = BackFieldGet(record.get(), CAT_FIELD_SYMBOL, &absent);
            if (!symbol) break;
            WORD value = absent ? 0 : *(const WORD*)symbol;
            if (value) return value;
            answer = 0xFFFF;
        }
        record.reset();
        record = CatRecord(BackRecOpenAt(table, CAT_FIELD_NAME, BACK_POS_NEXT));
    }
    return answer;
}

WORD CatFindByName(HWND window, const char* name) { return CatSymbolByName(window, name); }

BOOL CatAddMissingNames(HWND window, const char* names) {
    BackTable table = TableOf(window);
    if (!table || !names || !BackTableBeginWrite(table)) return FALSE;
    bool ok = true;
    try {
        for (const char* name = names; ok && *name; name += strlen(name) + 1) {
            const char* stored = CatSkipBlanks(name);
            if (!*stored || CatExists(window, stored)) continue;
            CatRecord record(BackRecCreate(table));
            ok = record.get() && record.get() != -1 && BackFieldSet(record.get(), CAT_FIELD_NAME, stored, -1) &&
                 BackRecWrite(record.get(), 1);
        }
    } catch (CTesException*) {
        BackTableEndWrite(table, 0);
        throw;
    }
    BackTableEndWrite(table, ok ? 1 : 0);
    return ok ? TRUE : FALSE;
}

BOOL CatAddEntryListNames(HWND window, BackRecord entry, int field) {
    const char* items = (const char*)BackFieldGet(entry, field, nullptr);
    if (!items) return TRUE;
    // The field's list, ended by an empty name whether or not it held its closing one.
    std::string names(items, (size_t)BackFieldGetSize(entry, field));
    names.append(2, '\0');
    return CatAddMissingNames(window, names.data());
}

BOOL CatEditEntryListIn(HWND window, SectionInstance* view, bool findView, BackRecord entry, const char* name,
                        const char* newName) {
    const int size = BackFieldGetSize(entry, CAT_ENTRY_FIELD);
    if (size <= 0) return TRUE;
    int absent = 0;
    const char* value = (const char*)BackFieldGet(entry, CAT_ENTRY_FIELD, &absent);
    if (!value || absent) return TRUE;
    // One NUL more than the value: another book's list may lack its last one.
    ListBlock copy((size_t)size + 1);
    memcpy(copy.Data(), value, (size_t)size);
    const size_t length = (size_t)size;
    const char* list = copy.Data();

    size_t at = 0;
    size_t end = 0;
    bool found = false;
    while (at < length && list[at]) {
        end = NameEnd(list, length, at);
        if (end - at == strlen(name) && memcmp(list + at, name, end - at) == 0) {
            found = true;
            break;
        }
        at = end + 1;
    }
    if (!found) return TRUE;

    if (!view && findView) view = (SectionInstance*)EntryFindSectionView(BookGetWindow(window), entry);
    DWORD heuristics = 0;
    if (!view || !ReadHeuristics(view, &heuristics)) return FALSE;
    if (!(heuristics & 1)) return TRUE;

    // The names after the matched one, up to the list's end.
    const size_t after = end < length ? end + 1 : length;
    size_t stop = after;
    while (stop < length && list[stop]) stop = NameEnd(list, length, stop) + 1;
    const size_t tail = (stop < length ? stop : length) - after;
    const size_t newLength = newName ? strlen(newName) + 1 : 0;
    ListBlock edited(at + newLength + tail + 2);
    char* out = edited.Data();
    memcpy(out, list, at);
    if (newName) memcpy(out + at, newName, newLength);
    memcpy(out + at + newLength, list + after, tail);
    size_t total = at + newLength + tail;
    if (total > 0 && out[total - 1] != 0) out[total++] = 0; // a last name without its NUL
    out[total++] = 0;                                      // the empty name that ends the list

    if (BackRecLock(entry) != 1) return FALSE;
    if (!BackFieldSet(entry, CAT_ENTRY_FIELD, out, (int)total)) {
        BackRecUnlock(entry);
        return FALSE;
    }
    if (!newName) AppQueueEntryRefresh(BookGetWindow(window), view);
    int answer = 0;
    RaiseEntryChanged(window, entry, newName != nullptr, &answer);
    if (newName) return answer != 0;
    return answer != 0 && answer != 2;
}

BOOL CatEditEntryList(HWND window, BackRecord entry, const char* name, const char* newName) {
    if (!entry || !name) return FALSE;
    return CatEditEntryListIn(window, nullptr, true, entry, name, newName);
}

BOOL CatRenameInEntries(HWND window, const char* oldName, const char* newName) {
    if (!oldName || !newName) return FALSE;
    UtilWaitScope busy;
    return WalkSectionTables(window, true, [&](SectionInstance* view, BackRecord record) {
        return CatEditEntryListIn(window, view, false, record, oldName, newName);
    });
}

BOOL CatRemoveFromEntries(HWND window, const char* name) {
    if (!name) return FALSE;
    return WalkSectionTables(window, false, [&](SectionInstance* view, BackRecord record) {
        return CatEditEntryListIn(window, view, false, record, name, nullptr);
    });
}

namespace {

BOOL HookCreate(HWND, BackFile file) { return CatCreateRecord(file); }
BOOL HookClose(HWND window) { return CatCloseTable(window); }
const FileSettingsHook kCategoriesHook = {HookCreate, CatOpenTable, HookClose};

} // namespace

void CatInstallSettingsHook() { FileSetSettingsHook(FILE_SETTINGS_CATEGORIES, &kCategoriesHook); }
