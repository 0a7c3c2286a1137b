// The Planner's three option dialogs: "PLANNEROPTIONS" (view, working day, display
// preferences, key labels), "PLANNERKEY" (the 15 key labels, each edit in its kind's colour)
// and "PLNSHOWOPT" (the colour of entries shown through), and the Planner's answer to the
// book's show-through settings dialog.
#include <stdio.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "refresh.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "planner.h"
#include "planner_options_res.h"
#include "pump.h"
#include "render/stock.h"
#include "sections/sect_options.h"
#include "sections/sect_showthru_list.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

const int kTurnAfterViewChange = 0x4008;
const UINT kQuarterCommand = 3050, kYearCommand = 3051;
const DWORD kCalendarTarget = 256;
const int kTimeFont = 61;

// Options and key dialogs share their context's shape; each kind keeps its own list.
struct LabelDialog {
    LabelDialog* prev;
    LabelDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;
    HWND times[2];
    BOOL initialising;
    char* labels[PLAN_KINDS];
    HBRUSH brushes[PLAN_KINDS];
};
LabelDialog* g_optionDialogs;
LabelDialog* g_keyDialogs;

struct ShowDialog {
    ShowDialog* prev;
    ShowDialog* next;
    HWND dialog;
    SectionInstance* section;
};
ShowDialog* g_showDialogs;

template <typename T>
T* Find(T* head, HWND dialog) {
    for (T* d = head; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

std::string Load(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

std::string TitleWithName(UINT id, SectionInstance* section) {
    char name[128] = "";
    if (const char* text = BackFieldGetText(section->sectionRecord, 3, 0)) lstrcpynA(name, text, sizeof name);
    char title[256];
    snprintf(title, sizeof title, Load(id).c_str(), name);
    return title;
}

char* CopyText(const char* text) {
    const size_t size = strlen(text) + 1;
    char* copy = (char*)LocalAlloc(LMEM_FIXED, size);
    if (!copy) {
        UtilRaiseError(3, (int)size);
        return nullptr;
    }
    memcpy(copy, text, size);
    return copy;
}

void FreeLabels(char* labels[PLAN_KINDS]) {
    for (int k = 0; k < PLAN_KINDS; ++k) {
        if (labels[k]) LocalFree(labels[k]);
        labels[k] = nullptr;
    }
}

bool CopyLabels(char* const from[PLAN_KINDS], char* to[PLAN_KINDS]) {
    char* made[PLAN_KINDS] = {};
    for (int k = 0; k < PLAN_KINDS; ++k)
        if (!(made[k] = CopyText(from[k] ? from[k] : " "))) {
            FreeLabels(made);
            return false;
        }
    FreeLabels(to);
    memcpy(to, made, sizeof made);
    return true;
}

void AnswerHelp(HWND dialog, LPARAM lParam, int topic) {
    if (auto* help = (UtilHelpRequest*)lParam) {
        help->module = (uintptr_t)UtilGetResourceModule();
        help->helpFile = 21;
    }
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, topic);
}

void ReportPending(HWND dialog) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(dialog, UtilGetError(), -1);
    UtilClearError();
}

bool IsShown(HWND book, SectionInstance* section) {
    AppData* app = AppGetData(book);
    return app && (app->LeftSection == section || app->RightSection == section);
}

// Options, key record and the labels read back from it: the change reaches both places.
bool StoreLabels(HWND book, SectionInstance* section, PlanSectionState* state) {
    return PlanWriteOptions(section) && PlanSaveKeyLabels(book, section, &state->keys) &&
           PlanLoadKeyLabels(section, &state->keys);
}

// ---- PLANNERKEY

bool KeyInit(HWND dialog, LabelDialog* d) {
    d->dialog = dialog;
    for (int k = 0; k < PLAN_KINDS; ++k) SetDlgItemTextA(dialog, IDC_PLKEY_FIRST + k, d->labels[k] ? d->labels[k] : "");
    const PlanSectionState* state = PlanGetState(d->section);
    const int armed = state && state->armedKind >= 0 && state->armedKind < PLAN_KINDS ? state->armedKind : 0;
    SetFocus(GetDlgItem(dialog, IDC_PLKEY_FIRST + armed));
    for (int k = 0; k < PLAN_KINDS; ++k) {
        d->brushes[k] = CreateSolidBrush(PlanKindColour(k));
        if (!d->brushes[k]) {
            UtilRaiseError(6, "CreateSolidBrush");
            return false;
        }
    }
    return true;
}

bool KeyOk(LabelDialog* d) {
    char* made[PLAN_KINDS] = {};
    for (int k = 0; k < PLAN_KINDS; ++k) {
        HWND edit = GetDlgItem(d->dialog, IDC_PLKEY_FIRST + k);
        const int length = GetWindowTextLengthA(edit);
        std::string text((size_t)length + 1, '\0');
        GetWindowTextA(edit, &text[0], length + 1);
        text.resize(strlen(text.c_str()));
        // A cleared label is kept as a blank, so that every kind has one.
        if (!(made[k] = CopyText(text.empty() ? " " : text.c_str()))) {
            FreeLabels(made);
            return false;
        }
    }
    FreeLabels(d->labels);
    memcpy(d->labels, made, sizeof made);
    return true;
}

INT_PTR KeyInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        AnswerHelp(dialog, lParam, HELP_ID_PLKEY);
        return HELP_ID_PLKEY;
    }
    LabelDialog* d = message == WM_INITDIALOG ? (LabelDialog*)lParam : Find(g_keyDialogs, dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && KeyInit(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return FALSE;  // the armed kind's edit has the focus
    }
    case WM_CTLCOLOREDIT: {
        const int id = GetDlgCtrlID((HWND)lParam);
        if (!d || id < IDC_PLKEY_FIRST || id > IDC_PLKEY_LAST) break;
        const int kind = id - IDC_PLKEY_FIRST;
        const COLORREF colour = PlanKindColour(kind);
        SetBkColor((HDC)wParam, colour);
        SetTextColor((HDC)wParam, GetGValue(colour) > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        return (INT_PTR)d->brushes[kind];
    }
    case WM_COMMAND:
        if (!d) break;
        if (LOWORD(wParam) == IDOK) {
            bool ok;
            try {
                ok = KeyOk(d);
            } catch (CTesException*) {
                ok = false;
            }
            if (ok) EndDialog(dialog, 1);
            else ReportPending(dialog);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK KeyOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)KeyInner);
}

