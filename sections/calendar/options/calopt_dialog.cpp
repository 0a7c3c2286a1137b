// CALOPT, a calendar's options: the view format, what its pages show, the icons, the working
// day on two time-range controls kept in step, the time slot and the default length. OK
// writes the section's options row and shows the chosen format when the calendar is on show.
#include "cal_options.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "cal_options_res.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/calendar_res.h"
#include "sections/sect_options.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// One record per running CALOPT box. CalOptionsOpen allocates it zeroed, keeps it linked in
// g_dialogs while the modal box runs and frees it afterwards. dialog stays null until Init sets
// it, so Find cannot match the record before WM_INITDIALOG. calendar and state are borrowed; Save
// writes straight into state.
struct CalOptDialog {
    CalOptDialog* prev;
    CalOptDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* calendar;
    CalendarState* state;
    BOOL busy;                 // the time controls are being brought into step
    HWND times[2];             // inner windows of 109 and 108
};

CalOptDialog* g_dialogs = nullptr;

// Ties a check box to the option bit it shows. SetBits and ReadBits walk the same table, so
// loading and saving cannot disagree about a box.
struct BitBox {
    int id;
    int32_t bit;
};
static const BitBox kViewBoxes[] = {{IDC_CALOPT_VIEW_1, 0x1},  {IDC_CALOPT_VIEW_2, 0x2},  {IDC_CALOPT_VIEW_4, 0x4},
                                    {IDC_CALOPT_VIEW_8, 0x8},  {IDC_CALOPT_VIEW_10, 0x10}, {IDC_CALOPT_VIEW_20, 0x20}};
static const BitBox kIconBoxes[] = {{IDC_CALOPT_ICON_1, 0x1},   {IDC_CALOPT_ICON_2, 0x2},   {IDC_CALOPT_ICON_4, 0x4},
                                    {IDC_CALOPT_ICON_8, 0x8},   {IDC_CALOPT_ICON_20, 0x20}, {IDC_CALOPT_ICON_40, 0x40},
                                    {IDC_CALOPT_ICON_80, 0x80}};
static const BitBox kPreferenceBoxes[] = {{IDC_CALOPT_PREF_2, 0x2}, {IDC_CALOPT_PREF_4, 0x4}};

// Colour samples beside the icon boxes and the bold-heading box.
struct Sample {
    // The control painted with the sample, and the stock object number that Init hands to
    // BookGetStockObject for its brush.
    int id;
    int brush;
};
static const Sample kSamples[] = {{IDC_CALOPT_ICON_1, 127}, {IDC_CALOPT_ICON_2, 138}, {IDC_CALOPT_ICON_4, 139},
                                  {IDC_CALOPT_ICON_8, 140}, {IDC_CALOPT_VIEW_8, 175}};

// Minutes offered by both the time-slot and the default-length combo; the value itself becomes the
// item data, so Save gets minutes back and not a list position.
static const int kSlotMinutes[] = {5, 10, 15, 20, 30, 60};

// The two time-range controls: set-up word and style of each.
struct TimeControl {
    // The setup word carries the inner window's control id above its low 8 bits. Inner sees that
    // id in WM_COMMAND when the user changes the range.
    int id;
    WPARAM setup;
    LPARAM style;
};
// The order counts: index 0 here is times[0] and the 0 that Inner passes to KeepInStep for the
// start control, index 1 the end control.
static const TimeControl kTimeControls[2] = {{IDC_CALOPT_DAY_START, (IDC_CALOPT_START_INNER << 8) | UTIL_FIELD_SPAN, 3},
                                             {IDC_CALOPT_DAY_END, (IDC_CALOPT_END_INNER << 8) | UTIL_FIELD_SPAN, 11}};
const int kTimeFont = 61;
// Counted from midnight at set-up, 22 hours reach 22:00; KeepInStep widens the ruler when the
// working day ends later.
const int kShownHours = 22;
const int kTimeStep = 30;
const int kTimeDivision = 60;
// The format number is added to this, so format 2 is sent to the book as command 3052.
const UINT kFirstFormatCommand = 3050;

