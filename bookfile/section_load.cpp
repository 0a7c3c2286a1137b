// Loading the section list into instances in book order (making a calendar's in-tray on
// the way), following the store's reports of changed tables, and the "__SECTIONS" table's
// creation, upgrade and the index-rebuild progress window.
#include "section_list_internal.h"

#include <string.h>

#include "bookfile_handlers.h"
#include "refresh.h"
#include "schema.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

// In-tray rows of a book: more than two of them make the load read only.
const int kInTrayRowsEnough = 3;
const DWORD kInTrayKind = 0xfefffffbu;

// The list of rows in "Sequence" order, freed with its records at the end.
struct SectRowList {
    BackRecord* rows = nullptr;
    ~SectRowList() { BackRecListFree(rows); }
};

bool SectIsUnincludedInTray(BackRecord row) {
    int type = 0;
    if (!SectRowInt(row, SECTIONS_FIELD_TYPE, &type)) return false;
    if ((DWORD)type != SECTION_TYPE_INTRAY && (DWORD)type != kInTrayKind) return false;
    return !(SectRowFlags(row) & SECTION_FLAG_SKIP_8);
}

int SectCountInTrays(BackFile file, const BackRecord* rows) {
    SectBracket read(SectBracket::FILE_READ, file);
    int count = 0;
    for (const BackRecord* p = rows; p && *p && count < kInTrayRowsEnough; ++p)
        if (*p != -1 && SectIsUnincludedInTray(*p)) ++count;
    read.End(true);
    return count;
}

// The book's data folder and title for a create request; false when either cannot be read.
struct SectRequestTexts {
    BackDirCache cache = nullptr;
    char dataFolder[257] = {};
    char title[261] = {};
    ~SectRequestTexts() {
        if (cache) BackDirCacheClose(cache);
    }
};

bool SectReadRequestTexts(AppData* data, SectRequestTexts* texts) {
    texts->cache = BackDirCacheOpen(data->StoreSession);
    if (!BackDataDirGet(texts->cache, texts->dataFolder, 256)) return false;
    int length = 0;
    return GetVFTitle(&data->BookFileName, texts->title, 260, &length) != 0;
}

bool SectEndsSection(const SectionInstance* instance) {
    return instance->type == SECTION_TYPE_DIVIDER_LEAF || instance->type == SECTION_TYPE_BACK_COVER ||
           instance->type == SECTION_TYPE_FRONT_COVER;
}

// An in-tray row by its stored kind: its instance may have turned into a divider page, since
// the row names no table of its own.
bool SectIsInTrayRow(const SectionInstance* instance) {
    int type = 0;
    if (!SectRowInt(instance->sectionRecord, SECTIONS_FIELD_TYPE, &type)) return false;
    return (DWORD)type == SECTION_TYPE_INTRAY || (DWORD)type == kInTrayKind;
}

// Whether a row of the calendar's section, between its tab and the next one, is an in-tray:
// the calendar has its in-tray already, and every load would otherwise add one more.
bool SectCalendarHasInTray(const SectionInstance* calendar) {
    for (const SectionInstance* walk = calendar->prev; walk && !SectEndsSection(walk); walk = walk->prev)
        if (SectIsInTrayRow(walk)) return true;
    for (const SectionInstance* walk = calendar->next; walk && !SectEndsSection(walk); walk = walk->next)
        if (SectIsInTrayRow(walk)) return true;
    return false;
}

// Raises the in-tray request for the first calendar that is this book's own, once its
// section's rows have been passed, unless it has its in-tray. 1 created, 0 none made, -1
// failed.
int SectMakeInTray(HWND book, AppData* data, BackTable sectionsTable) {
    SectionInstance* calendar = nullptr;
    for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
        if (!calendar) {
            if (walk->type == SECTION_TYPE_CALENDAR && !(SectRowFlags(walk->sectionRecord) & SECTION_FLAG_SKIP_8))
                calendar = walk;
            continue;
        }
        if (!SectEndsSection(walk)) continue;
        if (SectCalendarHasInTray(calendar)) return 0;
        int sequence = 0;
        const char* tableName = SectRowText(calendar->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
        if (!tableName || !SectRowInt(calendar->sectionRecord, SECTIONS_FIELD_SEQUENCE, &sequence)) return -1;
        SectRequestTexts texts;
        if (!SectReadRequestTexts(data, &texts)) return -1;
        SectCreateRequest request{};
        request.file = data->BookFile;
        request.sectionsTable = sectionsTable;
        request.sequence = sequence + 2;
        request.type = SECTION_TYPE_CALENDAR;
        request.name = tableName;
        request.dataFolder = texts.dataFolder;
        request.fileName = &data->BookFileName;
        request.title = texts.title;
        request.cache = texts.cache;
        request.tableName = tableName;
        int answer = PumpRaiseEventEvent(book, PUMP_MSG_CREATE_INTRAY, (WPARAM)tableName, (LPARAM)&request, nullptr,
                                         nullptr);
        if (answer == PUMP_FAIL) return -1;
        return answer == PUMP_HANDLED ? 1 : 0;
    }
    return 0;
}