// ---- PLANNEROPTIONS

TesDateTime AtTime(int hour, int minute) {
    TesDateTime t{};
    UtilGetNow(&t);
    t.hour = (uint8_t)hour;
    t.minute = (uint8_t)minute;
    t.second = t.hundredths = 0;
    return t;
}

bool OptionsInit(HWND dialog, LabelDialog* d) {
    d->dialog = dialog;
    d->initialising = TRUE;
    PlanSectionState* state = PlanGetState(d->section);
    if (!state) return false;
    // 1
    HWND views = GetDlgItem(dialog, IDC_PLOPT_VIEW);
    const std::string names = Load(IDS_PLOPT_VIEWS);
    int position = 0;
    for (size_t start = 0; start <= names.size(); ++position) {
        size_t comma = names.find(',', start);
        if (comma == std::string::npos) comma = names.size();
        const LRESULT item = SendMessageA(views, CB_ADDSTRING, 0, (LPARAM)names.substr(start, comma - start).c_str());
        SendMessageA(views, CB_SETITEMDATA, (WPARAM)item, position);
        start = comma + 1;
    }
    const TesDateTime dayStart = AtTime(state->dayStartHour, state->dayStartMinutes);
    const TesDateTime dayEnd = AtTime(state->dayEndHour, state->dayEndMinutes);
    HGDIOBJ font = BookGetStockObject(d->book, kTimeFont, 0);
    const int hosts[2] = {IDC_PLOPT_DAY_START, IDC_PLOPT_DAY_END};
    const int inners[2] = {IDC_PLOPT_START_INNER, IDC_PLOPT_END_INNER};
    for (int i = 0; i < 2; ++i) {
        HWND host = GetDlgItem(dialog, hosts[i]);
        if (SendMessageA(host, UTIL_FIELD_SETUP, (WPARAM)((inners[i] << 8) | UTIL_FIELD_SPAN), 3) == UTIL_CTL_FAIL)
            return false;
        d->times[i] = (HWND)SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
        if (font) SendMessageA(d->times[i], WM_SETFONT, (WPARAM)font, 0);
        const TesDateTime shown = AtTime(0, 0);
        if (SendMessageA(d->times[i], UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&shown) == UTIL_CTL_FAIL ||
            SendMessageA(d->times[i], UTIL_TRACK_SET_HOURS, 24, 0) == UTIL_CTL_FAIL ||
            SendMessageA(d->times[i], UTIL_TRACK_SET_START, 0, (LPARAM)&dayStart) == UTIL_CTL_FAIL ||
            SendMessageA(d->times[i], UTIL_TRACK_SET_END, 0, (LPARAM)&dayEnd) == UTIL_CTL_FAIL)
            return false;
    }
    SendMessageA(views, CB_SETCURSEL, state->view == PLAN_VIEW_QUARTER ? 0 : 1, 0);
    CheckDlgButton(dialog, IDC_PLOPT_KEY_BOX, (state->preferences & PLAN_PREF_KEY_BOX) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_PLOPT_TURN, (state->preferences & PLAN_PREF_TURN_TO_SAVED) ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(dialog, TitleWithName(IDS_PLOPT_TITLE, d->section).c_str());
    if (!CopyLabels(state->keys.labels, d->labels)) return false;
    d->initialising = FALSE;
    return true;
}

// Either time control's change becomes the other's: both show the one working day.
void KeepInStep(LabelDialog* d, int changed) {
    if (d->initialising) return;
    d->initialising = TRUE;
    TesDateTime start{}, end{};
    HWND from = d->times[changed], to = d->times[1 - changed];
    if (SendMessageA(from, UTIL_TRACK_GET_START, 0, (LPARAM)&start) != UTIL_CTL_FAIL &&
        SendMessageA(from, UTIL_TRACK_GET_END, 0, (LPARAM)&end) != UTIL_CTL_FAIL) {
        SendMessageA(to, UTIL_TRACK_SET_START, 0, (LPARAM)&start);
        SendMessageA(to, UTIL_TRACK_SET_END, 0, (LPARAM)&end);
    }
    SendMessageA(GetParent(to), UTIL_FIELD_REFRESH, 0, 0);
    d->initialising = FALSE;
}

bool OptionsOk(LabelDialog* d) {
    HWND dialog = d->dialog;
    HWND book = d->book;
    SectionInstance* section = d->section;
    PlanSectionState* state = PlanGetState(section);
    if (!state) return false;
    const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_PLOPT_VIEW, CB_GETCURSEL, 0, 0);
    if (chosen >= 0) {
        const LRESULT view = SendDlgItemMessageA(dialog, IDC_PLOPT_VIEW, CB_GETITEMDATA, (WPARAM)chosen, 0);
        if (view != PLAN_VIEW_QUARTER && view != PLAN_VIEW_YEAR) {
            UtilRaiseError(1, "The Planner has no such view.");
            return false;
        }
        state->view = (WORD)view;
    }
    state->preferences = (IsDlgButtonChecked(dialog, IDC_PLOPT_TURN) == BST_CHECKED ? PLAN_PREF_TURN_TO_SAVED : 0) |
                         (IsDlgButtonChecked(dialog, IDC_PLOPT_KEY_BOX) == BST_CHECKED ? PLAN_PREF_KEY_BOX : 0) |
                         PLAN_PREF_SPREAD;
    TesDateTime start{}, end{};
    if (SendMessageA(d->times[0], UTIL_TRACK_GET_START, 0, (LPARAM)&start) == UTIL_CTL_FAIL ||
        SendMessageA(d->times[1], UTIL_TRACK_GET_END, 0, (LPARAM)&end) == UTIL_CTL_FAIL)
        return false;
    state->dayStartHour = start.hour;
    state->dayStartMinutes = start.minute;
    state->dayEndHour = end.hour;
    state->dayEndMinutes = end.minute;
    if (!CopyLabels(d->labels, state->keys.labels)) return false;
    if (!StoreLabels(book, section, state)) return false;
    // A shown page's view menu follows the view through its own command.
    SendMessageA(book, WM_COMMAND, state->view == PLAN_VIEW_QUARTER ? kQuarterCommand : kYearCommand, 0);
    TesDateTime focus{};
    if (!PlanGetFocusDate(book, section, &focus)) return false;
    const int page = PlanDateToPage(&focus, state);
    section->pageCount = PlanPageCount(state);
    if (IsShown(book, section) &&
        (page < 0 || !BookTurnTo(book, kTurnAfterViewChange, section, page, page % 2 == 0 ? 1 : 0)))
        return false;
    if (!AppQueueEntryRefresh(book, section)) return false;
    BookShowTodayTabs(book, 0);
    BookShowTodayTabs(book, 1);
    return true;
}