// Returns null for a dialog whose WM_INITDIALOG has not been handled yet; Inner then leaves the
// message to the default procedure.
CalOptDialog* Find(HWND dialog) {
    for (CalOptDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

void SetBits(HWND dialog, const BitBox* boxes, size_t count, int32_t value) {
    for (size_t i = 0; i < count; ++i)
        CheckDlgButton(dialog, boxes[i].id, (value & boxes[i].bit) ? BST_CHECKED : BST_UNCHECKED);
}

// Starts from the stored value and changes the bits that have a box, so the others survive. With
// the icon boxes, 0x91 and only the 0x2 box checked gives 0x12: 0x80 and 0x1 are cleared, 0x2 is
// set, and 0x10, which has no box, stays.
int32_t ReadBits(HWND dialog, const BitBox* boxes, size_t count, int32_t value) {
    for (size_t i = 0; i < count; ++i) {
        if (IsDlgButtonChecked(dialog, boxes[i].id) == BST_CHECKED) value |= boxes[i].bit;
        else value &= ~boxes[i].bit;
    }
    return value;
}

// A combo box shows an ampersand as plain text, so the accelerator marks are taken out. Every
// ampersand goes, a doubled one too.
std::string StripAccelerator(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

// Splits one comma-separated string into combo items: "&Day,&Week" would add Day as format 0 and
// Week as format 1. The position in the string is the format number, so the order of the names
// matters.
bool FillFormats(HWND dialog, int format) {
    char names[512] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CAL_FORMAT_NAMES, names, sizeof names);
    HWND combo = GetDlgItem(dialog, IDC_CALOPT_FORMAT);
    std::string part;
    int index = 0;
    for (const char* p = names;; ++p) {
        if (*p && *p != ',') {
            part += *p;
            continue;
        }
        // Reached at a comma and at the terminating null, so the last name is added before the
        // loop ends.
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)StripAccelerator(part).c_str());
        if (at < 0) return false;
        // The format number is kept as item data because the combo reports its own position, which
        // need not be the same.
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, index);
        if (index == format) SendMessageA(combo, CB_SETCURSEL, (WPARAM)at, 0);
        ++index;
        part.clear();
        if (!*p) break;
    }
    // A string with too few or too many names fails here, and Init then closes the dialog.
    return index == CAL_VIEW_FORMATS;
}

bool FillSlots(HWND dialog, int id, int current) {
    char format[64] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CALOPT_MINUTES, format, sizeof format);
    HWND combo = GetDlgItem(dialog, id);
    char chosen[64] = "";
    for (int minutes : kSlotMinutes) {
        char text[64];
        UtilFormat(text, sizeof text, format, minutes);
        // A current value that is not in kSlotMinutes, such as 45, leaves chosen empty and the
        // combo without a selection.
        if (minutes == current) lstrcpynA(chosen, text, sizeof chosen);
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        if (at < 0) return false;
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, minutes);
    }
    // Chosen by its text, as the user reads it.
    if (chosen[0]) SendMessageA(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)chosen);
    return true;
}

// Minutes may run past the day: 1020 added to a midnight gives 17:00, and 1440 gives the midnight
// of the next day.
TesDateTime AtMinutes(const TesDateTime& day, int minutes) {
    TesDateTime at = day;
    UtilAddToDateTime(&at, 0, 0, 0, 0, minutes, 0, 0);
    return at;
}

// Counts a missing window as a failure as well, so SetUpTimes can chain its requests and stop at
// the first one that fails.
bool Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return control && SendMessageA(control, message, wParam, lParam) != UTIL_CTL_FAIL;
}

