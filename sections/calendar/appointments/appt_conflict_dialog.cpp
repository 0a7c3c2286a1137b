// The conflict dialogs "CONFLICT" and "REMOTECONFLICT": the appointment that clashes, the
// appointments it clashes with, and the day's busy times, where the user moves it to a free
// time (OK) or gives up (Cancel).
#include "appointments.h"

#include <string.h>

#include <string>

#include "pump_msgs.h"
#include "appointments_res.h"
#include "appt_fields.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_error.h"

using namespace appt;

namespace {

// Runs a modal dialog in which a clashing appointment can be moved. CalRunConflictDialog links a
// state on its stack into g_open, and the dialog procedure finds it again by window. A change in
// the date, span or length control goes through OnTimesChanged, which syncs the three controls,
// reads the new times, and refreshes the conflict list and the busy times. The list holds one
// owner-drawn item: measuring and drawing it both run CalFindConflicts with CalDrawConflictEntry
// as callback, so the conflicts are searched anew each time and not stored.
const WPARAM kDateSetup = 51460;  // inner id 201, a date field
const WPARAM kSpanSetup = 52481;  // inner id 205, a time span
// RunCommand matches these ids in WM_COMMAND, so they must agree with the setup words above, which
// carry them in the high byte: 201 x 256 + 4 is 51460, and 205 x 256 + 1 is 52481.
const UINT kDateInner = 201, kSpanInner = 205;
const int kSubjectChars = 254;
const int kStockFont = 59;
const int kSpanReserveMetric = 18;
const UINT kHelpFile = 21;

// Lives on the stack of CalRunConflictDialog, so nothing may keep a pointer to it once the dialog
// has ended.
struct CalConflictDialogState {
    CalConflictDialogState* next;
    HWND dialog;
    BackRecord entry;
    HWND spanControl;
    HWND dateControl;
    HWND durationControl;
    // The start at the last busy-time update; UpdateBusyTimes compares with it to tell a moved
    // start from a new length.
    TesDateTime shownStart;
    TesDateTime busyDay;  // the day whose busy times the time-span control holds
    // The caller's own variables: ReadSpan writes through them on each change of the times, not
    // just on OK, and the conflict search reads them.
    TesDateTime* start;
    TesDateTime* end;
    CalSaveContext* context;
    BOOL noticeMode;
    HWND owner;
    BOOL ready;  // set up: the controls' own notices while they are filled are not changes
};

// Head of the list of running conflict dialogs, the newest first.
CalConflictDialogState* g_open = nullptr;

// Gives null until WM_INITDIALOG has stored the window in the state; messages that arrive earlier
// then fall through to the default procedure.
CalConflictDialogState* StateOf(HWND dialog) {
    for (CalConflictDialogState* s = g_open; s; s = s->next)
        if (s->dialog == dialog) return s;
    return nullptr;
}

// A missing control counts as a failure, while an answer of 0 is a success: only UTIL_CTL_FAIL
// means the control refused.
bool Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return control && SendMessageA(control, message, wParam, lParam) != UTIL_CTL_FAIL;
}

