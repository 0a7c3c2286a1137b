// Copying a section of another book into this one (including): its tab row and the rows
// after it are copied with the "included" bit, and their tables are attached from the
// other book under their own names.
#include "section_list_internal.h"

#include <string.h>

#include <vector>

#include "tsutil.h"

namespace {

// Table names of copied rows are at most 127 characters.
const size_t kTableNameBuffer = 128;

// Whether a row's table must be attached: names are compared whole, so that "Work"
// after "Work2" is attached too.
bool SectNeedsAttach(const char* lastAttached, const char* name) {
    // A null or empty name needs no attach. Only the last attached name is compared, so a run of
    // rows that share one table attaches it once.
    return name && *name && strcmp(lastAttached, name) != 0;
}

// Set while ADDCALENDAR copies: the calendar copied belongs to the calendar before it.
bool g_copyingCalendar = false;

// Returns the new row still open, and the caller must close it. A null name or secondName leaves
// the text that came over with the copy.
BackRecord SectCopySectionRowImpl(BackTable sections, const int* positionHolder, BackRecord source,
                                  const char* name, const char* secondName) {
    BackRecord row = BackRecCopy(sections, source, 0);
    if (row == 0 || row == -1) SectFail(86);
    try {
        // The position is read but never advanced here, so all rows copied through one holder get
        // the same sequence value until the section is renumbered.
        int position = *positionHolder;
        DWORD sourceFlags = SectRowFlags(source);
        int flags = (int)(sourceFlags | SECTION_FLAG_SKIP_8);
        // While a calendar is copied, a row that was visible becomes a hidden sub-view. A row
        // already hidden in the source keeps its flags as they were.
        if (g_copyingCalendar && !(sourceFlags & SECTION_FLAG_HIDDEN)) flags |= (int)(SECTION_FLAG_SUB_VIEW | SECTION_FLAG_HIDDEN);
        if (!BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &position, 1) ||
            !BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flags, 1) ||
            (name && !BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1)) ||
            (secondName && !BackFieldSet(row, SECTIONS_FIELD_SECONDARY_TABLE, secondName, -1)) ||
            !BackRecWrite(row, 1))
            SectFail(86);
    } catch (CTesException*) {
        // The row has not reached the caller's list yet, so nobody else would close it.
        BackRecClose(row, 0);
        throw;
    }
    return row;
}

// Copied rows, deleted again unless the copy succeeded.
struct SectCopiedRows {
    std::vector<BackRecord> rows;
    bool keep = false;
    // Runs on every way out of the copy. Each row is closed, but it is deleted first only while
    // keep is false and the lock is granted.
    ~SectCopiedRows() {
        for (BackRecord row : rows) {
            try {
                if (!keep && BackRecLock(row) == 1) BackRecDelete(row);
            } catch (CTesException*) {
                // An exception must not leave a destructor. Swallowing it inside the loop also
                // lets the remaining rows be deleted and closed.
                UtilClearError();
            }
            BackRecClose(row, 0);
        }
    }
};

void SectCopyText(char* buffer, const char* text) {
    // A name of 127 characters still fits with its terminator; one of 128 fails before anything is
    // written to the buffer.
    if (strlen(text) >= kTableNameBuffer) SectFail(86);
    strcpy(buffer, text);
}

} // namespace

// Every failure ends as FALSE, thrown errors included, with the copied rows taken out again. The
// new section is handed out only when reload is set.
BOOL SectCopySection(HWND window, BackTable sectionsTable, BackRecord sourceTabRow, const VIRTUALFILE* otherBook,
                     int position, SectionInstance* chosen, int* positionHolder, const char* name,
                     SectionInstance** out, BOOL reload) {
    if (out) *out = nullptr;
    try {
        HWND book = SectBookWindow(window);
        AppData* data = SectData(book);
        // A position holder, when given, wins over the plain position.
        int heldPosition = positionHolder ? *positionHolder : position;
        SectBracket write(SectBracket::TABLE_WRITE, sectionsTable);
        if (!write.Open()) return FALSE;
        // Declared after the write bracket and so destroyed before it: on an early return the rows
        // are deleted while the bracket still exists.
        SectCopiedRows copied;
        // Only the tab row takes the caller's new name. The rows after it keep their own table
        // names, which are the names their tables are attached under.
        copied.rows.push_back(SectCopySectionRowImpl(sectionsTable, &heldPosition, sourceTabRow, name, nullptr));

        BackTable sourceTable = BackRecGetTable(sourceTabRow);
        long place = BackRecGetPos(sourceTabRow, SECTIONS_FIELD_SEQUENCE);
        if (place < 0) SectFail(86);
        char lastAttached[kTableNameBuffer] = {};
        char secondName[kTableNameBuffer] = {};
        // With the tab row at place 4 and a count of 9, the loop below looks at rows 5 to 9.
        long count = BackIndexGetCount(sourceTable, SECTIONS_FIELD_SEQUENCE);
        // Positions count from 1.
        for (long at = place + 1; at <= count; ++at) {
            BackRecord row = BackRecOpenAt(sourceTable, SECTIONS_FIELD_SEQUENCE, at);
            if (row == 0 || row == -1) break;
            struct RowGuard {
                BackRecord row;
                ~RowGuard() { BackRecClose(row, 0); }
            } guard{row};
            int type = 0;
            SectRowInt(row, SECTIONS_FIELD_TYPE, &type);
            // The next divider or the back cover ends the section, so the rows from there on are
            // not copied.
            if ((DWORD)type == SECTION_TYPE_DIVIDER_LEAF || (DWORD)type == SECTION_TYPE_BACK_COVER) break;

            const char* tableName = SectRowText(row, SECTIONS_FIELD_TABLE_NAME);
            if (SectNeedsAttach(lastAttached, tableName)) {
                SectCopyText(lastAttached, tableName);
                if (!BackTableAttach(data->BookFile, otherBook, lastAttached)) SectFail(86);
            }
            const char* second = SectRowText(row, SECTIONS_FIELD_SECONDARY_TABLE);
            bool hasSecond = second && *second;
            if (hasSecond) {
                // Secondary tables are not compared with the one before; each row that names one
                // attaches it.
                SectCopyText(secondName, second);
                if (!BackTableAttach(data->BookFile, otherBook, secondName)) SectFail(86);
            }
            copied.rows.push_back(
                SectCopySectionRowImpl(sectionsTable, &heldPosition, row, nullptr, hasSecond ? secondName : nullptr));
        }

        // Handlers get the new tab row first and its source second, both still open. An answer of
        // zero gives up the copy.
        BackRecord done[2] = {copied.rows.front(), sourceTabRow};
        if (!PumpRaiseEventEvent(book, PUMP_MSG_INCLUDE_DONE, 0, (LPARAM)done, nullptr, nullptr))
            return FALSE;
        if (reload) {
            // The reload finds the section by the shared position, and the renumbering then
            // follows. Without reload neither happens here.
            SectionInstance* found = SectReloadAfterChange(book, heldPosition, chosen);
            if (!found || !SectRenumberPositions(book)) return FALSE;
            if (out) *out = found;
        }
        if (!write.End(true)) return FALSE;
        // Set last, so that any failure before this point, a failed end of the write included,
        // still deletes the rows.
        copied.keep = true;
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

void SectCopyAsCalendar(BOOL on) { g_copyingCalendar = on != FALSE; }