bool SetUpTimes(CalOptDialog* d) {
    TesDateTime today;
    if (!UtilGetNow(&today)) return false;
    // The time of day is cleared because the options count minutes from midnight; the date only
    // serves as a carrier.
    today.hour = today.minute = today.second = today.hundredths = 0;
    const TesDateTime start = AtMinutes(today, d->state->options.workDayStart);
    // Books saved before midnight was stored as 1440 hold 0 there: the control takes no end
    // before its start, and the dialog would never open.
    const int endMinutes = d->state->options.workDayEnd <= d->state->options.workDayStart
                               ? 24 * 60
                               : d->state->options.workDayEnd;
    const TesDateTime end = AtMinutes(today, endMinutes);
    HGDIOBJ font = BookGetStockObject(d->book, kTimeFont, 0);
    for (int i = 0; i < 2; ++i) {
        HWND host = GetDlgItem(d->dialog, kTimeControls[i].id);
        // Setup comes before the request for the inner window, and the later messages go to that
        // inner window, not to the host control.
        if (!Ask(host, UTIL_FIELD_SETUP, kTimeControls[i].setup, kTimeControls[i].style)) return false;
        HWND inner = (HWND)SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
        d->times[i] = inner;
        if (font) SendMessageA(inner, WM_SETFONT, (WPARAM)font, 0);
        if (!Ask(inner, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&today) || !Ask(inner, UTIL_TRACK_SET_HOURS, kShownHours, 0) ||
            !Ask(inner, UTIL_TRACK_SET_STEP, kTimeStep, 0) || !Ask(inner, UTIL_TRACK_SET_DIVISION, kTimeDivision, 0) ||
            !Ask(inner, UTIL_TRACK_SET_START, 0, (LPARAM)&start) || !Ask(inner, UTIL_TRACK_SET_END, 0, (LPARAM)&end))
            return false;
    }
    return true;
}

// Loads the controls from the live options without changing them. A false result makes Inner end
// the dialog with -1.
bool Init(HWND dialog, CalOptDialog* d) {
    // Set first, so that notifications sent while the controls are being filled already find their
    // record.
    d->dialog = dialog;
    const CalOptionSet& o = d->state->options;
    if (!FillFormats(dialog, o.displayMode)) return false;
    SetBits(dialog, kViewBoxes, sizeof kViewBoxes / sizeof kViewBoxes[0], o.viewOptions);
    // Four typed digits give at most 9999, which fits the int16_t that Save stores and the 8-byte
    // buffer it reads into.
    SendDlgItemMessageA(dialog, IDC_CALOPT_LINE_COUNT, EM_LIMITTEXT, 4, 0);
    CheckRadioButton(dialog, IDC_CALOPT_NO_LINES, IDC_CALOPT_LINES, o.showLines ? IDC_CALOPT_LINES : IDC_CALOPT_NO_LINES);
    // Zero stands for no lines, so the field offers 1 instead of 0 for the case that the user
    // turns lines on.
    SetDlgItemInt(dialog, IDC_CALOPT_LINE_COUNT, o.showLines ? (UINT)o.showLines : 1u, FALSE);
    SetBits(dialog, kIconBoxes, sizeof kIconBoxes / sizeof kIconBoxes[0], o.showIcons);
    SetBits(dialog, kPreferenceBoxes, sizeof kPreferenceBoxes / sizeof kPreferenceBoxes[0], o.preferences);
    for (const Sample& s : kSamples) {
        HGDIOBJ brush = BookGetStockObject(d->book, s.brush, 0);
        if (!brush || !UtilSetColorControl(GetDlgItem(dialog, s.id), (HBRUSH)brush)) return false;
    }
    if (!FillSlots(dialog, IDC_CALOPT_SLOT, o.timeSlot) || !FillSlots(dialog, IDC_CALOPT_DURATION, o.defaultDuration))
        return false;
    if (!SetUpTimes(d)) return false;
    // Hosted by the groupware store, the working day comes from the server.
    if (g_App.StoreMode == 1)
        for (int id : {IDC_CALOPT_DAY_START, IDC_CALOPT_DAY_END, IDC_CALOPT_START_LABEL, IDC_CALOPT_END_LABEL})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    char format[256] = "", title[512] = "";
    if (LoadStringA(UtilGetResourceModule(), IDS_CALOPT_TITLE, format, sizeof format) <= 0) return false;
    // A calendar without a section record, or a record without a name, gets an empty name in the
    // title.
    const char* name = d->calendar->sectionRecord
                           ? (const char*)BackFieldGet(d->calendar->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    UtilFormat(title, sizeof title, format, name ? name : "");
    return SetWindowTextA(dialog, title) != FALSE;
}

// Returns the item data, that is the format number or the minutes. A combo with no selection
// raises an error.
int SelectedData(HWND dialog, int id) {
    LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) UtilRaiseError(1, "CALOPT");
    return (int)SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, (WPARAM)at, 0);
}