// Every head must have been taken on by its kind, which names the instance it heads.
bool SectHeadsAreOwned(AppData* data) {
    for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
        if (!walk->leafWord) continue;
        auto* leaf = (const SectionLeafData*)walk->ownerData;
        if (leaf && leaf->section) continue;
        char name[MAX_PATH + 1] = {};
        int length = 0;
        GetVFTitle(&data->BookFileName, name, MAX_PATH, &length);
        UtilRaiseError(19, name);
        return false;
    }
    return true;
}

// Instances whose rows another user deleted wait for the next load to go. Their handlers
// (tab menus among them) hold the instance, so every section is stopped first, as File
// Close does; the caller's rebuild starts the remaining ones again.
void SectDropMarkedInstances(HWND book, AppData* data) {
    bool anyMarked = false;
    for (SectionInstance* walk = data->SectionInstances; walk && !anyMarked; walk = walk->next)
        anyMarked = walk->unavailable != 0;
    if (!anyMarked) return;
    PumpRaiseEventEvent(book, PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    SectionInstance* walk = data->SectionInstances;
    while (walk) {
        SectionInstance* next = walk->next;
        if (walk->unavailable) SectFreeInstance(book, walk);
        walk = next;
    }
}

BOOL SectLoadOnce(HWND book, AppData* data, BackTable sectionsTable, BOOL check) {
    SectDropMarkedInstances(book, data);
    SectRowList list;
    list.rows = BackRecFindRange(sectionsTable, SECTIONS_FIELD_SEQUENCE, nullptr, nullptr, nullptr);
    if (list.rows == (BackRecord*)-1) {
        list.rows = nullptr;
        return FALSE;
    }
    // A book the user may only read gets no in-tray: nothing can be written to it.
    bool mayCreate = check && BackFileGetAccess(data->BookFile) >= 3 &&
                     SectCountInTrays(data->BookFile, list.rows) < kInTrayRowsEnough;
    SectBracket bracket(mayCreate ? SectBracket::FILE_WRITE : SectBracket::FILE_READ, data->BookFile);
    if (!bracket.Open()) return FALSE;

    SectionInstance* previous = nullptr;
    for (const BackRecord* p = list.rows; p && *p; ++p) {
        if (*p == -1) continue;
        SectionInstance* before = previous ? previous->next : data->SectionInstances;
        SectionInstance* instance = SectGetOrCreateInstance(book, *p, before);
        if (!instance) return FALSE;
        previous = instance;
    }

    if (mayCreate) {
        int made = SectMakeInTray(book, data, sectionsTable);
        if (made < 0) return FALSE;
        if (made > 0) {
            if (!SectLoadOnce(book, data, sectionsTable, FALSE)) return FALSE;
            SectRebuildBookView(book);
        }
    }
    if (!SectHeadsAreOwned(data)) return FALSE;
    if (!PumpRaiseEventEvent(book, PUMP_MSG_SECTIONS_LOADED, 0, 0, nullptr, nullptr)) return FALSE;
    return bracket.End(true) ? TRUE : FALSE;
}

// The section the book shows: the left page's, or the right page's beside the front cover.
SectionInstance* SectCurrentSection(const AppData* data) {
    SectionInstance* current = data->LeftSection;
    if (!current || current->type == SECTION_TYPE_FRONT_COVER) current = data->RightSection;
    return current;
}

SectionInstance* SectHeadOf(SectionInstance* instance) {
    for (SectionInstance* walk = instance; walk; walk = walk->prev)
        if (walk->leafWord) return walk;
    return nullptr;
}

// Whether a section's show-through row lists the given head; the row found is cached in
// its head (0 when it has none).
bool SectShowsThrough(const AppData* data, SectionInstance* showing, const SectionInstance* shown) {
    SectionInstance* head = SectHeadOf(showing);
    if (!head) return false;
    if (head->showThruRow == -1) {
        if (!data->ShowThroughTable) return false;
        BackRecord row = BackRecFind(data->ShowThroughTable, 3, head->storedId, 1);
        if (row == -1) return false;
        head->showThruRow = row;
    }
    BackRecord row = head->showThruRow;
    if (!row) return false;
    const BYTE* ids = (const BYTE*)BackFieldGet(row, 4, nullptr);
    int size = ids ? BackFieldGetSize(row, 4) : 0;
    static const BYTE kNoId[8] = {};
    for (int at = 0; at + 8 <= size; at += 8) {
        if (memcmp(ids + at, kNoId, 8) == 0) continue;
        if (BackIdCompare(ids + at, shown->storedId) == 0) return true;
    }
    return false;
}

// Queues a refresh of a section's pages; a failure is raised.
void SectQueueRefresh(HWND window, SectionInstance* instance) {
    if (AppQueueRefresh(window, instance, 1)) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, "The section could not be refreshed.");
    throw UtilGetError();
}