INT_PTR OptionsInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        AnswerHelp(dialog, lParam, HELP_ID_PLOPT);
        return HELP_ID_PLOPT;
    }
    LabelDialog* d = message == WM_INITDIALOG ? (LabelDialog*)lParam : Find(g_optionDialogs, dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && OptionsInit(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_COMMAND:
        if (!d) break;
        try {
            switch (LOWORD(wParam)) {
            case IDC_PLOPT_START_INNER:
            case IDC_PLOPT_END_INNER:
                if (HIWORD(wParam) == UTIL_NOTIFY_CHANGED) KeepInStep(d, LOWORD(wParam) == IDC_PLOPT_START_INNER ? 0 : 1);
                return TRUE;
            case IDC_PLOPT_KEY:
                if (!PlanRunKeyDialog(dialog, d->section, d->labels, FALSE)) ReportPending(dialog);
                return TRUE;
            case IDOK:
                if (OptionsOk(d)) EndDialog(dialog, 1);
                else ReportPending(dialog);
                return TRUE;
            case IDCANCEL: EndDialog(dialog, 0); return TRUE;
            }
        } catch (CTesException*) {
            ReportPending(dialog);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK OptionsOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)OptionsInner);
}

// ---- PLNSHOWOPT

INT_PTR ShowInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ShowDialog* d = message == WM_INITDIALOG ? (ShowDialog*)lParam : Find(g_showDialogs, dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok = false;
        try {
            PlanSectionState* state = d ? PlanGetState(d->section) : nullptr;
            if (state) {
                d->dialog = dialog;
                SendDlgItemMessageA(dialog, IDC_PLSHOW_COLOUR, UTIL_CPM_SETCOLOR, 0, (LPARAM)state->showThruColour);
                SetWindowTextA(dialog, TitleWithName(IDS_PLSHOW_TITLE, d->section).c_str());
                ok = true;
            }
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_PLSHOW_COLOUR) {
            item->itemHeight = 16;
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_PLSHOW_COLOUR) {
            SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        if (!d) break;
        if (LOWORD(wParam) == IDOK) {
            PlanSectionState* state = PlanGetState(d->section);
            COLORREF colour = 0;
            const COLORREF before = state ? state->showThruColour : 0;
            if (state && SendDlgItemMessageA(dialog, IDC_PLSHOW_COLOUR, UTIL_CPM_GETCOLOR, 0, (LPARAM)&colour))
                state->showThruColour = colour;
            bool written = false;
            try {
                written = state && PlanWriteOptions(d->section);
            } catch (CTesException*) {
                written = false;
            }
            if (!written) {
                if (state) state->showThruColour = before;
                ReportPending(dialog);
                return TRUE;
            }
            SendDlgItemMessageA(dialog, IDC_PLSHOW_COLOUR, UTIL_CPM_CLOSE, 0, 0);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            SendDlgItemMessageA(dialog, IDC_PLSHOW_COLOUR, UTIL_CPM_CLOSE, 0, 0);
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ShowOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)ShowInner);
}

