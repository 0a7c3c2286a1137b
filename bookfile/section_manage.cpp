// Changing the open book's sections: renumbering positions, saving changed rows, adding
// and removing sections, where a new section goes, and dropping sections that another
// user deleted; each followed by a rebuild of the book view.
#include "section_list_internal.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "refresh.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// Table names are limited to 80 characters; 4096 candidates are tried.
const int kTableNameMax = 80;
const int kTableNameTries = 4096;
const int kFirstSectionPosition = 2;

int SectRaise(HWND book, UINT message, LPARAM lParam = 0) {
    return PumpRaiseEventEvent(book, message, 0, lParam, nullptr, nullptr);
}

// Ends the busy state however the scope is left.
struct SectWait {
    SectWait() { UtilBeginWait(); }
    ~SectWait() { UtilEndWait(); }
};

bool SectClearFocusAndSelection(HWND book) {
    return PumpSetFocusObjectEx(book, 0) && SelClearKeepMarked(book, nullptr);
}

int SectSequenceOf(const SectionInstance* instance) {
    int value = 0;
    SectRowInt(instance->sectionRecord, SECTIONS_FIELD_SEQUENCE, &value);
    return value;
}

// A unique table name: the display name, else the display name and a counter in hex.
bool SectFreeTableName(BackFile file, const char* name, char* candidate) {
    snprintf(candidate, kTableNameMax + 1, "%s", name);
    for (int tries = 0; tries < kTableNameTries; ++tries) {
        BackTable table = BackTableOpen(file, candidate);
        if (table == -1) return false;
        if (table == 0) return true;
        BackTableClose(table, 0);
        snprintf(candidate, kTableNameMax + 1, "%s%x", name, (unsigned)tries);
    }
    return true; // the kind fails if this one exists too
}

// Deletes one row of a removed section; errors there are shown and the removal goes on.
// False only when the store refused the lock or the delete without raising.
bool SectDeleteRow(HWND book, BackRecord row) {
    try {
        return BackRecLock(row) == 1 && BackRecDelete(row);
    } catch (CTesException*) {
        if (UtilGetErrorCode() == 85) {
            UtilClearError();
            UtilMessageBox(book, nullptr, nullptr, 11018, MB_ICONEXCLAMATION);
        } else {
            UtilReportError(book, UtilGetError(), -1);
            UtilClearError();
        }
        return true;
    }
}

// The tables of a removed instance go with it, unless its row had gone already. An included
// section's tables are attached from another book: deleting one only detaches it from this
// book, and the other book keeps it.
void SectDropTables(SectionInstance* instance, bool rowGone) {
    for (BackTable* table : {&instance->sectionTable, &instance->secondaryTable}) {
        if (!*table || *table == -1) continue;
        if (!rowGone) BackTableDelete(*table);
        BackTableClose(*table, 0);
        *table = 0;
    }
}

// The names of an included row's tables that could not be opened (their book is gone):
// they are still attached in this book's catalog and would keep the names taken.
std::vector<std::string> SectUnopenedAttachments(const SectionInstance* instance) {
    std::vector<std::string> names;
    const void* flags = BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    if (!flags || !(*(const DWORD*)flags & SECTION_FLAG_SKIP_8)) return names;
    const struct {
        BackTable table;
        int field;
    } tables[] = {{instance->sectionTable, SECTIONS_FIELD_TABLE_NAME},
                  {instance->secondaryTable, SECTIONS_FIELD_SECONDARY_TABLE}};
    for (const auto& t : tables) {
        if (t.table > 0) continue;
        auto* name = (const char*)BackFieldGet(instance->sectionRecord, t.field, nullptr);
        if (name && *name) names.push_back(name);
    }
    return names;
}

bool SectRemoveOne(HWND book, AppData* data, SectionInstance* instance) {
    SectRaise(book, PUMP_MSG_SECTION_GONE, (LPARAM)instance);
    bool rowGone = BackRecTestFlag(instance->sectionRecord, 0) != 0;
    std::vector<std::string> unopened = rowGone ? std::vector<std::string>() : SectUnopenedAttachments(instance);
    if (!rowGone && !SectDeleteRow(book, instance->sectionRecord)) return false;
    for (const std::string& name : unopened) {
        // Best effort: the row is gone already, and a name left attached only blocks reuse.
        try {
            UtilTrap notAttached(99);
            BackTableDetach(data->BookFile, name.c_str());
        } catch (CTesException*) {
        }
        UtilClearError();
    }
    SectDropTables(instance, rowGone);
    SectDiscardInstance(book, data, instance, false);
    return true;
}

} // namespace

