// Opening the appointment dialog (messages 5439 and 5367): which calendar it is for, the
// new record's start taken from the focused page object, and the list of open dialogs.
#include "appointments.h"

#include "modeless.h"
#include "appt_dialog_private.h"
#include "appt_fields.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"

using namespace appt;

namespace {

const DWORD kYearViewTable = 259;
const int kMinWriteAccess = 3;
const UINT kLeftArea = 0x80000222;
const UINT kLeftPage = 0x80000210;
const UINT kTimeSlotClass = 372;
const UINT kHeaderBandClass = 377;
const UINT kDayClass = 364;
const UINT kYearDayClass = 390;
const DWORD kNoFocusStart = 0x1;

bool UnderObjectId(PumpObject* object, UINT id) {
    for (PumpObject* walk = object; walk; walk = walk->parent)
        if (walk->attributes && walk->attributes->id == id) return true;
    return false;
}

// The day index of the day column that holds the object; 0 outside one.
int DayIndexOf(PumpObject* object) {
    for (PumpObject* walk = object; walk; walk = walk->parent)
        if (walk->attributes && walk->attributes->type == kDayClass) return (int)walk->attributes->kindData[0];
    return 0;
}

TesDateTime WithTime(TesDateTime day, int hour, int minute) {
    day.hour = (uint8_t)hour;
    day.minute = (uint8_t)minute;
    day.second = day.hundredths = 0;
    return day;
}

// Step 5: a new record whose start comes from the focused object; none when the focus says
// nothing about a date.
BackRecord RecordFromFocus(HWND window, SectionInstance* self, const OpenEntryRequest* request) {
    CalendarState* state = CalGetState(self);
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    if (!state || !focused || !focused->attributes || (request->flags & kNoFocusStart)) return 0;
    struct PumpObjectAttributes* attr = focused->attributes;
    TesDateTime now{};
    UtilGetNow(&now);
    bool left = UnderObjectId(focused, kLeftArea) || UnderObjectId(focused, kLeftPage);
    TesDateTime pageDate = left ? state->leftDate : state->rightDate;
    TesDateTime start{};
    SectionInstance* owner = (SectionInstance*)attr->selectionValue;
    if (owner == self) {
        if (attr->type == kTimeSlotClass) {
            start = WithTime(pageDate, (int)(attr->id & 0xff), (int)((attr->id >> 16) & 0xff));
            UtilAddDays(&start, request->dayOffset);
        } else if (attr->type == kHeaderBandClass) {
            start = WithTime(pageDate, now.hour, now.minute);
            UtilAddDays(&start, request->dayOffset);
        } else if (attr->entry && BackRecGetTable((BackRecord)attr->entry) == self->sectionTable) {
            if (!GetDate((BackRecord)attr->entry, CAL_FIELD_START, &start)) return 0;
        } else {
            bool useDefault = UtilIsValidDate(&request->defaultStart) != FALSE;
            start = WithTime(pageDate, useDefault ? request->defaultStart.hour : now.hour,
                             useDefault ? request->defaultStart.minute : now.minute);
            UtilAddDays(&start, DayIndexOf(focused) + request->dayOffset);
        }
    } else if (self->prev && owner == self->prev && self->prev->type == CAL_YEAR_VIEW_TYPE &&
               attr->type == kYearDayClass) {
        start = WithTime(pageDate, now.hour, now.minute);
        int day = (int)attr->kindData[0];
        start.day = (uint8_t)(day ? day : 1);
    } else {
        return 0;
    }
    BackRecord record = BackRecCreate(self->sectionTable);
    if (!Usable(record)) return 0;
    TesDateTime end = AddMinutes(start, state->options.defaultDuration);
    int32_t one = 1;
    if (!SetDate(record, CAL_FIELD_START, start) || !SetDate(record, CAL_FIELD_END, end) ||
        !BackFieldSet(record, CAL_FIELD_NO_DOUBLE_BOOK, &one, 1)) {
        BackRecClose(record, 0);
        return 0;
    }
    return record;
}

// Whether the state is still listed (the dialog's end frees it), by address alone.
bool Listed(const CalApptDialogState* state) {
    for (CalApptDialogState* walk = *CalApptDialogs(); walk; walk = walk->next)
        if (walk == state) return true;
    return false;
}

// Step 1: this calendar, or in the day view with several calendars one shown beside it.
bool IsForThisCalendar(SectionInstance* self, SectionInstance* named) {
    if (named == self) return true;
    int column = 0;
    return CalGetViewFormat(self) == CAL_VIEW_DAY_MULTI && CalColumnOfSection(self, named, &column);
}

}  // namespace

CalApptDialogState** CalApptDialogs(void) {
    static CalApptDialogState* head = nullptr;
    return &head;
}