void FreeContext(LabelDialog* d) {
    FreeLabels(d->labels);
    for (HBRUSH& brush : d->brushes) {
        if (brush) DeleteObject(brush);
        brush = nullptr;
    }
}

}  // namespace

BOOL PlanRunKeyDialog(HWND owner, SectionInstance* section, char* labels[PLAN_KINDS], BOOL write) {
    PlanSectionState* state = PlanGetState(section);
    if (!state || !labels) {
        UtilRaiseError(1, "PlanRunKeyDialog");
        return FALSE;
    }
    LabelDialog d{};
    d.book = owner;
    d.section = section;
    if (!CopyLabels(labels, d.labels)) return FALSE;
    if (!PumpListInsertAfter(&g_keyDialogs, &d, nullptr)) {
        FreeContext(&d);
        return FALSE;
    }
    const INT_PTR result = UtilDialogBox(nullptr, "PLANNERKEY", owner, KeyOuter, (LPARAM)&d);
    PumpListUnlink(&g_keyDialogs, &d);
    BOOL ok = TRUE;
    if (result == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(5, "PLANNERKEY");
        ok = FALSE;
    } else if (result != 2) {
        // The caller's labels take the dialog's; the section's own follow into the book.
        FreeLabels(labels);
        memcpy(labels, d.labels, sizeof d.labels);
        memset(d.labels, 0, sizeof d.labels);
        if (write) {
            HWND book = AppGetData(owner) ? owner : GetParent(owner);
            ok = StoreLabels(book ? book : owner, section, state);
        }
    }
    FreeContext(&d);
    return ok;
}

