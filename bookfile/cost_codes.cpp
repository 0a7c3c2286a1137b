// The lists of cost codes and costs in use ("__COSTCODE", "__COSTCOST"): made with a new
// book, held with the open book, filled as entries are saved, and the rewriting of every
// entry's code or cost when a value is renamed or cleared.
#include "cost_codes.h"

#include <string.h>

#include <initializer_list>

#include "app_data.h"
#include "categories_private.h"
#include "exchange/schema/include/schema.h"
#include "render/settings.h"
#include "settings_hooks.h"
#include "tsutil.h"

namespace {

// Describes each value list by table name, type, field definer and AppData slot, so that shared
// code can create, open, close and fill both. Opening a book stores the two handles in the
// window's data, where the add and exists functions find them; adding from a saved entry opens its
// own handle through the entry's file instead. Renaming and clearing leave the lists alone and
// walk the loaded sections, rewriting matching entry fields. For tables and records, 0 means
// nothing there and -1 means failure.
struct CostList {
    const char* name;
    DWORD type;
    BOOL (*define)(BackTable table);
    BackTable AppData::*slot;
};

const CostList kCodes = {"__COSTCODE", 0xfefffff4u, ConvDefineCostCodeFields, &AppData::CostCodeTable};
const CostList kCosts = {"__COSTCOST", 0xfefffff3u, ConvDefineCostCostFields, &AppData::CostCostTable};

struct TableGuard {
    BackTable table;
    ~TableGuard() {
        // Neither 0 nor -1 is an open table, so a failed open leaves nothing to close.
        if (table && table != -1) BackTableClose(table, 0);
    }
};

// Gives 0 when the window has no book data; AddValue and ListHolds turn that into FALSE.
BackTable TableOf(HWND window, const CostList& list) {
    AppData* app = AppGetData(BookGetWindow(window));
    return app ? app->*list.slot : 0;
}

BOOL CreateList(BackFile file, const CostList& list) {
    if (!BackTableCreate(file, list.name, list.type)) return FALSE;
    TableGuard table{BackTableOpen(file, list.name)};
    // A result of -1 fails without raising an error here, while 0 raises error 1 with the list's
    // name.
    if (table.table == -1) return FALSE;
    if (!table.table) return UtilRaiseError(1, list.name), FALSE;
    if (!list.define(table.table)) return UtilRaiseError(1, list.name), FALSE;
    return TRUE;
}

// Adds a value to a list table unless the store's find already lists it.
BOOL AddValue(BackTable table, const char* value) {
    // An empty value is a success with nothing to add, and is tested before the table so that it
    // needs none.
    if (!value || !*value) return TRUE;
    if (!table || table == -1) return FALSE;
    CatRecord found(BackRecFind(table, COST_FIELD_VALUE, value, 1));
    // The find has three outcomes: -1 fails, another non-zero record means the value is already
    // listed, and 0 leads to a new record.
    if (found.get() == -1) return FALSE;
    if (found.get()) return TRUE;
    CatRecord record(BackRecCreate(table));
    if (!record.get() || record.get() == -1) return FALSE;
    return BackFieldSet(record.get(), COST_FIELD_VALUE, value, -1) && BackRecWrite(record.get(), 1);
}

// Compares each value itself, ignoring case. A failed step ends the walk as the last record does,
// so FALSE means not found or not readable.
BOOL ListHolds(BackTable table, const char* value) {
    if (!table || table == -1 || !value) return FALSE;
    for (CatRecord r(BackRecOpenAt(table, COST_FIELD_VALUE, BACK_POS_FIRST)); r.get() && r.get() != -1;
         r = CatRecord(BackRecOpenAt(table, COST_FIELD_VALUE, BACK_POS_NEXT))) {
        int absent = 0;
        const char* text = (const char*)BackFieldGet(r.get(), COST_FIELD_VALUE, &absent);
        if (text && !absent && lstrcmpiA(text, value) == 0) return TRUE;
    }
    return FALSE;
}

// A movable block holding one entry's value while it is compared.
class ValueBlock {
public:
    explicit ValueBlock(int size) : m_size(size) {
        // One zeroed byte beyond the value keeps the copy terminated even when the stored size
        // counts no terminator: size 3 gives 4 bytes, the last of them 0.
        m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)size + 1);
        if (!m_block) UtilRaiseError(4, size + 1);
        m_data = (char*)GlobalLock(m_block);
        if (!m_data) UtilRaiseError(4, size + 1);
    }
    ~ValueBlock() {
        if (!m_block) return;
        GlobalUnlock(m_block);
        // GlobalFree returns null on success. Error 37 is held back while another error is
        // pending, so the earlier one stays the one reported.
        if (GlobalFree(m_block) && !UtilIsErrorPending()) UtilRaiseError(37);
    }
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;
    char* Data() const { return m_data; }

