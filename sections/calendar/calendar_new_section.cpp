// A new Calendar section: its rows and tables, the day-notes table beside its entry table,
// and its handlers of a new book (which then asks for the calendar's in-tray) and of an
// added section.
#include "sections/sect_create.h"

#include <string.h>

#include <string>

#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "schema.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"
#include "section_class.h"
#include "section_instance.h"

namespace {

const char kDayNotesSuffix[] = "_DN";
const int kDayNoteDate = 7;
const int kDayNoteText = 8;
const int kDayNoteConfidential = 9;

// A calendar's in-tray is made at the next position of a new book; the in-tray code may
// write its user name into the title buffer, so it gets a buffer of its own.
int RaiseCreateInTray(HWND window, WPARAM wParam, const FileNewFileRecord* newFile, const char* name) {
    char dataFolder[257] = "";
    char title[260] = "";
    if (newFile->dataFolder) strncpy(dataFolder, newFile->dataFolder, sizeof dataFolder - 1);
    if (newFile->path) strncpy(title, newFile->path, sizeof title - 1);
    SectCreateRequest request = {};
    request.file = newFile->file;
    request.sectionsTable = newFile->sectionsTable;
    request.sequence = newFile->sequence;
    request.type = SECTION_TYPE_CALENDAR;
    request.name = name;
    request.dataFolder = dataFolder;
    request.fileName = newFile->name;
    request.title = title;
    request.cache = newFile->cache;
    request.reserved = 0;
    request.tableName = name;
    return PumpRaiseEventEvent(window, PUMP_MSG_CREATE_INTRAY, wParam, (LPARAM)&request, nullptr, nullptr);
}

// Groupware-hosted mode: a calendar added to a book that the store hosts joins the mail-in
// table of the user's calendar profile, or asks for an in-tray when the store has none.
int JoinHostedCalendar(HWND window, WPARAM wParam, SectCreateRequest* request) {
    CalProfileBlock* profile = (CalProfileBlock*)LocalAlloc(LPTR, sizeof(CalProfileBlock));
    if (!profile) {
        UtilRaiseError(3, (unsigned)sizeof(CalProfileBlock));
        return PUMP_FAIL;
    }
    struct Free {
        CalProfileBlock* block;
        ~Free() { LocalFree(block); }
    } release{profile};
    if (!BackTableReadDefaults(request->file, profile)) return PUMP_FAIL;
    char name[sizeof profile->name + 1];
    memcpy(name, profile->name, sizeof profile->name);
    name[sizeof profile->name] = '\0';
    BackTable mailIn = BackOpenMailInTable(request->file, 1, name);
    if (mailIn == -1) return PUMP_FAIL;
    if (mailIn != 0) {
        BackTableClose(mailIn, 0);
        return PUMP_HANDLED;
    }
    return PumpRaiseEventEvent(window, PUMP_MSG_CREATE_INTRAY, wParam, (LPARAM)request, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                          : PUMP_FAIL;
}

}  // namespace

BOOL SectCreateDayNotesTable(BackFile file, BackRecord calendarRow, const char* tableName) {
    std::string name;
    try {
        name = std::string(tableName ? tableName : "") + kDayNotesSuffix;
    } catch (std::bad_alloc&) {
        UtilRaiseError(3, (unsigned)(strlen(tableName ? tableName : "") + sizeof kDayNotesSuffix));
        return FALSE;
    }
    sect::TableHandle table(BackTableOpen(file, name.c_str()));
    if (table.get() == -1) return FALSE;
    if (table.get() != 0) return TRUE;  // kept as it is; the row does not name it
    if (!BackTableCreate(file, name.c_str(), CONV_TYPE_DAY_NOTES)) return FALSE;
    table.reset(BackTableOpen(file, name.c_str()));
    if (table.get() == -1) return FALSE;
    if (table.get() == 0) {
        UtilRaiseError(1, name.c_str());
        return FALSE;
    }
    if (!ConvDefineDnTableFields(table.get())) return FALSE;
    return BackFieldSet(calendarRow, SECTIONS_FIELD_SECONDARY_TABLE, name.c_str(), -1);
}

BOOL SectCreateCalendarTable(HWND window, BackFile file, const char* name) {
    sect::FileWrite bracket(file);
    if (!bracket.IsOpen()) return FALSE;
    if (!SectCreateSectionTable(window, file, name, SECTION_TYPE_CALENDAR, "Appointment", "C", 0)) return FALSE;
    sect::TableHandle table(BackTableOpen(file, name));
    if (table.get() == 0 || table.get() == -1) {
        UtilRaiseError(1, name);
        return FALSE;
    }
    if (!ConvDefineCalendarFields(table.get())) return FALSE;
    table.Close();
    return bracket.End(TRUE);
}

BackRecord SectFindOrCreateDayRecord(SectionInstance* calendar, const TesDateTime* day) {
    if (!calendar || !day) return 0;
    BackTable notes = calendar->secondaryTable;
    if (notes == 0 || notes == -1 || BackTableGetAccess(notes) <= 1) return 0;
    BackRecord record = BackRecSeek(notes, kDayNoteDate, day, 1, nullptr);
    if (record == -1) return 0;
    if (record != 0) return record;
    sect::RecordHandle made(BackRecCreate(notes));
    if (made.get() == 0 || made.get() == -1) return 0;
    DWORD notConfidential = 0;
    if (!BackFieldSet(made.get(), kDayNoteDate, day, 1) || !BackFieldSet(made.get(), kDayNoteText, "", -1) ||
        !BackFieldSet(made.get(), kDayNoteConfidential, &notConfidential, 1))
        return 0;
    return made.Release();
}

BOOL SectCreateCalendarSection(HWND window, BackFile file, BackTable sections, const char* tableName,
                               const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId) {
    return SectCreateKindSection(window, SECTION_TYPE_CALENDAR, file, sections, tableName, sectionName, sequence, tabId,
                                 sectionId);
}

BOOL SectCreateCalendarSectionRows(HWND window, BackFile file, BackTable sections, const char* tableName,
                                   const char* sectionName, int* sequence, BYTE* tabId, BYTE* sectionId) {
    return SectCreateKindSectionRows(window, SECTION_TYPE_CALENDAR, file, sections, tableName, sectionName, sequence,
                                     tabId, sectionId);
}

int SectOnNewFileCalendar(PumpMsg* msg, uintptr_t* data) {
    int made = SectNewFileForKind(msg, data, SECTION_TYPE_CALENDAR);
    if (made == PUMP_FAIL) return PUMP_FAIL;
    auto* record = (SectionClass*)data[0];
    const char* name = record->name ? record->name : "";
    // Any answer but a failure means the in-tray is there; the other kinds' new-file
    // handlers must still run, so "handled" is not passed on.
    int inTray = RaiseCreateInTray(msg->window, (WPARAM)name, (const FileNewFileRecord*)msg->lParam, name);
    return inTray == PUMP_FAIL ? PUMP_FAIL : PUMP_CONTINUE;
}

int SectOnAddSectionCalendar(PumpMsg* msg, uintptr_t* data) {
    int made = SectAddSectionForKind(msg, data, SECTION_TYPE_CALENDAR);
    if (made != PUMP_HANDLED) return made;
    if (!sect::Hosted()) return PUMP_HANDLED;
    return JoinHostedCalendar(msg->window, msg->wParam, (SectCreateRequest*)msg->lParam);
}
