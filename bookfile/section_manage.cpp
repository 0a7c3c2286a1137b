// Changing the open book's sections: renumbering positions, saving changed rows, adding
// and removing sections, where a new section goes, and dropping sections that another
// user deleted; each followed by a rebuild of the book view.
#include "section_list_internal.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book_handlers.h"
#include "refresh.h"
#include "modeless.h"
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

// Section rows name tables; tab rows and covers name records.
bool SectRowOwnsTables(BackRecord row) {
    int type = 0;
    if (!SectRowInt(row, SECTIONS_FIELD_TYPE, &type)) return false;
    return (DWORD)type != SECTION_TYPE_DIVIDER_LEAF && !SectIsCoverType((DWORD)type);
}

// A table that rows of the removed section name. Several rows may name one table (a
// calendar's two rows share its table and hold one handle of it), so it goes once, after
// the last of them.
struct SectGoingTable {
    std::string name;
    BackTable handle = 0;     // an open handle; 0 when no row could open it
    bool included = false;    // attached from another book by an included row
    bool rowDeleted = false;  // a row naming it was deleted by this removal
    bool rowStays = false;    // a row naming it could not be deleted
};

// One removal: the instances that go, in book order, and the tables their rows name.
class SectRemoval {
public:
    SectRemoval(HWND book, AppData* data, std::vector<SectionInstance*> going)
        : m_book(book), m_data(data), m_going(std::move(going)) {}

    // Announces each instance and deletes its row. False when the store refused a row.
    bool DeleteRows() {
        for (SectionInstance* instance : m_going) {
            SectRaise(m_book, PUMP_MSG_SECTION_GONE, (LPARAM)instance);
            ++m_announced;
            BackRecord row = instance->sectionRecord;
            bool goneBefore = BackRecTestFlag(row, 0) != 0;
            std::vector<size_t> named = NoteTables(instance);
            if (!goneBefore && !SectDeleteRow(m_book, row)) return false;
            bool goneAfter = BackRecTestFlag(row, 0) != 0;
            for (size_t index : named) {
                m_tables[index].rowDeleted |= !goneBefore && goneAfter;
                m_tables[index].rowStays |= !goneAfter;
            }
        }
        return true;
    }

    // Deletes the tables whose rows this removal deleted and that no row left names; an
    // included row's table only leaves this book's catalog. A failure is raised.
    bool DropTables() {
        for (const SectGoingTable& table : m_tables) {
            if (!table.rowDeleted || table.rowStays || NamedByRowLeft(table.name)) continue;
            if (table.handle) {
                if (!BackTableDelete(table.handle)) return false;
            } else if (table.included) {
                // Its book is gone, so it never opened: it is detached by name. Best effort:
                // a name left attached only blocks reuse.
                try {
                    UtilTrap notAttached(99);
                    BackTableDetach(m_data->BookFile, table.name.c_str());
                } catch (CTesException*) {
                }
                UtilClearError();
            }
        }
        return true;
    }

    // Lets go of every instance that goes, announcing those not announced yet.
    void LetGo() {
        for (size_t i = 0; i < m_going.size(); ++i) {
            if (!m_going[i]) continue;
            if (i >= m_announced) SectRaise(m_book, PUMP_MSG_SECTION_GONE, (LPARAM)m_going[i]);
            SectionInstance* instance = m_going[i];
            m_going[i] = nullptr;
            SectDiscardInstance(m_book, m_data, instance, true);
        }
        m_announced = m_going.size();
    }

private:
    // Notes the tables the instance's row names; their places in m_tables.
    std::vector<size_t> NoteTables(const SectionInstance* instance) {
        std::vector<size_t> named;
        BackRecord row = instance->sectionRecord;
        if (!SectRowOwnsTables(row)) return named;
        bool included = (SectRowFlags(row) & SECTION_FLAG_SKIP_8) != 0;
        const struct {
            BackTable handle;
            int field;
        } tables[] = {{instance->sectionTable, SECTIONS_FIELD_TABLE_NAME},
                      {instance->secondaryTable, SECTIONS_FIELD_SECONDARY_TABLE}};
        for (const auto& t : tables) {
            const char* name = SectRowText(row, t.field);
            if (!name || !*name) continue;
            size_t index = 0;
            while (index < m_tables.size() && m_tables[index].name != name) ++index;
            if (index == m_tables.size()) m_tables.push_back({name});
            SectGoingTable& table = m_tables[index];
            if (t.handle && t.handle != -1) table.handle = t.handle;
            table.included |= included;
            named.push_back(index);
        }
        return named;
    }

    // Whether a row that stays in the book names the table (two inclusions of one section
    // of another book share its attachment).
    bool NamedByRowLeft(const std::string& name) const {
        for (SectionInstance* walk = m_data->SectionInstances; walk; walk = walk->next) {
            if (walk->unavailable || std::find(m_going.begin(), m_going.end(), walk) != m_going.end() ||
                !SectRowOwnsTables(walk->sectionRecord))
                continue;
            for (int field : {SECTIONS_FIELD_TABLE_NAME, SECTIONS_FIELD_SECONDARY_TABLE}) {
                const char* other = SectRowText(walk->sectionRecord, field);
                if (other && name == other) return true;
            }
        }
        return false;
    }

    HWND m_book;
    AppData* m_data;
    std::vector<SectionInstance*> m_going;  // null once let go of
    size_t m_announced = 0;                 // how many of m_going were told they go
    std::vector<SectGoingTable> m_tables;
};

// The head and the instances that go with it: its followers up to the next head, and
// following heads that go along with a section that takes them.
std::vector<SectionInstance*> SectGoingInstances(SectionInstance* head, bool takesFollowers) {
    std::vector<SectionInstance*> going{head};
    for (SectionInstance* next = head->next; next && next->type != SECTION_TYPE_BACK_COVER; next = next->next) {
        bool goesToo = !next->leafWord ||
                       (takesFollowers && (SectRowFlags(next->sectionRecord) & SECTION_FLAG_SUB_VIEW));
        if (!goesToo) break;
        going.push_back(next);
    }
    return going;
}

// Removes the instances' rows and tables, reloads and renumbers, all in one write on the
// book file that commits only when every step succeeded. On failure the file keeps the
// section and the book lists again what the file holds.
bool SectRemoveInOneWrite(HWND book, AppData* data, std::vector<SectionInstance*> going) {
    SectBracket write(SectBracket::FILE_WRITE, data->BookFile);
    if (!write.Open()) return false;
    SectRemoval removal(book, data, std::move(going));
    bool removed = false;
    try {
        removed = removal.DeleteRows() && removal.DropTables();
        removal.LetGo();
        if (removed) {
            BookClearTurnHistory(book, nullptr);
            removed = SectLoadSections(book, data->SectionsTable, TRUE) && SectRenumberPositions(book);
        }
    } catch (CTesException*) {
        removed = false;
    }
    if (removed && write.End(true)) return true;
    try {
        removal.LetGo();
    } catch (CTesException*) {
    }
    write.End(false);
    SectLoadSections(book, data->SectionsTable, FALSE);
    return false;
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
        bool removed = SectRaise(book, PUMP_MSG_SECTION_REMOVED) && SectClearFocusAndSelection(book) &&
                       SectRaise(book, PUMP_MSG_UNDO_BARRIER) &&
                       SectRemoveInOneWrite(book, data, SectGoingInstances(head, takesFollowers));
        // The sections were stopped: they start again whether or not the section went.
        SectRebuildBookView(book);
        return removed ? TRUE : FALSE;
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
