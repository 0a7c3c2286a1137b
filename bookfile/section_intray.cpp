// A calendar's in-tray row: a hidden row at the calendar's own position, so that it stays
// with the calendar when sections are reordered, and the file's "InBox" table that meeting
// notices land in, made in one file write so that neither stays without the other.
#include "url_intray_sections.h"

#include <string.h>

#include "schema.h"
#include "section_class.h"
#include "section_list_internal.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

const char kInTrayName[] = "ScheduleOptions";
const char kInBoxTable[] = "InBox";
const int kSectionsUserName = 7;
const DWORD kAttachedToCalendar = SECTION_FLAG_HIDDEN;
const int kStoreHosted = 1;
const int kUserNameChars = 260;

struct InTrayRow {
    BackRecord row;
    ~InTrayRow() {
        if (row != 0 && row != -1) BackRecClose(row, 0);
    }
};

void InTraySet(BackRecord row, int field, const void* value, int count) {
    if (!BackFieldSet(row, field, value, count)) SectFail(86, "__SECTIONS");
}

// The "InBox" table is there, made now when missing; false when the file cannot keep
// meeting notices or the table cannot be made.
bool InTrayEnsureInBox(BackFile file, const char* userName) {
    if (!BackSchedAvailable(file)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "This book cannot keep meeting notices.");
        return false;
    }
    BackTable table = BackTableOpen(file, kInBoxTable);
    if (table == 0) {
        if (!BackInTrayCreate(file, userName, CONV_TYPE_INBOX)) return false;
        table = BackTableOpen(file, kInBoxTable);
        if (table == 0) SectFail(1, kInBoxTable);
    }
    if (table == -1) return false;
    BackTableClose(table, 0);
    return true;
}

}  // namespace

BOOL SectCreateInBoxSection(HWND, BackFile file, BackTable sections, char* userName, int* position) {
    try {
        if (!position || !userName) SectFail(1, "SectCreateInBoxSection");
        SectBracket write(SectBracket::FILE_WRITE, file);
        if (!write.Open()) return FALSE;
        // The store's mode as the program read it at start-up.
        const bool hosted = g_App.StoreMode == kStoreHosted;

        InTrayRow tray{BackRecCreate(sections)};
        if (tray.row == 0 || tray.row == -1) SectFail(86, "__SECTIONS");
        const DWORD type = SECTION_TYPE_INTRAY;
        const DWORD sequence = (DWORD)(*position - 2);
        InTraySet(tray.row, SECTIONS_FIELD_TYPE, &type, 1);
        InTraySet(tray.row, SECTIONS_FIELD_TABLE_NAME, kInTrayName, -1);
        InTraySet(tray.row, SECTIONS_FIELD_SEQUENCE, &sequence, 1);

        // Only a hosted store knows whose notices these are; a book of its own has no name.
        char name[kUserNameChars] = "";
        if (hosted && !BackGetUserName(name)) return FALSE;
        name[kUserNameChars - 1] = '\0';
        strcpy(userName, name);
        InTraySet(tray.row, kSectionsUserName, name, -1);
        const DWORD flags = kAttachedToCalendar;
        InTraySet(tray.row, SECTIONS_FIELD_FLAGS, &flags, 1);
        if (!BackRecWrite(tray.row, 1)) SectFail(86, "__SECTIONS");

        if (!InTrayEnsureInBox(file, name)) return FALSE;
        return write.End(true) ? TRUE : FALSE;
    } catch (CTesException*) {
        return FALSE;
    }
}

int SectOnIncludeInBox(PumpMsg* msg, uintptr_t*) {
    auto* request = (SectCreateRequest*)msg->lParam;
    if (!request || !request->title) {
        UtilRaiseError(1, "SectOnIncludeInBox");
        return PUMP_FAIL;
    }
    // The in-tray kind is the only one that makes in-tray rows: "handled" tells the book's
    // load that a row was made, so that it loads the rows again.
    return SectCreateInBoxSection(msg->window, request->file, request->sectionsTable, request->title,
                                  &request->sequence)
               ? PUMP_HANDLED
               : PUMP_FAIL;
}