// The year view directly before a calendar counts as that calendar, so it is on show when either
// of the two is the left or right section.
bool Shown(HWND book, SectionInstance* calendar) {
    AppData* app = AppGetData(book);
    if (!app) return false;
    SectionInstance* year = calendar->prev && calendar->prev->type == CAL_YEAR_VIEW_TYPE ? calendar->prev : nullptr;
    for (SectionInstance* s : {app->LeftSection, app->RightSection})
        if (s && (s == calendar || (year && s == year))) return true;
    return false;
}

// OK: every control into the state, the row written; a failed write keeps the dialog open.
bool Save(CalOptDialog* d) {
    HWND dialog = d->dialog;
    CalOptionSet& o = d->state->options;
    // The three combos are read before any option is written, because reading them can raise an
    // error.
    const int format = SelectedData(dialog, IDC_CALOPT_FORMAT);
    const int slot = SelectedData(dialog, IDC_CALOPT_SLOT);
    const int duration = SelectedData(dialog, IDC_CALOPT_DURATION);
    o.viewOptions = ReadBits(dialog, kViewBoxes, sizeof kViewBoxes / sizeof kViewBoxes[0], o.viewOptions);
    o.showIcons = ReadBits(dialog, kIconBoxes, sizeof kIconBoxes / sizeof kIconBoxes[0], o.showIcons);
    o.preferences = ReadBits(dialog, kPreferenceBoxes, sizeof kPreferenceBoxes / sizeof kPreferenceBoxes[0], o.preferences);
    char number[8] = "";
    GetDlgItemTextA(dialog, IDC_CALOPT_LINE_COUNT, number, sizeof number);
    o.showLines = (int16_t)CalOptionsShowLines(IsDlgButtonChecked(dialog, IDC_CALOPT_LINES) == BST_CHECKED, number);
    // In store mode 1 Init has disabled the time controls, and the stored working day is left as
    // it is.
    if (g_App.StoreMode != 1) {
        // One control is enough, since KeepInStep gives both the same start and end. Minutes are
        // counted from the midnight of the shown day, so 17:30 is stored as 1050 and a closing
        // midnight as 1440, not 0.
        TesDateTime shown, start, end;
        if (SendMessageA(d->times[0], UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shown) == UTIL_CTL_FAIL ||
            SendMessageA(d->times[0], UTIL_TRACK_GET_START, 0, (LPARAM)&start) == UTIL_CTL_FAIL ||
            SendMessageA(d->times[0], UTIL_TRACK_GET_END, 0, (LPARAM)&end) == UTIL_CTL_FAIL) {
            UtilRaiseError(1, "CALOPT");
            return false;
        }
        o.workDayStart = (int16_t)CalOptionsMinutesOfDay(&shown, &start);
        o.workDayEnd = (int16_t)CalOptionsMinutesOfDay(&shown, &end);
    }
    o.timeSlot = (uint16_t)slot;
    o.defaultDuration = (int16_t)duration;
    // On show, the format command switches and stores the format itself.
    const bool shown = Shown(d->book, d->calendar);
    if (!shown) o.displayMode = (int16_t)format;
    // The row is written before the format command goes out, so the command runs with the other
    // options already saved.
    if (!SectSaveCalendarOptions(d->calendar, &o)) return false;
    // SendMessage returns after the switch is done. A calendar not on show gets no command, so its
    // page count is set here, except for the year format.
    if (shown) SendMessageA(d->book, WM_COMMAND, kFirstFormatCommand + (UINT)format, 0);
    else if (format != CAL_VIEW_YEAR && !CalSetPageCount(d->calendar)) return false;
    return true;
}