BOOL SectRenumberPositions(HWND window) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        SectBracket write(SectBracket::TABLE_WRITE, data->SectionsTable);
        if (!write.Open()) return FALSE;
        int counter = 1;
        for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
            if (walk->unavailable) continue;
            if (BackRecLock(walk->sectionRecord) != 1) return FALSE;
            int value;
            if (walk->type == SECTION_TYPE_FRONT_COVER) {
                value = 0;
            } else if (walk->type == SECTION_TYPE_BACK_COVER) {
                value = SECTIONS_LAST_SEQUENCE;
            } else {
                if (walk->leafWord) counter += 2;
                value = counter;
            }
            if (!BackFieldSet(walk->sectionRecord, SECTIONS_FIELD_SEQUENCE, &value, 1) ||
                !BackRecWrite(walk->sectionRecord, 1))
                return FALSE;
        }
        return write.End(true) ? TRUE : FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL SectRebuildBookView(HWND window) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        SectRaise(book, PUMP_MSG_SECTION_REMOVED);
        for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next)
            SectRaise(book, PUMP_MSG_SECTIONS_START, (LPARAM)walk);
        if (PumpObject* root = PumpGetObjectFromID(book, 0)) PumpRemoveObjectChildren(book, root);
        RECT client{};
        GetClientRect(book, &client);
        PumpRaiseEventEvent(book, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom), nullptr, nullptr);
        SectRaise(book, PUMP_MSG_SECTIONS_LOADED);
        SectRaise(book, PUMP_MSG_LEFT_BINDER_BUILT);
        SectRaise(book, PUMP_MSG_RIGHT_BINDER_BUILT);
        BookRedrawEdgeTabs(book, 1);
        SectRaise(book, PUMP_MSG_PAGES_CHANGED);
    } catch (CTesException*) {
        UtilClearError();
    }
    return TRUE;
}

BOOL SectSaveAllSections(HWND window) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        SectBracket write(SectBracket::FILE_WRITE, data->BookFile);
        if (!write.Open()) return FALSE;
        if (!SectClearFocusAndSelection(book)) return FALSE;
        for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
            if (walk->unavailable || !BackRecIsModified(walk->sectionRecord)) continue;
            if (BackRecLock(walk->sectionRecord) != 1 || !BackRecWrite(walk->sectionRecord, 1)) return FALSE;
        }
        return write.End(SectRebuildBookView(book) != 0) ? TRUE : FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
}

int SectIsNameFree(HWND window, const char* name) {
    try {
        AppData* data = SectData(SectBookWindow(window));
        for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
            if (!walk->leafWord) continue;
            const char* other = SectRowText(walk->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
            if (!other) return -1;
            if (strcmp(other, name) == 0) return 0;
        }
        return 1;
    } catch (CTesException*) {
        return -1;
    }
}

BOOL SectAddSection(HWND window, const char* name, DWORD type, int position) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        if (!name) SectFail(1, "SectAddSection: no name.");
        std::string displayName(name);
        char tableName[kTableNameMax + 1] = {};

        BackDirCache cache = BackDirCacheOpen(data->StoreSession);
        struct CacheGuard {
            BackDirCache cache;
            ~CacheGuard() {
                if (cache) BackDirCacheClose(cache);
            }
        } cacheGuard{cache};
        char dataFolder[257] = {};
        char title[261] = {};
        int titleLength = 0;
        if (!BackDataDirGet(cache, dataFolder, 256) || !GetVFTitle(&data->BookFileName, title, 260, &titleLength))
            return FALSE;

        int free = SectIsNameFree(book, displayName.c_str());
        if (free < 0) return FALSE;
        if (free == 0) SectFail(87, displayName.c_str());
        if (!SectFreeTableName(data->BookFile, displayName.c_str(), tableName)) return FALSE;

        SectBracket write(SectBracket::FILE_WRITE, data->BookFile);
        if (!write.Open()) return FALSE;
        SectCreateRequest request{};
        request.file = data->BookFile;
        request.sectionsTable = data->SectionsTable;
        request.sequence = position;
        request.type = type;
        request.name = displayName.c_str();
        request.dataFolder = dataFolder;
        request.fileName = &data->BookFileName;
        request.title = title;
        request.cache = cache;
        request.tableName = tableName;
        int answer = SectRaise(book, PUMP_MSG_ADD_SECTION, (LPARAM)&request);
        if (answer == PUMP_FAIL) return FALSE;
        // No kind made the rows: nothing was added.
        if (answer != PUMP_HANDLED) SectFail(1, "No section kind made the new section.");
        if (!SectLoadSections(book, data->SectionsTable, FALSE) || !SectRenumberPositions(book)) return FALSE;
        return write.End(true) ? TRUE : FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
}