bool SameSecond(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// The list's one item shows every conflict; adding it again measures it for the new times.
void ShowConflicts(CalConflictDialogState* s) {
    HWND list = GetDlgItem(s->dialog, IDC_CONFLICT_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The item has no text. Its height comes from OnMeasureItem, which searches with the current
    // start and end, so those must be up to date before this runs.
    SendMessageA(list, LB_ADDSTRING, 0, 0);
    InvalidateRect(list, nullptr, TRUE);
}

bool ReadSpan(CalConflictDialogState* s) {
    return Ask(s->spanControl, UTIL_TRACK_GET_START, 0, (LPARAM)s->start) &&
           Ask(s->spanControl, UTIL_TRACK_GET_END, 0, (LPARAM)s->end);
}

// The busy times follow the day shown; in a received meeting's dialog a moved start turns OK
// into the button that proposes the new time.
bool UpdateBusyTimes(CalConflictDialogState* s, bool first) {
    // Skipped on the first call, when shownStart is still zeroed and would look like a move.
    if (s->noticeMode && !first && !SameSecond(*s->start, s->shownStart)) {
        char text[128] = "";
        LoadStringA(UtilGetResourceModule(), IDS_APPT_CONFLICT_PROPOSE, text, sizeof text);
        SetDlgItemTextA(s->dialog, IDOK, text);
    }
    // The busy times are those of the day the ruler shows: after Today that is today, while a
    // new length leaves the appointment on its own day.
    TesDateTime shownDay = *s->start;
    // On the first call the start's own day serves, since Initialise has just set the ruler to it.
    if (!first && !Ask(s->spanControl, UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shownDay)) return false;
    // The busy times are fetched again only when the day changes: moving from 9:00 to 10:00 on one
    // day keeps them, while moving to the next day refills them.
    if (first || !SameDay(shownDay, s->busyDay)) {
        if (!CalFillBusyTimes(s->spanControl, s->entry, &shownDay)) return false;
        s->busyDay = shownDay;
    }
    s->shownStart = *s->start;
    return true;
}

std::string SubjectLine(BackRecord entry) {
    const char* text = BackFieldExists(entry, CAL_FIELD_SUBJECT) ? BackFieldGetText(entry, CAL_FIELD_SUBJECT, 0) : "";
    std::string subject = text ? text : "";
    if (subject.size() > (size_t)kSubjectChars) subject.resize(kSubjectChars);
    // Line breaks become spaces so that the subject stays one paragraph, both in the subject
    // control and in the word-wrapped list item.
    for (char& c : subject)
        if (c == '\r' || c == '\n') c = ' ';
    return subject;
}

bool Initialise(HWND dialog, CalConflictDialogState* s) {
    HWND date = GetDlgItem(dialog, IDC_CONFLICT_DATE), span = GetDlgItem(dialog, IDC_CONFLICT_SPAN);
    HWND duration = GetDlgItem(dialog, IDC_CONFLICT_DURATION);
    UtilNumFieldRange range = {0, 1440, 0, 5};
    if (!Ask(date, UTIL_FIELD_SETUP, kDateSetup, 0) || !Ask(span, UTIL_FIELD_SETUP, kSpanSetup, 0) ||
        !Ask(duration, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range))
        return false;
    // The date and span controls are wrappers: the messages for dates and tracks go to the inner
    // control, which exists only after the setup above. The length field is used directly.
    s->spanControl = (HWND)SendMessageA(span, UTIL_FIELD_INNER, 0, 0);
    s->dateControl = (HWND)SendMessageA(date, UTIL_FIELD_INNER, 0, 0);
    s->durationControl = duration;
    if (!s->spanControl || (LRESULT)s->spanControl == UTIL_CTL_FAIL || !s->dateControl ||
        (LRESULT)s->dateControl == UTIL_CTL_FAIL)
        return false;
    SendMessageA(span, UTIL_FIELD_RESERVE, (WPARAM)GetSystemMetrics(kSpanReserveMetric), 0);
    // The controls are brought into step around the appointment's own day.
    TesDateTime day = *s->start;
    if (!Ask(s->dateControl, UTIL_DATE_SET, 0, (LPARAM)&day) ||
        !Ask(s->spanControl, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&day) ||
        !Ask(s->spanControl, UTIL_TRACK_SET_START, 0, (LPARAM)s->start) ||
        !Ask(s->spanControl, UTIL_TRACK_SET_END, 0, (LPARAM)s->end))
        return false;
    if (!BookSyncDateTracker(dialog, s->spanControl, s->dateControl, s->durationControl, nullptr, TRUE)) return false;
    if (HFONT font = (HFONT)BookGetStockObject(s->owner, kStockFont, 0)) {
        SendDlgItemMessageA(dialog, IDC_CONFLICT_SUBJECT, WM_SETFONT, (WPARAM)font, FALSE);
        SendDlgItemMessageA(dialog, IDC_CONFLICT_LIST, WM_SETFONT, (WPARAM)font, FALSE);
    }
    SetDlgItemTextA(dialog, IDC_CONFLICT_SUBJECT, SubjectLine(s->entry).c_str());
    // The exact times are set again after the first sync, and the second sync names the span as
    // the changed control, so that the date and length are brought into line with it.
    if (!Ask(s->spanControl, UTIL_TRACK_SET_START, 0, (LPARAM)s->start) ||
        !Ask(s->spanControl, UTIL_TRACK_SET_END, 0, (LPARAM)s->end))
        return false;
    if (!BookSyncDateTracker(dialog, s->spanControl, s->dateControl, s->durationControl, s->spanControl, TRUE))
        return false;
    ShowConflicts(s);
    if (!UpdateBusyTimes(s, true)) return false;
    // Set last, because filling the controls above sends the same change notices as the user does,
    // and OnTimesChanged ignores them until now.
    s->ready = TRUE;
    return true;
}

// The order matters: the controls are synced first, then the times are read, and only then is the
// list rebuilt, because measuring its item searches with the times just read.
bool OnTimesChanged(CalConflictDialogState* s, HWND changed) {
    if (!s->ready) return true;
    if (!BookSyncDateTracker(s->dialog, s->spanControl, s->dateControl, s->durationControl, changed, TRUE))
        return false;
    if (!ReadSpan(s)) return false;
    ShowConflicts(s);
    return UpdateBusyTimes(s, false);
}

// The view that shows the appointment: the context's section, or its owning calendar.
SectionInstance* ShowingSection(CalConflictDialogState* s) {
    SectionInstance* section = s->context ? s->context->section : nullptr;
    return section;
}

// Shows today's working day on the ruler, from the calendar's workday start to its end, with
// the busy times of today; the appointment keeps the times the user gave it.
bool OnToday(CalConflictDialogState* s) {
    TesDateTime today{};
    UtilGetNow(&today);
    SectionInstance* section = ShowingSection(s);
    // The working hours come from the owning calendar when the section has one, otherwise from the
    // section itself. Without a section they are 480 to 1080 minutes, which is 8:00 to 18:00.
    CalendarState* calendar = section ? CalGetState(CalFindOwningSection(section) ? CalFindOwningSection(section)
                                                                                   : section)
                                      : nullptr;
    const int startMinutes = calendar ? calendar->options.workDayStart : 480;
    const int endMinutes = calendar ? calendar->options.workDayEnd : 1080;
    today.hour = (uint8_t)(startMinutes / 60);
    today.minute = (uint8_t)(startMinutes % 60);
    today.second = today.hundredths = 0;
    // Rounded up to whole hours so that the end of the workday still fits: 480 to 1080 gives 659 /
    // 60 = 10, and 480 to 1110 gives 689 / 60 = 11. An end at or before the start is shown as one
    // hour.
    const int hours = (endMinutes - startMinutes + 59) / 60;
    if (!Ask(s->spanControl, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&today) ||
        !Ask(s->spanControl, UTIL_TRACK_SET_HOURS, (WPARAM)(hours > 0 ? hours : 1), 0))
        return false;
    if (!CalFillBusyTimes(s->spanControl, s->entry, &today)) return false;
    // Recorded so that the next UpdateBusyTimes does not fetch today's busy times a second time.
    s->busyDay = today;
    return true;
}

bool OnGoToDate(CalConflictDialogState* s) {
    TesDateTime start{};
    if (!Ask(s->spanControl, UTIL_TRACK_GET_START, 0, (LPARAM)&start)) return false;
    CalGoToDateRequest request = {ShowingSection(s), start, 1};
    bool ok = PumpRaiseEventEvent(s->owner, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr) != 0;
    // The focus returns to the button whether or not the event succeeded.
    SetFocus(GetDlgItem(s->dialog, IDC_CONFLICT_GO_TO));
    return ok;
}

void OnOk(CalConflictDialogState* s) {
    // Reads the times once more so that the caller gets what the control holds now; if that fails,
    // the dialog stays open.
    if (ReadSpan(s)) EndDialog(s->dialog, 1);
}

// Measures or draws every conflict into the one list item.
void DrawConflicts(CalConflictDialogState* s, HDC dc, RECT* rect, BOOL measure) {
    CalConflictPass pass = {dc, rect, measure};
    CalFindConflicts(s->owner, &pass, s->entry, CalDrawConflictEntry, s->start, s->end, s->context);
}

void OnMeasureItem(CalConflictDialogState* s, MEASUREITEMSTRUCT* item) {
    HWND list = GetDlgItem(s->dialog, IDC_CONFLICT_LIST);
    RECT client{};
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    // A device context from GetDC starts with the system font, so the list's font is selected
    // first; otherwise the measured height would not match the drawn text.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0));
    RECT rect = {0, 0, client.right, 0};
    DrawConflicts(s, dc, &rect, TRUE);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    item->itemWidth = (UINT)client.right;
    // The rectangle starts with no height and each conflict extends its bottom; with no conflicts
    // the item still gets a height of 1.
    item->itemHeight = (UINT)(rect.bottom > 0 ? rect.bottom : 1);
}

void OnDrawItem(CalConflictDialogState* s, const DRAWITEMSTRUCT* item) {
    RECT rect = item->rcItem;
    FillRect(item->hDC, &rect, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawConflicts(s, item->hDC, &rect, FALSE);
}

bool RunCommand(CalConflictDialogState* s, WORD id, WORD code) {
    switch (id) {
    case IDOK: OnOk(s); return true;
    case IDCANCEL: EndDialog(s->dialog, 2); return true;
    case IDC_CONFLICT_TODAY: return OnToday(s);
    case IDC_CONFLICT_GO_TO: return OnGoToDate(s);
    // Notices other than a change count as handled and leave the times alone.
    case kDateInner: return code != UTIL_NOTIFY_CHANGED || OnTimesChanged(s, s->dateControl);
    case kSpanInner: return code != UTIL_NOTIFY_CHANGED || OnTimesChanged(s, s->spanControl);
    case IDC_CONFLICT_DURATION: return code != EN_CHANGE || OnTimesChanged(s, s->durationControl);
    }
    return true;
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = kHelpFile;
        }
        // A dialog procedure's result for the sender goes through DWLP_MSGRESULT; the return value
        // alone would not carry the topic.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_CONFLICT);
        return HELP_ID_CONFLICT;
    }
    switch (message) {
    case WM_INITDIALOG: {
        auto* s = (CalConflictDialogState*)lParam;
        // Must precede Initialise: filling the list there uses this window, and the measure
        // message it causes finds the state by it.
        s->dialog = dialog;
        if (!Initialise(dialog, s)) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_COMMAND:
        if (CalConflictDialogState* s = StateOf(dialog)) {
            RunCommand(s, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
        break;
    case WM_MEASUREITEM:
        if (CalConflictDialogState* s = StateOf(dialog)) {
            OnMeasureItem(s, (MEASUREITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (CalConflictDialogState* s = StateOf(dialog)) {
            OnDrawItem(s, (const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

int CalRunConflictDialog(HWND window, BackRecord entry, TesDateTime* start, TesDateTime* end,
                         CalSaveContext* context) {
    CalConflictDialogState state{};
    state.entry = entry;
    state.start = start;
    state.end = end;
    state.context = context;
    state.noticeMode = context ? context->noticeMode : FALSE;
    state.owner = window;
    state.next = g_open;
    g_open = &state;
    INT_PTR answer = UtilDialogBox(nullptr, state.noticeMode ? "REMOTECONFLICT" : "CONFLICT", window, Outer,
                                   (LPARAM)&state);
    // Unlinked before the state goes out of scope. Taking the head off is enough because modal
    // dialogs nest, so one opened later has already removed itself.
    g_open = state.next;
    // A failed Initialise, which ends the dialog with -1, and a dialog that could not be opened
    // both come out as -1.
    if (answer == 1 || answer == 2) return (int)answer;
    return -1;
}

int CalDrawConflictEntry(HWND window, CalConflictPass* pass, BackRecord conflicting, const char* attendee) {
    (void)window;
    // With nothing to draw on, the answer is still 1, since 0 would fail the whole search.
    if (!pass || !pass->dc || !pass->rect) return 1;
    HDC dc = pass->dc;
    RECT* rect = pass->rect;
    TesDateTime noon{};
    noon.year = 2000;
    noon.month = 1;
    noon.day = 1;
    noon.hour = 12;
    char text[64] = "";
    SIZE size{}, dash{};
    UtilFormatDate(&noon, nullptr, text, UTIL_TIME_SHORT, sizeof text);
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    GetTextExtentPoint32A(dc, " - ", 3, &dash);
    // Room for two times and a dash plus a third of its width as a gap: a time 50 wide and a dash
    // 12 wide give 100 + 16 = 116. Noon is the sample because its hour has two digits.
    int indent = 2 * size.cx + dash.cx * 4 / 3;
    TesDateTime start{}, end{};
    if (!GetDate(conflicting, CAL_FIELD_START, &start) || !GetDate(conflicting, CAL_FIELD_END, &end)) return 0;
    if (!pass->measure) {
        char from[32] = "", to[32] = "";
        UtilFormatDate(&start, nullptr, from, UTIL_TIME_SHORT, sizeof from);
        UtilFormatDate(&end, nullptr, to, UTIL_TIME_SHORT, sizeof to);
        std::string line = std::string(from) + " - " + to;
        // Drawn in a copy, so the top does not move and the subject starts on the same line, to
        // the right of the times.
        RECT timeRect = *rect;
        DrawTextA(dc, line.c_str(), (int)line.size(), &timeRect, DT_SINGLELINE | DT_NOPREFIX);
    }
    auto flow = [&](const std::string& words) {
        RECT box = *rect;
        box.left += indent;
        UINT format = DT_WORDBREAK | DT_NOPREFIX;
        int height = 0;
        if (pass->measure) {
            box.bottom = box.top;
            height = DrawTextA(dc, words.c_str(), (int)words.size(), &box, format | DT_CALCRECT);
        } else {
            height = DrawTextA(dc, words.c_str(), (int)words.size(), &box, format);
        }
        // The top moves down in both passes, so the next conflict, given the same rectangle,
        // starts below this one.
        rect->top += height;
    };
    flow(SubjectLine(conflicting));
    if (attendee) flow(std::string("(") + attendee + ")");
    if (pass->measure) rect->bottom = rect->top;
    return 1;
}