int PlanOnOpenOptions(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    if (!PlanGetState(section) || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    LabelDialog d{};
    d.book = msg->window;
    d.section = section;
    if (!PumpListInsertAfter(&g_optionDialogs, &d, nullptr)) return PUMP_FAIL;
    const INT_PTR result = UtilDialogBox(nullptr, "PLANNEROPTIONS", msg->window, OptionsOuter, (LPARAM)&d);
    PumpListUnlink(&g_optionDialogs, &d);
    FreeContext(&d);
    if (result == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(5, "PLANNEROPTIONS");
        return PUMP_FAIL;
    }
    msg->result = 2;
    return PUMP_HANDLED;
}

int PlanOnShowThruOptions(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (ShowThruOptionsRequest*)msg->lParam;
    if (!PlanGetState(section) || !request || request->section != section) return PUMP_CONTINUE;
    ShowDialog d{};
    d.section = section;
    if (!PumpListInsertAfter(&g_showDialogs, &d, nullptr)) return PUMP_FAIL;
    const INT_PTR result = UtilDialogBox(nullptr, "PLNSHOWOPT", request->dialog ? request->dialog : msg->window,
                                         ShowOuter, (LPARAM)&d);
    PumpListUnlink(&g_showDialogs, &d);
    if (result == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(5, "PLNSHOWOPT");
        return PUMP_FAIL;
    }
    return result == 2 ? PUMP_HANDLED : PUMP_CONTINUE;
}

int PlanOnShowThruList(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ShowThruListRequest*)msg->lParam;
    auto* section = (SectionInstance*)data[0];
    if (!request || !PlanGetState(section)) return PUMP_CONTINUE;
    try {
        if (request->targetKind == kCalendarTarget) return SectAddToShowThruList(request->list, section) ? PUMP_CONTINUE : PUMP_FAIL;
        if (request->targetKind == PLAN_SECTION_TYPE && request->optionsButton) EnableWindow(request->optionsButton, TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
