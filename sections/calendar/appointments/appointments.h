// The Calendar's appointments: the modeless appointment dialog, the one callback through
// which every appointment is written, rewritten or deleted, with its meeting notices to the
// in-tray, and the handlers of the entry messages that lead there.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"

struct SectionInstance;
struct CalendarState;

// Appointment fields of the Calendar table.
enum CalApptField {
    CAL_FIELD_PRIVATE = 1,
    CAL_FIELD_CATEGORIES = 3,
    CAL_FIELD_ALARM = 4,
    CAL_FIELD_KIND = 5,
    CAL_FIELD_START = 7,
    CAL_FIELD_END = 8,
    CAL_FIELD_SUBJECT = 9,
    CAL_FIELD_REPEAT = 10,
    CAL_FIELD_COST_CODE = 12,
    CAL_FIELD_COST_RATE = 13,
    CAL_FIELD_BUSY = 15,
    CAL_FIELD_PENCILLED = 18,
    CAL_FIELD_NO_DOUBLE_BOOK = 19,
    CAL_FIELD_SCHED_FIRST = 20,
    CAL_FIELD_MESSAGE_ID = 30,
    CAL_FIELD_SCHED_LAST = 35,
};

// Change kinds of a refresh.
enum { CAL_CHANGE_CHANGED = 0x20, CAL_CHANGE_ADDED = 0x40, CAL_CHANGE_REMOVED = 0x80 };

// Operations of the save callback.
enum { CAL_OP_WRITE = 0, CAL_OP_DELETE = 1, CAL_OP_OCCURRENCE = 2, CAL_OP_REWRITE = 3 };

// The in-tray's block for the meeting a received notice concerns.
struct CalSchedBlock {
    INT_PTR object;
    BackRecord entry;
};

// The context of every appointment write, built zeroed by each caller.
struct CalSaveContext {
    BackDirCache dirCache;
    SectionInstance* section;
    BackRecord master;
    INT_PTR* alarm;
    BOOL noticeMode;
    INT_PTR notice;
    BackRecord linkTarget;
    // The selection handed to a new entry's dialog: every entry in it is linked to the written one.
    struct PumpObject* linkSelection;
    BOOL noUndo;
    uintptr_t passOn;
    BOOL keepCopy;
    CalSchedBlock* schedBlock;
    BOOL replyKind3;
    INT_PTR sendArgs[3];
    INT_PTR sendArg4;
    BOOL noticeTime;
    INT_PTR updateFlag;
    int* sent;
    BOOL deferred;
    BackRecord deferredEntry;
    BOOL noNotices;
};

// The in-tray's requests (messages 6142 to 6145) and their kinds.
#define CAL_MSG_SCHEDULE_OPTIONS 6139
#define CAL_MSG_SCHED_OBJECT     6142
#define CAL_MSG_MEETING_NOTICE   6143
#define CAL_MSG_MAIL_SECTION     6144
#define CAL_MSG_MAIL_OPTIONS     6145
#define CAL_MSG_MAIL_CHECK_END   6155
enum { CAL_NOTICE_NEW = 0, CAL_NOTICE_MOVED = 1, CAL_NOTICE_CANCELLED = 2, CAL_NOTICE_PENCILLED = 4,
       CAL_NOTICE_CONFIRMED = 5 };
#define CAL_MAIL_QUIET 0x4  // mail options: tell the user nothing

// Message 6143's request.
struct CalNoticeRequest {
    HWND window;
    SectionInstance* section;
    BackRecord master;
    BackRecord entry;
    INT_PTR notice;
    INT_PTR schedObject;  // in and out
    int kind;
    INT_PTR contextNotice;
    uintptr_t passOn;
    int occurrence;
    BOOL withRule;
};
// Message 6144's request.
struct CalMailSectionRequest {
    SectionInstance* section;
    BackRecord entry;
    INT_PTR answer;
};
// Message 6145's request.
struct CalMailOptionsRequest {
    SectionInstance* section;
    int four;
    INT_PTR filled[2];
    DWORD flags;
};

// ---- saving (every write, rewrite or delete of an appointment)

// The per-entry callback of the repeat services: the entry written or made, 0 cancelled,
// -1 failed.
INT_PTR CalSaveAppointment(int operation, int occurrence, HWND window, const TesDateTime* start,
                           const TesDateTime* end, INT_PTR entry, INT_PTR rule, void* context, INT_PTR word1,
                           INT_PTR word2, INT_PTR word3);