int SectNewSectionPosition(HWND window, SectionInstance* chosen) try {
    AppData* data = SectData(SectBookWindow(window));
    if (chosen && chosen->type == SECTION_TYPE_BACK_COVER && chosen->prev) chosen = chosen->prev;
    int position = kFirstSectionPosition;
    if (chosen) {
        int chosenPosition = SectSequenceOf(chosen);
        position = chosenPosition < SECTIONS_LAST_SEQUENCE ? chosenPosition + 1 : chosenPosition;
        if (position < kFirstSectionPosition) position = kFirstSectionPosition;
    }
    // Each round moves past one position that holds a row going with the section before.
    while (position < SECTIONS_LAST_SEQUENCE) {
        BackRecord row = BackRecFind(data->SectionsTable, SECTIONS_FIELD_SEQUENCE, &position, 0);
        if (row == 0 || row == -1) break;
        DWORD flags = SectRowFlags(row);
        BackRecClose(row, 0);
        if (!(flags & SECTION_FLAG_SUB_VIEW)) break;
        ++position;
    }
    return position;
} catch (CTesException*) {
    return -1;
}

SectionInstance* SectReloadAfterChange(HWND window, int position, SectionInstance*) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        if (!SectLoadSections(book, data->SectionsTable, TRUE)) return nullptr;
        SectionInstance* found = nullptr;
        for (SectionInstance* walk = data->SectionInstances; walk && !found; walk = walk->next)
            if (SectSequenceOf(walk) == position) found = walk;
        SectRebuildBookView(book);
        return found;
    } catch (CTesException*) {
        return nullptr;
    }
}

BOOL SectRemoveSection(HWND window, SectionInstance* head, BOOL ask) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        if (!head || !SectIsListed(data, head)) SectFail(1, "SectRemoveSection: not a section of the book.");
        if (SectIsCoverType(head->type)) return FALSE;
        const char* name = SectRowText(head->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
        std::string shownName = name ? name : "";
        DWORD headFlags = SectRowFlags(head->sectionRecord);
        bool takesFollowers = !(headFlags & SECTION_FLAG_SUB_VIEW);
        bool included = (headFlags & SECTION_FLAG_SKIP_8) != 0;

        if (ask) {
            UINT question = included ? 8101 : 8100;
            if (UtilMessageBox(book, nullptr, nullptr, question, MB_YESNO | MB_ICONQUESTION, shownName.c_str()) ==
                IDNO)
                return FALSE;
        }
        if (SectSectionIsShown(data, head) && !BookTurnTo(book, 6, nullptr, 0, 0)) return FALSE;

        SectWait wait;
        if (!SectRaise(book, PUMP_MSG_SECTION_REMOVED) || !SectClearFocusAndSelection(book) ||
            !SectRaise(book, PUMP_MSG_UNDO_BARRIER))
            return FALSE;

        SectionInstance* current = head;
        while (current) {
            SectionInstance* next = current->next;
            if (!SectRemoveOne(book, data, current)) return FALSE;
            bool goesToo = next && next->type != SECTION_TYPE_BACK_COVER &&
                           (!next->leafWord ||
                            (takesFollowers && (SectRowFlags(next->sectionRecord) & SECTION_FLAG_SUB_VIEW)));
            current = goesToo ? next : nullptr;
        }

        BookClearTurnHistory(book, nullptr);
        bool ok = SectLoadSections(book, data->SectionsTable, TRUE) && SectRenumberPositions(book);
        ok = SectRebuildBookView(book) && ok;
        return ok ? TRUE : FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
}

BOOL SectDropDeletedSections(HWND window) {
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        for (SectionInstance* walk = data->SectionInstances; walk; walk = walk->next) {
            if (walk->unavailable || !BackRecTestFlag(walk->sectionRecord, 0)) continue;
            walk->unavailable = 1;
            if (SectSectionIsShown(data, walk) && !BookTurnTo(book, 6, nullptr, 0, 0)) {
                UtilClearError();
                return FALSE;
            }
            if (walk->leafWord) {
                const char* name = SectRowText(walk->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
                UtilMessageBox(book, nullptr, nullptr, AppHasModeless() ? 10110 : 10109, MB_ICONINFORMATION,
                               name ? name : "");
                walk->unavailable = 2;
            } else {
                walk->type = SECTION_TYPE_DIVIDER_PAGE;
            }
        }
        BOOL loaded = SectLoadSections(book, data->SectionsTable, FALSE);
        SectRebuildBookView(book);
        if (!loaded) UtilClearError();
        return loaded;
    } catch (CTesException*) {
        UtilClearError();
        return FALSE;
    }
}