// The fields that older lists lack.
const char kImportIdName[] = "Import Record ID";
const char kExportIdName[] = "Export Record ID";

BackTable SectMakeSectionsTable(BackFile file) {
    const char kName[] = "__SECTIONS";
    if (!BackTableCreate(file, kName, 0xfeffffffu)) return 0;
    BackTable table = BackTableOpen(file, kName);
    if (table == 0) SectFail(86);
    if (table == -1) return 0;
    BOOL defined = ConvDefineSectionsFields(table);
    BackTableClose(table, 0);
    if (!defined) SectFail(86);
    table = BackTableOpen(file, kName);
    if (table == 0) SectFail(86);
    return table == -1 ? 0 : table;
}

} // namespace

BOOL SectLoadSections(HWND window, BackTable sectionsTable, BOOL check) {
    try {
        HWND book = SectBookWindow(window);
        return SectLoadOnce(book, SectData(book), sectionsTable, check);
    } catch (CTesException*) {
        return FALSE;
    }
}

int SectOnTableChanged(HWND window, INT_PTR table, int, long, void*, int) {
    try {
        AppData* data = AppGetData(window);
        if (!data || data->Closing) return 0;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) && UtilIsErrorPending())
            UtilReportError(window, UtilGetError(), -1);
        if (table == data->SectionsTable) {
            PostMessageA(window, PUMP_MSG_SECTIONS_CHANGED, 0, 0);
            return 0;
        }
        SectionInstance* lastHead = nullptr;
        for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
            if (walk->leafWord) lastHead = walk;
            if (walk->sectionTable != table && walk->secondaryTable != table) continue;
            SectQueueRefresh(window, walk);
            // A section showing this one through its pages shows the change too.
            SectionInstance* current = SectCurrentSection(data);
            if (lastHead && current && current != walk && SectShowsThrough(data, current, lastHead))
                SectQueueRefresh(window, current);
        }
    } catch (CTesException*) {
        UtilReportError(window, UtilGetError(), -1);
        UtilClearError();
    }
    return 0;
}

BOOL FileUpgradeSectionsTable(HWND, BackTable sectionsTable) {
    try {
        if (BackTableGetAccess(sectionsTable) <= 2) return TRUE;
        if (BackFieldExists(sectionsTable, 20)) return TRUE;
        static const BackFieldRow kRows[] = {
            {20, kImportIdName, BACK_KIND_ID, 1},
            {21, kExportIdName, BACK_KIND_ID, 1},
        };
        SectBracket write(SectBracket::TABLE_WRITE, sectionsTable);
        if (!write.Open()) return FALSE;
        if (BackDefineFields(sectionsTable, kRows, 2) != 2) return FALSE;
        if (!write.End(true)) return FALSE;
        return BackFileFlush(BackTableGetFile(sectionsTable));
    } catch (CTesException*) {
        return FALSE;
    }
}

BackTable SectCreateSectionsRecord(BackFile file) {
    try {
        return SectMakeSectionsTable(file);
    } catch (CTesException*) {
        return 0;
    }
}

int FileRebuildProgress(HWND window, INT_PTR, INT_PTR, int percent) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    // Rebuilds that end quickly, or are nearly done when they become slow, show nothing.
    const DWORD kQuietMs = 2500;
    const int kLastPercentShown = 79;
    try {
        if (percent <= 0) {
            data->ProgressStart = GetTickCount();
        } else if (percent < 100) {
            if (!data->ProgressWindow && GetTickCount() - data->ProgressStart > kQuietMs &&
                percent <= kLastPercentShown)
                data->ProgressWindow = UtilProgressCreate(window, "Rebuilding view", 0, 100, 0);
            if (data->ProgressWindow) UtilProgressSetPos(data->ProgressWindow, percent);
        } else if (data->ProgressWindow) {
            UtilProgressSetPos(data->ProgressWindow, 100);
            UtilProgressDestroy(data->ProgressWindow);
            data->ProgressWindow = nullptr;
        }
    } catch (CTesException*) {
        UtilClearError();
    }
    return 0;
}

int SectOnSectionsChanged(PumpMsg* msg, uintptr_t*) {
    SectDropDeletedSections(msg->window);
    return PUMP_CONTINUE;
}