// The other time control takes the changed one's selection, and both show all of it.
void KeepInStep(CalOptDialog* d, int changed) {
    // Setting a range or a ruler below may send a change notification back through Inner to this
    // function; the flag ends that round at once.
    if (d->busy) return;
    d->busy = TRUE;
    TesDateTime start, end;
    HWND from = d->times[changed];
    if (SendMessageA(from, UTIL_TRACK_GET_START, 0, (LPARAM)&start) != UTIL_CTL_FAIL &&
        SendMessageA(from, UTIL_TRACK_GET_END, 0, (LPARAM)&end) != UTIL_CTL_FAIL) {
        // Both controls pass through the loop: the changed one keeps its selection but may still
        // need its ruler moved or widened.
        for (HWND to : d->times) {
            if (to != from) {
                SendMessageA(to, UTIL_TRACK_SET_START, 0, (LPARAM)&start);
                SendMessageA(to, UTIL_TRACK_SET_END, 0, (LPARAM)&end);
            }
            TesDateTime shown;
            if (SendMessageA(to, UTIL_TRACK_GET_SHOWN, 0, (LPARAM)&shown) == UTIL_CTL_FAIL) continue;
            const int first = CalOptionsMinutesOfDay(&shown, &start), last = CalOptionsMinutesOfDay(&shown, &end);
            // The ruler moves back to the full hour of the start: with a ruler from 8:00 and a
            // start at 7:30 it now begins at 7:00.
            if (UtilCompareDateTimes(&start, &shown) < 0) {
                TesDateTime earlier = start;
                earlier.minute = 0;
                SendMessageA(to, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&earlier);
            } else if (last > first && last > shown.hour * 60 + kShownHours * 60) {
                // Rounds the end up to a full hour. With a ruler from 0:00 and an end at 23:30,
                // last is 1410, more than 1320, and (1410 + 59) / 60 gives 24 hours.
                SendMessageA(to, UTIL_TRACK_SET_HOURS, (WPARAM)((last + 59) / 60 - shown.hour), 0);
            }
        }
    }
    d->busy = FALSE;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number comes from a call, so it cannot be a case label and is tested before
    // the switch.
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_CALOPT);
        return HELP_ID_CALOPT;
    }
    // At WM_INITDIALOG the record comes from the UtilDialogBox parameter, because Init has not yet
    // stored the window handle that Find looks for.
    CalOptDialog* d = message == WM_INITDIALOG ? (CalOptDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            // Exceptions are caught here so that a failed set-up closes the dialog instead of
            // unwinding through the window procedure.
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Save(d)) EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_CALOPT_LINE_COUNT:
            // Init's SetDlgItemInt also causes EN_CHANGE. The focus test limits the switch to the
            // lines button to changes made while the user is in the field.
            if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, IDC_CALOPT_LINE_COUNT))
                CheckRadioButton(dialog, IDC_CALOPT_NO_LINES, IDC_CALOPT_LINES, IDC_CALOPT_LINES);
            return TRUE;
        case IDC_CALOPT_START_INNER:
        case IDC_CALOPT_END_INNER:
            if (HIWORD(wParam) == UTIL_NOTIFY_CHANGED) KeepInStep(d, LOWORD(wParam) == IDC_CALOPT_START_INNER ? 0 : 1);
            break;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

int CalOptionsOpen(PumpMsg* msg, uintptr_t* data) {
    auto* calendar = (SectionInstance*)data[0];
    auto* asked = (SectionInstance*)msg->lParam;
    CalendarState* state = CalGetState(calendar);
    if (!state || !asked) return PUMP_CONTINUE;
    // Accepts this calendar or the year view whose next section it is; any other request passes on
    // to the remaining handlers.
    if (asked != calendar && !(asked->type == CAL_YEAR_VIEW_TYPE && asked->next == calendar)) return PUMP_CONTINUE;
    auto* d = (CalOptDialog*)calloc(1, sizeof(CalOptDialog));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(CalOptDialog));
        return PUMP_FAIL;
    }
    d->book = msg->window;
    d->calendar = calendar;
    d->state = state;
    // Linked before the box opens, since Inner looks the record up while it runs, and unlinked
    // before it is freed.
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    UtilDialogBox(nullptr, "CALOPT", msg->window, Outer, (LPARAM)d);
    PumpListUnlink(&g_dialogs, d);
    free(d);
    // Set however the box ended, on Cancel too: it reports that the request was taken, not that
    // options were saved.
    msg->result = 2;
    return PUMP_HANDLED;
}
