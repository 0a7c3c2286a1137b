// The telephony settings dialog "PHONEDIALING" (command 6003): which line and which of its
// addresses dial, and which Address section gives the dialling dialogs their contacts.
#include "phone.h"

#include <stdlib.h>

#include "section_class.h"
#include "framework/section_instance.h"
#include "calls_handlers.h"
#include "pump.h"
#include "pump_msgs.h"
#include "render/settings.h"
#include "rovuvo.h"
#include "sections/address/address_handlers.h"
#include "telephony_res.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_profile.h"

namespace {

// Runs one modal dialog around a zero-filled state struct, which is linked into a global list
// before the window exists and freed once the dialog has ended. The struct reaches the dialog
// procedure as the WM_INITDIALOG parameter; its window handle is recorded then, and later messages
// find it by that handle. Opening fills the combo boxes and selects the stored section. OK reads
// the selections back, writes them as settings and registers the chosen section's contact-picker
// handler, and the dialog closes only if all of that succeeds.
const DWORD kAddressSectionType = 1024;

// `dialog` stays null until Init runs; `book`, the window that asked for the dialog, is set
// beforehand because Init already raises an event on it.
struct PhoneSettingsDialog {
    PhoneSettingsDialog* prev;
    PhoneSettingsDialog* next;
    HWND dialog;
    HWND book;
};

PhoneSettingsDialog* g_settingsDialogs = nullptr;

// Null for messages that arrive before WM_INITDIALOG, since no entry holds the handle yet.
PhoneSettingsDialog* Find(HWND dialog) {
    for (PhoneSettingsDialog* d = g_settingsDialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

BOOL Init(HWND dialog, PhoneSettingsDialog* d) {
    d->dialog = dialog;
    PhoneFillLines(dialog, FALSE, nullptr);
    PhoneFillAddresses(dialog, FALSE);
    SectionListRequest request = {};
    request.control = GetDlgItem(dialog, PHONE_IDC_SECTIONS);
    request.type = kAddressSectionType;
    // The section list is filled by whatever answers this event at the book window, so it has to
    // come before the stored name can be selected.
    if (!PumpRaiseEventEvent(d->book, PUMP_MSG_LIST_SECTIONS_COMBO, 0, (LPARAM)&request, nullptr, nullptr))
        return FALSE;
    char chosen[257] = "";
    AppReadSettingString(PHONE_CALLS_KEY, "Address", "", chosen, sizeof chosen - 1, 0);
    // CB_SELECTSTRING matches by prefix, ignoring case, and -1 searches from the top; with no
    // match the first section is selected.
    if (SendMessageA(request.control, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)chosen) == CB_ERR)
        SendMessageA(request.control, CB_SETCURSEL, 0, 0);
    return TRUE;
}

// Stores the choices; FALSE keeps the dialog open.
BOOL Save(PhoneSettingsDialog* d) {
    HWND lines = GetDlgItem(d->dialog, PHONE_IDC_LINES);
    char line[257] = "";
    LRESULT chosenLine = SendMessageA(lines, CB_GETCURSEL, 0, 0);
    // The length excludes the terminator, so a name of 256 characters still fits the 257 bytes; a
    // longer one, or no selection, leaves `line` empty.
    if (chosenLine != CB_ERR && SendMessageA(lines, CB_GETLBTEXTLEN, (WPARAM)chosenLine, 0) < (LRESULT)sizeof line)
        SendMessageA(lines, CB_GETLBTEXT, (WPARAM)chosenLine, (LPARAM)line);
    LRESULT address = SendDlgItemMessageA(d->dialog, PHONE_IDC_ADDRESSES, CB_GETCURSEL, 0, 0);
    // The line is the user's choice: stored with the user's settings, where the reads look first.
    if (!AppWriteSettingString(d->book, PHONE_KEY, "Default Device", line, UTIL_PROFILE_ANY)) return FALSE;
    // The address is stored as its position in the combo box, with 0 when nothing is selected.
    if (!AppWriteSettingInt(d->book, PHONE_KEY, "Default Address", address == CB_ERR ? 0 : (int)address,
                            UTIL_PROFILE_ANY))
        return FALSE;
    HWND sections = GetDlgItem(d->dialog, PHONE_IDC_SECTIONS);
    LRESULT chosen = SendMessageA(sections, CB_GETCURSEL, 0, 0);
    // Without a section selected the line and address are still kept, and the dialog may close.
    if (chosen == CB_ERR) return TRUE;
    auto* instance = (SectionInstance*)SendMessageA(sections, CB_GETITEMDATA, (WPARAM)chosen, 0);
    if (!instance || instance == (SectionInstance*)CB_ERR || instance->sectionRecord <= 0) return FALSE;
    const char* name = BackFieldGetText(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    if (!name) return FALSE;
    if (!AppWriteSettingString(d->book, PHONE_CALLS_KEY, "Address", name, 0)) return FALSE;
    // The chosen section answers the next contact-picker request first, until sections end.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    return PumpAddTransientEventEvent(d->book, ADDR_MSG_CONTACT_PICKER, PUMP_FRONT, words, AddrOnContactPicker, nullptr,
                                      PUMP_MSG_SECTION_REMOVED)
               ? TRUE
               : FALSE;
}

void OnCommand(PhoneSettingsDialog* d, int id, int code) {
    switch (id) {
    case IDOK:
        if (Save(d)) EndDialog(d->dialog, 1);
        break;
    case IDCANCEL:
        EndDialog(d->dialog, 2);
        break;
    case PHONE_IDC_CONFIGURE_LINE: {
        LRESULT line = SendDlgItemMessageA(d->dialog, PHONE_IDC_LINES, CB_GETCURSEL, 0, 0);
        // The combo position itself is passed as the line's number, so the order of the items
        // matters.
        if (line != CB_ERR) PhoneConfigureLine(d->dialog, (DWORD)line);
        break;
    }
    case PHONE_IDC_LINES:
        // Windows sends CBN_SELCHANGE for the user's choices, not for CB_SETCURSEL, which is why
        // Init fills the addresses itself.
        if (code == CBN_SELCHANGE) PhoneFillAddresses(d->dialog, TRUE);
        break;
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number is known only at run time, so it cannot be a case label below.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_PHONE_DIALING);
    PhoneSettingsDialog* d = message == WM_INITDIALOG ? (PhoneSettingsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!Init(dialog, d)) EndDialog(dialog, -1);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == PHONE_IDC_SECTIONS) return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
        break;
    case WM_MEASUREITEM:
        // Windows can ask for measurements before WM_INITDIALOG, so this path must not use `d`.
        if (wParam == PHONE_IDC_SECTIONS) return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        break;
    case WM_COMMAND:
        if (!d) break;
        OnCommand(d, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// Returns 0 when Init failed (end code -1), 2 on Cancel and 1 on OK.
int PhoneDialingSettingsRun(HWND window) {
    PhoneStartTelephony(window);
    auto* d = (PhoneSettingsDialog*)calloc(1, sizeof(PhoneSettingsDialog));
    if (!d) UtilRaiseError(3, (int)sizeof(PhoneSettingsDialog));
    d->book = window;
    PumpListInsertAfter(&g_settingsDialogs, d, nullptr);
    INT_PTR result = UtilDialogBox(nullptr, "PHONEDIALING", window, Outer, (LPARAM)d);
    PumpListUnlink(&g_settingsDialogs, d);
    free(d);
    if (result == -1) return 0;
    return result == 2 ? 2 : 1;
}

// Passes that result to the pump, and turns a CTesException into PUMP_FAIL so that it does not
// leave the handler.
int PhoneDialingSettings(PumpMsg* msg, uintptr_t*) {
    try {
        return PhoneDialingSettingsRun(msg->window);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