BOOL CalWriteNewAppointment(HWND window, SectionInstance* section, BackRecord entry, BackRecord attached,
                            BackRecord linkTarget, BOOL noUndo, uintptr_t passOn);
BOOL CalDeleteAppointment(HWND window, SectionInstance* section, BackRecord entry, BOOL noUndo);
BOOL CalRefreshAfterSave(HWND window, SectionInstance* section, BackRecord entry, int period, BOOL goTo,
                         BOOL select, DWORD changeKind);
// Gives a new or pasted entry valid dates: 1, or 0 when a write failed or it has no end.
BOOL CalNormalizeEntryDate(HWND window, BackRecord entry);
// Empties the group-scheduling fields 20 to 35.
BOOL CalClearScheduleFields(BackRecord entry);
// Runs the save callback for an entry through the repeat services (rule may point to 0):
// 0 failed, 1 done, 2 cancelled.
int CalSaveThroughRepeats(HWND window, BackRecord entry, INT_PTR* rule, CalSaveContext* context, int flags,
                          const TesDateTime* date, BOOL remove);

// ---- meetings

// CalQueryMailSection (calendar.h): the in-tray's group-scheduling context, 0 without one.
// 1 when the section after the calendar in the book is the in-tray.
BOOL CalHasInTray(HWND window, SectionInstance* section);
BOOL CalReleaseSchedule(HWND window, SectionInstance* section, BackRecord entry);
BOOL CalSendMeetingNotices(HWND window, CalSaveContext* context, BackRecord entry, BackRecord attached,
                           BackRecord rule, int occurrence, INT_PTR word1, INT_PTR word2, INT_PTR word3);
BOOL CalSendCancelNotices(HWND window, CalSaveContext* context, BackRecord entry, BackRecord master,
                          BackRecord rule, int occurrence, INT_PTR word1, INT_PTR word2);
BOOL CalAskMailOptions(HWND window, SectionInstance* section, INT_PTR chair, INT_PTR object, int reminder);
BOOL CalLinkAttendeeContacts(HWND window, CalSaveContext* context, BackRecord entry, BackRecord attached);

// ---- message handlers (caller data word 0: the calendar section instance)

int CalOnEntryChanged(PumpMsg* msg, uintptr_t* data);  // 5474
int CalOnDeleteEntry(PumpMsg* msg, uintptr_t* data);   // 5442
int CalOnEntryCopied(PumpMsg* msg, uintptr_t* data);   // 5511
// 5439 and 5367: 1 not this calendar's, 2 declined as handled, 0 failed, 1 after opening.
int CalOpenAppointmentDialog(PumpMsg* msg, uintptr_t* data);

// ---- the dialog

// What the dialog keeps per open appointment, in a list keyed by the dialog window.
struct CalApptDialogState {
    CalApptDialogState* prev;
    CalApptDialogState* next;
    HWND dialog;
    SectionInstance* section;
    CalendarState* calendar;
    BackRecord record;
    INT_PTR alarm;
    INT_PTR rule;
    HWND spanControl;
    HWND dateControl;
    HWND durationControl;
    BOOL needsLoad;
    BOOL isNew;
    TesDateTime shownDay;
    const char* linkCaption;
    struct PumpObject* linkSource;  // the selection the new appointment is linked to; released at the end
    INT_PTR repeatContext;
    BOOL repeatingMeeting;
    BOOL readOnly;
    BOOL noAdd;
    BOOL closeCaptionSet;
    const char* initialSubject;
    SectionInstance* notifySection;
    HWND notifyWindow;
    TesDateTime defaultStart;
    BOOL repeating;
    TesDateTime repeatStart;
};
// The list: add a zeroed state keyed by the dialog (error 69 when it is already last), find
// one (none for a null key), unlink and free (error 69 when it is in no list).
CalApptDialogState* CalApptListAdd(CalApptDialogState** head, size_t size, HWND key);
CalApptDialogState* CalApptListFind(CalApptDialogState* head, HWND key);
BOOL CalApptListFree(CalApptDialogState** head, CalApptDialogState* state);
// The open dialogs.
CalApptDialogState** CalApptDialogs(void);

