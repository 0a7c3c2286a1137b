// The Go To dialog "GOTO": a modeless dialog over the book window where the user picks a
// section and types or picks the key its view is ordered by; Go jumps and stays open, OK
// jumps and closes. While it is open, its command has no handler, so the menu item is gray.
#include "book_handlers.h"

#include "app_data.h"
#include "modeless.h"
#include "combo_fit.h"
#include "goto_res.h"
#include "section_class.h"
#include "modeless.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "tsutil.h"

namespace {

const UINT kGoToCommand = 2015;
const int kSetupDate = 0x0504;   // inner id 5, date field
const int kSetupNames = 0x0507;  // inner id 5, name list
const int kInputs[] = {IDC_GOTO_TEXT, IDC_GOTO_DATE, IDC_GOTO_NUMBER, IDC_GOTO_CHOICE, IDC_GOTO_NAMES};

// One open Go To dialog; the open ones are kept in a list, found by their dialog window.
struct GoToInstance {
    GoToInstance* prev;
    GoToInstance* next;
    HWND dialog;
    int kind;
    HWND book;
};

GoToInstance* g_first = nullptr;

GoToInstance* Find(HWND dialog) {
    for (GoToInstance* walk = g_first; walk; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

void Append(GoToInstance* instance) {
    GoToInstance** tail = &g_first;
    GoToInstance* last = nullptr;
    while (*tail) {
        last = *tail;
        tail = &(*tail)->next;
    }
    instance->prev = last;
    *tail = instance;
}

void Remove(GoToInstance* instance) {
    if (instance->prev) instance->prev->next = instance->next;
    else g_first = instance->next;
    if (instance->next) instance->next->prev = instance->prev;
    LocalFree(instance);
}

// A local text block freed on every path.
struct LocalText {
    char* text = nullptr;
    explicit LocalText(size_t size) {
        text = (char*)LocalAlloc(LPTR, size);
        if (!text) UtilRaiseError(3, (unsigned)size);
    }
    ~LocalText() {
        if (text) LocalFree(text);
    }
};

// The section the chosen list item stands for: a divider leaf's section.
SectionInstance* ChosenSection(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_GOTO_SECTIONS);
    LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return nullptr;
    SectionInstance* item = (SectionInstance*)SendMessageA(list, CB_GETITEMDATA, (WPARAM)selected, 0);
    if (item && item->leafWord && item->ownerData) return ((const SectionLeafData*)item->ownerData)->section;
    return item;
}

// Puts a remembered position back, kept on the virtual screen: a position saved on a
// monitor that is gone would leave the dialog where nobody can reach it.
void RestorePosition(HWND dialog) {
    char text[256] = "";
    AppReadSettingString(APP_KEY_SETTINGS, "LastGotoPos", "", text, sizeof text, 0);
    int x = 0, y = 0;
    if (!text[0] || UtilScanText(text, nullptr, " %fd , %fd", &x, &y) != 2) return;
    RECT r;
    GetWindowRect(dialog, &r);
    POINT p = BookClampToVirtualScreen(x, y, r.right - r.left, r.bottom - r.top);
    SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows the input of the section's jump kind and has the section fill it; 0 on failure.
int SetUpControls(HWND dialog, GoToInstance* instance) {
    SectionInstance* section = ChosenSection(dialog);
    if (!section) return 1;
    PumpMsg ask = PumpMsg();
    if (!PumpRaiseEventEvent(instance->book, PUMP_MSG_JUMP_KIND, 0, (LPARAM)section, nullptr, &ask)) return 0;
    instance->kind = (int)ask.result;
    HWND text = GetDlgItem(dialog, IDC_GOTO_TEXT);
    SendMessageA(text, CB_RESETCONTENT, 0, 0);
    SetWindowTextA(text, "");
    for (int id : kInputs) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    int shown = 0;
    switch (instance->kind) {
    case 0: return 1;
    case 1: shown = IDC_GOTO_TEXT; break;
    case 2: shown = IDC_GOTO_NUMBER; break;
    case 3: shown = IDC_GOTO_DATE; break;
    case 4:
        shown = IDC_GOTO_CHOICE;
        SendDlgItemMessageA(dialog, IDC_GOTO_CHOICE, CB_RESETCONTENT, 0, 0);
        break;
    case 6: shown = IDC_GOTO_NAMES; break;
    default: UtilRaiseError(1, "Unexpected case"); return 0;
    }
    HWND control = GetDlgItem(dialog, shown);
    ShowWindow(control, SW_SHOW);
    InvalidateRect(dialog, nullptr, TRUE);
    HWND focus = control;
    if (shown == IDC_GOTO_DATE || shown == IDC_GOTO_NAMES) focus = (HWND)SendMessageA(control, UTIL_FIELD_INNER, 0, 0);
    UpdateWindow(dialog);
    UpdateWindow(focus);
    GoToSetupRequest request = {section, focus, instance->kind, GetDlgItem(dialog, IDC_GOTO_EXTRA)};
    return PumpRaiseEventEvent(instance->book, PUMP_MSG_JUMP_SETUP, 0, (LPARAM)&request, nullptr, nullptr) ? 1 : 0;
}

BOOL Init(HWND dialog, GoToInstance* instance) {
    instance->dialog = dialog;
    if (SendDlgItemMessageA(dialog, IDC_GOTO_DATE, UTIL_FIELD_SETUP, kSetupDate, 0) == UTIL_CTL_FAIL) return FALSE;
    if (SendDlgItemMessageA(dialog, IDC_GOTO_NAMES, UTIL_FIELD_SETUP, kSetupNames, 0) == UTIL_CTL_FAIL) return FALSE;
    UtilNumFieldRange range = {0, 32000, 0, 1};
    SendDlgItemMessageA(dialog, IDC_GOTO_NUMBER, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
    RestorePosition(dialog);
    SectionListRequest request = {};
    request.control = GetDlgItem(dialog, IDC_GOTO_SECTIONS);
    request.selectCurrent = TRUE;
    if (!PumpRaiseEventEvent(instance->book, PUMP_MSG_LIST_SECTIONS_COMBO, 0, (LPARAM)&request, nullptr, nullptr))
        return FALSE;
    AppFitComboDropDown(dialog, nullptr, IDC_GOTO_SECTIONS);
    if (!SetUpControls(dialog, instance)) return FALSE;
    return PumpRaiseEventEvent(instance->book, PUMP_MSG_GOTO_OPEN, 0, 0, nullptr, nullptr) != 0;
}

// Hands the typed or chosen key to the section; 1 when it turned there.
int Jump(HWND dialog, GoToInstance* instance) {
    SectionInstance* section = ChosenSection(dialog);
    if (!section) return 1;
    TypeAheadJump jump = {};
    jump.section = section;
    jump.kind = instance->kind;
    LocalText* text = nullptr;
    struct Owner {
        LocalText*& t;
        ~Owner() { delete t; }
    } owner{text};
    switch (instance->kind) {
    case 0: return 1;
    case 1: {
        HWND combo = GetDlgItem(dialog, IDC_GOTO_TEXT);
        int length = GetWindowTextLengthA(combo);
        text = new LocalText(length + 1);
        GetWindowTextA(combo, text->text, length + 1);
        jump.text = text->text;
        LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (chosen != CB_ERR) jump.listData = (uintptr_t)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)chosen, 0);
        break;
    }
    case 2: {
        char number[32] = "";
        GetDlgItemTextA(dialog, IDC_GOTO_NUMBER, number, sizeof number);
        jump.number = (int)UtilParseNumber(number);
        break;
    }
    case 3: {
        HWND inner = (HWND)SendDlgItemMessageA(dialog, IDC_GOTO_DATE, UTIL_FIELD_INNER, 0, 0);
        if (SendMessageA(inner, UTIL_DATE_GET, 0, (LPARAM)&jump.date) == UTIL_CTL_FAIL) return 0;
        // A date key is the day's start: date keys hold hundredths too.
        jump.date.hour = jump.date.minute = jump.date.second = jump.date.hundredths = 0;
        break;
    }
    case 4: {
        HWND combo = GetDlgItem(dialog, IDC_GOTO_CHOICE);
        LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (chosen != CB_ERR) jump.listData = (uintptr_t)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)chosen, 0);
        break;
    }
    case 6: {
        HWND names = GetDlgItem(dialog, IDC_GOTO_NAMES);
        LRESULT length = SendMessageA(names, UTIL_FIELD_TEXT_LENGTH, 0, 0);
        if (length < 0) length = 0;
        text = new LocalText((size_t)length + 1);
        SendMessageA(names, UTIL_FIELD_GET_TEXT, (WPARAM)length + 1, (LPARAM)text->text);
        jump.text = text->text;
        jump.row = UtilListGetItemText((HWND)SendMessageA(names, UTIL_FIELD_INNER, 0, 0));
        break;
    }
    default: UtilRaiseError(1, "Unexpected case"); return 0;
    }
    if (!PumpRaiseEventEvent(instance->book, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, nullptr)) return 0;
    // The date tool bar marks the day gone to, not the day it marked before.
    if (instance->kind == 3) {
        AppData* app = AppGetData(instance->book);
        if (app && app->DateTrackerWindow) SendMessageA(app->DateTrackerWindow, UTIL_DATE_SET, 0, (LPARAM)&jump.date);
    }
    SetForegroundWindow(dialog);
    return 1;
}

