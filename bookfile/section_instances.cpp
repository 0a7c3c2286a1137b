// Section instances: finding or making the instance of a "__SECTIONS" row, opening its
// tables, starting it with the section kinds, and letting go of it at close.
#include "section_list_internal.h"

#include <stdarg.h>
#include <string.h>

#include "refresh.h"
#include "settings.h"
#include "tsutil.h"

namespace {

// Keeps the book's list of section instances in AppData, so that a row already listed, matched by
// record or by its 8-byte id, is not given a second one. A new instance gets its fields, then its
// tables, then its place in the list, and only then are the two start events raised.
// SectDiscardInstance serves both failed creation and SectFreeInstance, so it accepts half-built
// instances. Handles of 0 and -1 stand for nothing open. Errors travel as exceptions inside and
// become null or FALSE in SectGetOrCreateInstance and SectFreeInstance.
bool SectSameRow(const SectionInstance* instance, BackRecord row, const BYTE* id) {
    if (instance->sectionRecord == row) return true;
    return id && BackIdCompare(instance->storedId, id) == 0;
}

// Opens a named table and has the store report its changes; 0 when it does not exist,
// -1 when the store failed (the error stays recorded).
BackTable SectOpenWatched(HWND bookWindow, BackFile file, const char* name) {
    BackTable table = BackTableOpen(file, name);
    if (table == 0 || table == -1) return table;
    // A table whose changes cannot be reported is closed again, and the caller sees the same -1 as
    // for a failed open.
    if (BackTableSetNotify(table, SectOnTableChanged, bookWindow, nullptr) == -1) {
        BackTableClose(table, 0);
        return -1;
    }
    return table;
}

// Opens the row's tables. False when registering the change callback failed; a table that
// does not open turns the instance into a divider page.
bool SectOpenInstanceTables(HWND bookWindow, SectionInstance* instance) {
    const char* name = SectRowText(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
    // A row without a table name has nothing to open and still counts as success.
    if (!name || !*name) return true;
    BackTable table = 0;
    int code = 0;
    try {
        table = BackTableOpen(instance->bookFile, name);
    } catch (CTesException*) {
        table = -1;
    }
    // The code is fetched before UtilClearError below wipes it. A table that merely does not exist
    // gives 0 and leaves code at 0.
    if (table == -1) code = UtilGetErrorCode();
    if (table != 0 && table != -1) {
        bool watched = false;
        try {
            watched = BackTableSetNotify(table, SectOnTableChanged, bookWindow, nullptr) != -1;
        } catch (CTesException*) {
        }
        if (!watched) {
            BackTableClose(table, 0);
            return false;
        }
        instance->sectionTable = table;
        const char* second = SectRowText(instance->sectionRecord, SECTIONS_FIELD_SECONDARY_TABLE);
        if (second && *second) {
            BackTable other = SectOpenWatched(bookWindow, instance->bookFile, second);
            // The first table is already stored in the instance, so the caller's
            // SectDiscardInstance closes it. A second table that does not exist gives 0 and is
            // accepted.
            if (other == -1) return false;
            instance->secondaryTable = other;
        }
        return true;
    }
    // A failed open clears bookFile, and code 99 also shows a message; a missing table keeps
    // bookFile. Both then become a divider page.
    if (code) {
        if (code == 99) {
            UtilClearError();
            UtilMessageBox(bookWindow, nullptr, nullptr, 11044, MB_ICONINFORMATION);
        }
        instance->bookFile = 0;
    }
    UtilClearError();
    instance->type = SECTION_TYPE_DIVIDER_PAGE;
    return true;
}

} // namespace

// Does not return: the error is raised and then thrown, so callers need no code after it.
void SectFail(int code, ...) {
    va_list args;
    va_start(args, code);
    UtilRaiseErrorV(code, args);
    va_end(args);
    throw UtilGetError();
}

HWND SectBookWindow(HWND window) {
    return BookGetWindow(window);
}

// Throws instead of returning null, so the result can be used unchecked.
AppData* SectData(HWND bookWindow) {
    AppData* data = AppGetData(bookWindow);
    if (!data) SectFail(1, "The book window has no data.");
    return data;
}

const char* SectRowText(BackRecord row, int field) {
    if (!row || row == -1) return nullptr;
    return (const char*)BackFieldGet(row, field, nullptr);
}

// Leaves *value untouched when the row or field is missing, so callers set their default
// beforehand.
bool SectRowInt(BackRecord row, int field, int* value) {
    if (!row || row == -1) return false;
    const void* p = BackFieldGet(row, field, nullptr);
    if (!p) return false;
    *value = *(const int*)p;
    return true;
}

DWORD SectRowFlags(BackRecord row) {
    int flags = 0;
    return SectRowInt(row, SECTIONS_FIELD_FLAGS, &flags) ? (DWORD)flags : 0;
}

SectBracket::SectBracket(Kind kind, INT_PTR handle) : m_kind(kind), m_handle(handle) {
    switch (kind) {
    case FILE_READ: m_open = BackFileBeginRead(handle) != 0; break;
    case FILE_WRITE: m_open = BackFileBeginWrite(handle) != 0; break;
    case TABLE_WRITE: m_open = BackTableBeginWrite(handle) != 0; break;
    }
}

// A bracket left without End(true) is ended uncommitted. Exceptions are swallowed because one
// escaping a destructor would end the program.
SectBracket::~SectBracket() {
    try {
        End(false);
    } catch (CTesException*) {
    }
}

bool SectBracket::End(bool commit) {
    if (!m_open) return false;
    // Cleared before the store is called, so the destructor does not end the bracket a second time
    // even if that call throws.
    m_open = false;
    switch (m_kind) {
    case FILE_READ: BackFileEndRead(m_handle); return commit;
    case FILE_WRITE: return BackFileEndWrite(m_handle, commit ? 1 : 0) != 0 && commit;
    case TABLE_WRITE: return BackTableEndWrite(m_handle, commit ? 1 : 0) != 0 && commit;
    }
    return false;
}

// Compares addresses without reading the instance, so it can also be asked about a pointer that is
// no longer in the list.
bool SectIsListed(const AppData* data, const SectionInstance* instance) {
    for (const SectionInstance* walk = data ? data->SectionInstances : nullptr; walk; walk = walk->next)
        if (walk == instance) return true;
    return false;
}

bool SectSectionIsShown(const AppData* data, const SectionInstance* head) {
    for (const SectionInstance* walk = head; walk; walk = walk->next) {
        // The head's group ends at the next instance with leafWord set or at the back cover. For A
        // (leaf), B, C, D (leaf), starting at A tests A, B and C.
        if (walk != head && (walk->leafWord || walk->type == SECTION_TYPE_BACK_COVER)) break;
        if (walk == data->LeftSection || walk == data->RightSection) return true;
    }
    return false;
}

void SectDiscardInstance(HWND bookWindow, AppData* data, SectionInstance* instance, bool closeTables) {
    if (closeTables) {
        if (instance->sectionTable && instance->sectionTable != -1) BackTableClose(instance->sectionTable, 0);
        if (instance->secondaryTable && instance->secondaryTable != -1) BackTableClose(instance->secondaryTable, 0);
    }
    instance->sectionTable = 0;
    instance->secondaryTable = 0;
    if (instance->sectionRecord && instance->sectionRecord != -1) BackRecClose(instance->sectionRecord, 0);
    instance->sectionRecord = 0;
    if (instance->showThruRow && instance->showThruRow != -1) BackRecClose(instance->showThruRow, 0);
    instance->showThruRow = 0;
    // Creation can fail before the instance is linked, so membership is checked before unlinking.
    if (SectIsListed(data, instance)) PumpListUnlink(&data->SectionInstances, instance);
    if (data->LeftSection == instance) data->LeftSection = nullptr;
    if (data->RightSection == instance) data->RightSection = nullptr;
    if (data->FrontCover == instance) data->FrontCover = nullptr;
    if (data->BackCover == instance) data->BackCover = nullptr;
    // Pending refreshes refer to this instance and must be cancelled before its memory is freed.
    AppCancelEntryRefresh(bookWindow, instance);
    memset(instance, 0, sizeof *instance);
    if (LocalFree(instance)) UtilRaiseError(37);
}

namespace {

SectionInstance* SectMakeInstance(HWND window, BackRecord row, SectionInstance* before) {
    HWND book = SectBookWindow(window);
    AppData* data = SectData(book);
    if (!row || row == -1) return nullptr;

    const BYTE* id = (const BYTE*)BackFieldGet(row, SECTIONS_FIELD_ID, nullptr);
    for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next)
        if (SectSameRow(walk, row, id)) return walk;