CalApptDialogState* CalApptListAdd(CalApptDialogState** head, size_t size, HWND key) {
    auto* state = (CalApptDialogState*)LocalAlloc(LPTR, size);
    if (!state) {
        UtilRaiseError(3, (unsigned)size);
        return nullptr;
    }
    CalApptDialogState* last = *head;
    while (last && last->next) last = last->next;
    if (last == state) {
        LocalFree(state);
        UtilRaiseError(69);
        return nullptr;
    }
    state->dialog = key;
    state->prev = last;
    if (last) last->next = state;
    else *head = state;
    return state;
}

CalApptDialogState* CalApptListFind(CalApptDialogState* head, HWND key) {
    if (!key) return nullptr;
    for (CalApptDialogState* walk = head; walk; walk = walk->next)
        if (walk->dialog == key) return walk;
    return nullptr;
}

BOOL CalApptListFree(CalApptDialogState** head, CalApptDialogState* state) {
    bool listed = false;
    for (CalApptDialogState* walk = *head; walk; walk = walk->next)
        if (walk == state) listed = true;
    if (!state || !listed) {
        UtilRaiseError(69);
        return FALSE;
    }
    if (state->prev) state->prev->next = state->next;
    else *head = state->next;
    if (state->next) state->next->prev = state->prev;
    LocalFree(state);
    return TRUE;
}

int CalOpenAppointmentDialog(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = data ? (SectionInstance*)data[0] : nullptr;
    auto* request = (OpenEntryRequest*)msg->lParam;
    HWND window = msg->window;
    if (!self || !request) return PUMP_CONTINUE;
    // The rows of a day's list carry the calendar's state in the word where the book's opener
    // looks for the section: a double click on a row names this calendar through its state.
    if (request->section && (void*)request->section == (void*)CalGetState(self)) request->section = self;
    if (!IsForThisCalendar(self, request->section)) return PUMP_CONTINUE;
    BackRecord record = (BackRecord)request->entry;
    // 2
    if ((record && BackRecGetTableType(record) == kYearViewTable) || CalGetViewFormat(self) == CAL_VIEW_YEAR)
        return PUMP_HANDLED;
    CalApptDialogState* state = nullptr;
    try {
        // 3
        state = CalApptListAdd(CalApptDialogs(), sizeof(CalApptDialogState), nullptr);
        if (!state) return PUMP_FAIL;
        SectionInstance* section = request->section;
        bool ownRecord = false;
        if (record) {
            // 4
            if (auto* view = (SectionInstance*)EntryFindSectionView(window, record)) section = view;
            if (!BackRecIsStored(record)) {
                if (BackFileGetAccess(section->bookFile) <= 2) {
                    CalApptListFree(CalApptDialogs(), state);
                    return PUMP_FAIL;
                }
                state->isNew = TRUE;
                if (!SetIntIfChanged(record, CAL_FIELD_NO_DOUBLE_BOOK, 1)) throw UtilGetError();
            }
        } else {
            // 5
            if (BackFileGetAccess(section->bookFile) < kMinWriteAccess) {
                CalApptListFree(CalApptDialogs(), state);
                return PUMP_FAIL;
            }
            state->isNew = TRUE;
            record = RecordFromFocus(window, self, request);
            ownRecord = record != 0;
        }
        // 6
        state->section = section;
        state->calendar = CalGetState(CalFindOwningSection(section) ? CalFindOwningSection(section) : self);
        state->record = record;
        state->needsLoad = TRUE;
        state->linkCaption = request->linkCaption;
        state->initialSubject = request->initialSubject;
        state->notifySection = request->notifySection;
        state->notifyWindow = request->notifyWindow;
        state->defaultStart = request->defaultStart;
        UtilClearDateTime(&state->repeatStart);
        // A dialog that fails to open has let go of its record; the caller's reference stays
        // the caller's until the dialog is open.
        if (!ownRecord && record) BackRecAddRef(record);
        HWND dialog = UtilCreateDialog(nullptr, "APPOINTMENT", request->owner ? request->owner : window,
                                       CalApptDialogOuter, (LPARAM)state);
        if (!ownRecord && record && ((dialog && IsWindow(dialog)) || Listed(state))) BackRecClose(record, 0);
        if (!dialog || !IsWindow(dialog)) {
            // A set-up that failed destroyed the dialog, which took the state with it.
            if (Listed(state)) {
                if (ownRecord) BackRecClose(state->record, 0);
                CalApptListFree(CalApptDialogs(), state);
            }
            if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
            return PUMP_FAIL;
        }
        // The handed selection is the dialog's only once it is open: a failed opening leaves it
        // to the caller, which gives it back to the window.
        state->linkSource = (PumpObject*)request->linkEntry;
        AppAddModeless(dialog, (uintptr_t)section, (uintptr_t)state->record);
        ShowWindow(dialog, SW_SHOW);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