void Closing(HWND dialog, GoToInstance* instance) {
    HWND book = instance->book;
    PumpBeginEventGroup(book);
    RECT r;
    GetWindowRect(dialog, &r);
    char text[256];
    UtilFormat(text, sizeof text, "%d,%d", (int)r.left, (int)r.top);
    // A position that cannot be kept must not cost the command its handler.
    CTesException* failed = nullptr;
    try {
        AppWriteSettingString(book, APP_KEY_SETTINGS, "LastGotoPos", text, 0);
    } catch (CTesException* e) {
        failed = e;
    }
    Remove(instance);
    AppRemoveModeless(dialog);
    // A dialog that failed before it said it was open still has its command registered.
    int ok = PumpIsCommandRegistered(book, kGoToCommand) ||
             PumpAddTransientCommandEvent(book, kGoToCommand, PUMP_APPEND, nullptr, BookShowGoTo, nullptr,
                                          PUMP_MSG_GOTO_OPEN);
    PumpEndEventGroup(book, ok);
    if (failed && UtilIsErrorPending()) throw failed;
}

INT_PTR CALLBACK GoToInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_GOTO);
    }
    GoToInstance* instance = message == WM_INITDIALOG ? (GoToInstance*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        BOOL ok = FALSE;
        try {
            ok = Init(dialog, instance);
        } catch (...) {
            DestroyWindow(dialog);
            throw;
        }
        if (!ok) DestroyWindow(dialog);
        return TRUE;
    }
    case WM_DRAWITEM: return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
    case WM_MEASUREITEM: return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        break;
    case WM_COMMAND:
        if (!instance) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Jump(dialog, instance)) DestroyWindow(dialog);
            return TRUE;
        case IDC_GOTO_GO: Jump(dialog, instance); return TRUE;
        case IDCANCEL: DestroyWindow(dialog); return TRUE;
        case IDC_GOTO_SECTIONS:
            if (HIWORD(wParam) == CBN_SELCHANGE) SetUpControls(dialog, instance);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        if (instance) Closing(dialog, instance);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK GoToOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, GoToInner);
}

}  // namespace

POINT BookClampToVirtualScreen(int x, int y, int width, int height) {
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN), bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The whole window when it fits; its top-left corner on the screen in any case.
    if (x > right - width) x = right - width;
    if (y > bottom - height) y = bottom - height;
    if (x < left) x = left;
    if (y < top) y = top;
    return {x, y};
}

int BookShowGoTo(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    GoToInstance* instance = (GoToInstance*)LocalAlloc(LPTR, sizeof(GoToInstance));
    if (!instance) {
        UtilRaiseError(3, (unsigned)sizeof(GoToInstance));
        return PUMP_FAIL;
    }
    instance->book = window;
    Append(instance);
    HWND dialog = UtilCreateDialog(nullptr, "GOTO", window, GoToOuter, (LPARAM)instance);
    if (!dialog || !IsWindow(dialog)) {
        // A set-up that failed has destroyed the dialog, which took the instance with it.
        for (GoToInstance* walk = g_first; walk; walk = walk->next)
            if (walk == instance) {
                Remove(instance);
                break;
            }
        if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
        return PUMP_FAIL;
    }
    AppAddModeless(dialog, 0, 0);
    return PUMP_HANDLED;
}