    auto* instance = (SectionInstance*)LocalAlloc(LPTR, sizeof(SectionInstance));
    if (!instance) SectFail(3, (unsigned)sizeof(SectionInstance));
    int type = 0;
    // A row without an id can still match a listed instance by record, but no new instance is made
    // from it.
    if (!id || !SectRowInt(row, SECTIONS_FIELD_TYPE, &type)) {
        // The instance does not hold the row yet, so freeing the block is enough here; later
        // failures need SectDiscardInstance.
        LocalFree(instance);
        return nullptr;
    }
    instance->tag = SECTION_INSTANCE_TAG;
    instance->type = (DWORD)type;
    memcpy(instance->storedId, id, 8);
    instance->bookFile = data->BookFile;
    // The instance takes its own reference, which SectDiscardInstance gives back by closing the
    // record; the caller's reference is unaffected.
    BackRecAddRef(row);
    instance->sectionRecord = row;
    instance->session = data->StoreSession;
    instance->pageCount = -1;
    instance->lastPage = -1;
    instance->showThruRow = -1;

    bool opened;
    try {
        // Covers and tab rows name records, not tables.
        opened = instance->type == SECTION_TYPE_DIVIDER_LEAF || SectIsCoverType(instance->type) ||
                 SectOpenInstanceTables(book, instance);
    } catch (CTesException*) {
        opened = false;
    }
    if (!opened) {
        SectDiscardInstance(book, data, instance, true);
        return nullptr;
    }