private:
    HGLOBAL m_block = nullptr;
    char* m_data = nullptr;
    int m_size;
};

// The separate result lets the caller tell a flags field that is absent from one that is zero.
bool HeuristicsOf(const SectionInstance* instance, DWORD* heuristics) {
    if (!instance || !instance->sectionRecord) return false;
    int absent = 0;
    const void* value = BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, &absent);
    if (!value || absent) return false;
    *heuristics = *(const DWORD*)value;
    return true;
}

// One entry: when its field equals the value (case ignored), it takes the new text.
BOOL RewriteEntry(BackRecord record, int field, const char* value, const char* written) {
    const int size = BackFieldGetSize(record, field);
    // An entry without a value is done, not failed, so the walk goes on to the next.
    if (size <= 0) return TRUE;
    ValueBlock copy(size);
    const char* stored = (const char*)BackFieldGet(record, field, nullptr);
    if (!stored) return FALSE;
    memcpy(copy.Data(), stored, (size_t)size);
    // Entries that differ are left without a lock or a write. With the value "AB1", a stored "ab1"
    // is rewritten and "AB12" is not.
    if (lstrcmpiA(copy.Data(), value) != 0) return TRUE;
    if (BackRecLock(record) != 1) return FALSE;
    if (!BackFieldSet(record, field, written, -1) || !BackRecWrite(record, 0)) {
        BackRecUnlock(record);
        return FALSE;
    }
    // The lock is asked about after the write, so that an unlock is sent just while one is still
    // held.
    if (BackRecIsLocked(record)) BackRecUnlock(record);
    return TRUE;
}

// The rewriting walk over every section with cost codes, one update bracket per table.
BOOL RewriteEntries(HWND window, int field, const char* value, const char* written) {
    // A null text is refused, but an empty one is valid: it is how the clearing functions work.
    if (!value || !written) return FALSE;
    AppData* app = AppGetData(BookGetWindow(window));
    if (!app) return FALSE;
    UtilWaitScope busy;
    for (SectionInstance* head = app->SectionInstances; head; head = head->next) {
        const SectionLeafData* leaf = (const SectionLeafData*)head->ownerData;
        // Heads that lead to no leaf section are passed over and do not fail the walk.
        if (!head->leafWord || !leaf || !leaf->section) continue;
        SectionInstance* section = leaf->section;
        DWORD heuristics = 0;
        if (!HeuristicsOf(section, &heuristics)) return FALSE;
        BackTable table = section->sectionTable;
        // The bit of value 2 marks a section with cost codes: flags 6 pass, flags 5 are skipped.
        if (!(heuristics & 2) || !table || table == -1) continue;
        if (!CatEditTableRecords(table, [&](BackRecord r) {
                BOOL done = RewriteEntry(r, field, value, written);
                UtilContinueWait(1);
                return done;
            }))
            return FALSE;
    }
    return TRUE;
}

BOOL OpenList(HWND window, BackFile file, const CostList& list) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    BackTable table = BackTableOpen(file, list.name);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, list.name), FALSE;
    // The slot is set after both checks, so a failed open leaves it as it was.
    app->*list.slot = table;
    return TRUE;
}

} // namespace

BOOL CostCreateRecords(BackFile file) { return CreateList(file, kCodes) && CreateList(file, kCosts); }

BOOL CostOpenTables(HWND window, BackFile file) {
    if (!OpenList(window, file, kCodes)) return FALSE;
    if (OpenList(window, file, kCosts)) return TRUE;
    // The first list is already attached here; closing it again keeps a window from holding one
    // list without the other.
    CostCloseTables(window);
    return FALSE;
}

int CostCloseTables(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return 1;
    for (const CostList* list : {&kCodes, &kCosts}) {
        // A reference, so that the zero below lands in the window's data and a second close finds
        // nothing to do.
        BackTable& table = app->*list->slot;
        if (table && table != -1) BackTableClose(table, 0);
        table = 0;
    }
    return 1;
}