// Dialog controls of "APPOINTMENT".
enum {
    IDC_APPT_SUBJECT = 101,
    IDC_APPT_DATE = 102,
    IDC_APPT_ADD = 103,
    IDC_APPT_SPAN = 104,
    IDC_APPT_DURATION = 106,
    IDC_APPT_CATEGORIES = 108,
    IDC_APPT_PENCILLED = 114,
    IDC_APPT_NO_DOUBLE = 115,
    IDC_APPT_PRIVATE = 116,
    IDC_APPT_LINK = 117,
    IDC_APPT_MEETING = 118,
    IDC_APPT_TODAY = 119,
    IDC_APPT_ALARM = 120,
    IDC_APPT_REPEAT = 121,
    IDC_APPT_COST = 125,
};
// The dialog's help topic: 400 for a stored appointment, 510 for a new one.
int CalApptHelpTopic(BOOL isNew);
// Whether OK (and Add) may be pressed.
BOOL CalApptCanSave(BOOL subjectEmpty, BOOL readOnly);
// A caption pattern with %1 replaced by the name, cut to the buffer.
void CalApptFormatCaption(const char* pattern, const char* name, char* out, size_t size);
// Minutes between two date-times as days x 1440 + hours x 60 + minutes.
long CalMinutesBetween(const TesDateTime* start, const TesDateTime* end);

// ---- booking conflicts and direct booking

// The drawing words of a pass over the conflicts: the list item's device context and
// rectangle, and whether it only measures.
struct CalConflictPass {
    HDC dc;
    RECT* rect;
    BOOL measure;
};
// Called for each conflicting appointment (attendee: a name or none); 0 fails the search.
typedef int (*CalConflictProc)(HWND window, CalConflictPass* pass, BackRecord conflicting, const char* attendee);
// Whether the entry at start..end meets another appointment of its calendar that one of the
// two must not double-book, or a meeting attendee does: 1, 0 none, -1 failed. With a
// callback every conflict is handed to it.
int CalFindConflicts(HWND window, CalConflictPass* pass, BackRecord entry, CalConflictProc callback,
                     const TesDateTime* start, const TesDateTime* end, CalSaveContext* context);
// The attendee side: through the in-tray's scheduling object (6142), or a known one.
int CalCheckRemoteConflicts(HWND window, CalSaveContext* context);
int CalCheckAttendees(INT_PTR object);
// Tests an entry about to be written (mode 2 an occurrence, 3 a rewrite against previous):
// 1 write it (with the times the user chose), 0 the user gave up, -1 failed.
int CalCheckAndWrite(HWND window, BackRecord entry, BackRecord previous, int mode, CalSaveContext* context);
// The conflict dialog: 1 OK (start and end updated), 2 Cancel, -1 failed.
int CalRunConflictDialog(HWND window, BackRecord entry, TesDateTime* start, TesDateTime* end,
                         CalSaveContext* context);
// Draws (or measures) one conflicting appointment into the pass's rectangle, moving its top
// down past what was drawn.
int CalDrawConflictEntry(HWND window, CalConflictPass* pass, BackRecord conflicting, const char* attendee);
// Fills a time span control with the busy times of the date's day, leaving out the entry
// itself: 1 done.
BOOL CalFillBusyTimes(HWND spanControl, BackRecord entry, const TesDateTime* date);

// Books the meeting's directly booked attendees (resources) in their own books: 1 done, 0 at
// the first failure. reference: the booking made earlier (the meeting as stored), or none.
BOOL CalBookResources(HWND window, BackRecord entry, BackRecord reference, INT_PTR schedObject,
                      CalSaveContext* context);
BOOL CalBookResource(HWND window, CalSaveContext* context, const char* path, BackRecord reference,
                     BackRecord entry, INT_PTR schedObject);
BOOL CalUnbookResource(HWND window, CalSaveContext* context, const char* path, BackRecord reference,
                       BackRecord entry);
// Unbooks every directly booked attendee of a cancelled meeting: 1 done.
BOOL CalUnbookResources(HWND window, BackRecord entry, BackRecord reference, INT_PTR schedObject,
                        CalSaveContext* context);
// The booking made earlier in the resource's calendar table: the row carrying the
// reference's message id (the one starting at the reference's start in a series); 0 none,
// -1 failed.
BackRecord CalFindResourceBooking(BackTable table, BackRecord reference);

// ---- services of the Parts that come later (the time grid's own update); until then
// a refresh by queue.

// A time-grid view's own update for a changed entry: 1 done. flags: go to the entry's date
// when no page shows it, and select it there.
enum { CAL_GRID_SAVE_GO_TO = 0x1, CAL_GRID_SAVE_SELECT = 0x2 };
BOOL CalGridUpdateEntry(HWND window, SectionInstance* section, BackRecord entry, int period, DWORD flags,
                        DWORD changeKind);