    BOOL linked = before ? PumpListInsertBefore(&data->SectionInstances, instance, before)
                         : PumpListInsertAfter(&data->SectionInstances, instance, nullptr);
    if (!linked) {
        SectDiscardInstance(book, data, instance, true);
        return nullptr;
    }
    // The cover pointers are set before the events, so handlers can already find the covers in
    // AppData.
    if (instance->type == SECTION_TYPE_FRONT_COVER) data->FrontCover = instance;
    if (instance->type == SECTION_TYPE_BACK_COVER) data->BackCover = instance;

    if (!PumpRaiseEventEvent(book, PUMP_MSG_INSTANCE_START, 0, (LPARAM)instance, nullptr, nullptr) ||
        !PumpRaiseEventEvent(book, PUMP_MSG_SECTIONS_START, 0, (LPARAM)instance, nullptr, nullptr))
        return nullptr;
    return instance;
}

} // namespace

SectionInstance* SectGetOrCreateInstance(HWND window, BackRecord row, SectionInstance* before) {
    try {
        return SectMakeInstance(window, row, before);
    } catch (CTesException*) {
        return nullptr;
    }
}

BOOL SectFreeInstance(HWND window, SectionInstance* instance) {
    if (!instance) return FALSE;
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        // Raised while the instance is still whole and linked, so handlers can read it for the
        // last time.
        PumpRaiseEventEvent(book, PUMP_MSG_SECTION_GONE, 0, (LPARAM)instance, nullptr, nullptr);
        // With leafWord set, the table handles are only zeroed, not closed.
        SectDiscardInstance(book, data, instance, !instance->leafWord);
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}