// Null or empty names are skipped. The code is added first, and stays listed if adding the cost
// then fails.
BOOL CostAddNames(HWND window, const char* code, const char* cost) {
    if (code && *code && !AddValue(TableOf(window, kCodes), code)) return FALSE;
    if (cost && *cost && !AddValue(TableOf(window, kCosts), cost)) return FALSE;
    return TRUE;
}

BOOL CostAddCode(HWND window, BackRecord, const char* value) { return AddValue(TableOf(window, kCodes), value); }
BOOL CostAddCost(HWND window, BackRecord, const char* value) { return AddValue(TableOf(window, kCosts), value); }

BOOL CostAddNameToFileTable(BackFile file, const char* tableName, int valueField, BackRecord entry, int entryField) {
    TableGuard table{BackTableOpen(file, tableName)};
    if (table.table == -1) return FALSE;
    if (!table.table) return UtilRaiseError(1, tableName), FALSE;
    // With nothing to add no write is begun: one taken back would make the store forget every
    // table's positions and walks, and every entry saved comes this way.
    int absent = 0;
    const char* value = (const char*)BackFieldGet(entry, entryField, &absent);
    // An absent field fails, while an empty one succeeds with nothing added.
    if (!value || absent) return FALSE;
    if (!*value) return TRUE;
    if (!BackFileBeginWrite(file)) return FALSE;
    // Stays FALSE when the find returns -1, so the write is then ended with 0. Both record holders
    // go out of scope before the write is ended.
    BOOL ok = FALSE;
    try {
        CatRecord found(BackRecFind(table.table, valueField, value, 1));
        if (found.get() && found.get() != -1) {
            ok = TRUE;
        } else if (!found.get()) {
            CatRecord record(BackRecCreate(table.table));
            ok = record.get() && record.get() != -1 && BackFieldSet(record.get(), valueField, value, -1) &&
                 BackRecWrite(record.get(), 1);
        }
    } catch (CTesException*) {
        // The write begun above is closed before the exception travels on; otherwise it would stay
        // open.
        BackFileEndWrite(file, 0);
        throw;
    }
    BackFileEndWrite(file, ok);
    return ok;
}

// Reaches the file through the entry's own table, so no window is needed. The cost is tried after
// the code has succeeded.
BOOL CostAddEntryNamesToFile(BackRecord entry, int codeField, int costField) {
    BackTable table = BackRecGetTable(entry);
    if (!table || table == -1) return FALSE;
    BackFile file = BackTableGetFile(table);
    if (!file || file == -1) return FALSE;
    return CostAddNameToFileTable(file, kCodes.name, COST_FIELD_VALUE, entry, codeField) &&
           CostAddNameToFileTable(file, kCosts.name, COST_FIELD_VALUE, entry, costField);
}

BOOL CostCodeExists(HWND window, const char* value) { return ListHolds(TableOf(window, kCodes), value); }
BOOL CostCostExists(HWND window, const char* value) { return ListHolds(TableOf(window, kCosts), value); }

BOOL CostRenameCodeInEntries(HWND window, const char* oldValue, const char* newValue) {
    return RewriteEntries(window, COST_ENTRY_CODE, oldValue, newValue);
}
BOOL CostRenameCostInEntries(HWND window, const char* oldValue, const char* newValue) {
    return RewriteEntries(window, COST_ENTRY_RATE, oldValue, newValue);
}
// Clearing is a rename to the empty text; the entry's COST_ENTRY_SET field is not changed.
BOOL CostClearCodeInEntries(HWND window, const char* value) {
    return RewriteEntries(window, COST_ENTRY_CODE, value, "");
}
BOOL CostClearCostInEntries(HWND window, const char* value) {
    return RewriteEntries(window, COST_ENTRY_RATE, value, "");
}

namespace {

BOOL HookCreate(HWND, BackFile file) { return CostCreateRecords(file); }
BOOL HookClose(HWND window) { return CostCloseTables(window); }
// CostOpenTables fits the hook as it stands, while creating and closing go through small adapters.
const FileSettingsHook kCostHook = {HookCreate, CostOpenTables, HookClose};

} // namespace

void CostInstallSettingsHook() { FileSetSettingsHook(FILE_SETTINGS_COSTCODES, &kCostHook); }
