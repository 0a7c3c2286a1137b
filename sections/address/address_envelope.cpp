// The ENVELOPEFORMAT dialog: the user types a country and picks the format its addresses
// use; the preview shows the format with the section's field labels and the list shows
// every country, the user's and the built-in ones, that uses the chosen format.
#include "address_formats.h"

#include <string.h>

#include "address.h"
#include "address_formats_res.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "render/settings.h"
#include "tsutil.h"

namespace {

// Ties a country name to one of the address formats and keeps the choice in the user's settings.
// AddrEnvelopeFormatDialog links a state block into g_open and runs the dialog; Init stores the
// window there, and from then on EnvelopeInner finds the state by window. A typed country goes
// through CountryChanged, which looks up its format, while a format picked by hand goes straight
// to ChooseFormat. Formats count from 0 in the dialog and from 1 in the settings, and only Ok
// writes them.
const int kHelpTopic = 1350;
const int kLabelSize = 64;     // each label at most 63 characters
const int kPreviewSize = 256;  // the preview at most 255
const int kValueNamesSize = 4096;

// One open dialog; the open ones are kept in a list found by their window.
struct EnvelopeDialog {
    EnvelopeDialog* prev;
    EnvelopeDialog* next;
    HWND dialog;
    // Counts from 0, like the rows of the format list.
    int selection;  // -1 until a format is chosen
    BOOL business;
    // Points at a local of AddrEnvelopeFormatDialog, so it is valid only while that call runs.
    AddrCountryNames* countries;
    BackRecord entry;
    SectionInstance* section;
    HWND owner;
    BOOL ready;  // the format list is filled
};

EnvelopeDialog* g_open = nullptr;

// Answers null until Init has stored the window, so callers must cope with messages that come
// earlier.
EnvelopeDialog* Find(HWND dialog) {
    for (EnvelopeDialog* walk = g_open; walk; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

// The text is emptied first, so a failed read counts as no country.
void CountryText(HWND dialog, char* text, int size) {
    text[0] = 0;
    GetDlgItemTextA(dialog, IDC_ENVELOPE_COUNTRY, text, size);
}

// Fields of the preview, in the order of the format codes 1 to 12.
const int kPreviewFields[12] = {ADDR_F_TITLE,   ADDR_F_FIRST_NAME, ADDR_F_LAST_NAME, ADDR_F_COMPANY,
                                ADDR_F_ADDRESS, ADDR_F_CITY,       ADDR_F_STATE,     ADDR_F_ZIP,
                                ADDR_F_COUNTRY, ADDR_F_MIDDLE_NAME, ADDR_F_SUFFIX,   ADDR_F_POSITION};

BOOL ShowPreview(HWND dialog, EnvelopeDialog* state) {
    char format[kPreviewSize] = "";
    if (!AddrLoadFormatText(state->selection, state->business, format, sizeof format)) return FALSE;
    // Zeroed, so a label that is passed over below prints as empty text.
    char labels[12][kLabelSize] = {};
    for (int i = 0; i < 12; ++i) {
        int field = kPreviewFields[i];
        // A home address shows no company or position. Their slots stay in place, because the
        // format picks labels by number: code 4 is labels[3] whether or not it is filled.
        if (!state->business && (field == ADDR_F_COMPANY || field == ADDR_F_POSITION)) continue;
        AddrFieldLabelText(state->section, field, labels[i], kLabelSize);
    }
    char preview[kPreviewSize] = "";
    UtilFormatText(preview, sizeof preview, format, labels[0], labels[1], labels[2], labels[3], labels[4], labels[5],
                   labels[6], labels[7], labels[8], labels[9], labels[10], labels[11]);
    return SetDlgItemTextA(dialog, IDC_ENVELOPE_PREVIEW, preview);
}

// Adds a line unless the list holds it already, compared exactly.
void AddOnce(HWND list, const char* text) {
    char line[256];
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // A line of 256 characters or more would overrun the buffer with its closing zero, so it
        // is not compared.
        if (SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0) >= (LRESULT)sizeof line) continue;
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)line);
        if (!strcmp(line, text)) return;
    }
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
}

void FillUsers(HWND dialog, EnvelopeDialog* state) {
    HWND list = GetDlgItem(dialog, IDC_ENVELOPE_USERS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The buffer is zeroed, so when no names are read the loop below ends at once.
    char* names = (char*)LocalAlloc(LPTR, kValueNamesSize);
    if (!names) {
        UtilRaiseError(3, (unsigned)kValueNamesSize);
        return;
    }
    AppReadSettingString(ADDR_FORMATS_KEY, nullptr, "", names, kValueNamesSize, UTIL_PROFILE_USER);
    // The names lie end to end, each closed by a zero, and an empty one ends them. A name counts
    // when its stored number is the selection plus one: selection 2 matches a stored 3.
    for (const char* name = names; *name && name < names + kValueNamesSize; name += strlen(name) + 1)
        if (AppReadSettingInt(ADDR_FORMATS_KEY, name, 0, UTIL_PROFILE_USER) == state->selection + 1)
            AddOnce(list, name);
    LocalFree(names);
    // AddrCountryFormats and the loaded names run in parallel by index. The user's own names went
    // in first, so AddOnce drops a built-in country that is spelled the same.
    for (int i = 0; i < state->countries->count; ++i)
        if (AddrCountryFormats[i] == state->selection) AddOnce(list, state->countries->names[i]);
    char country[128];
    CountryText(dialog, country, sizeof country);
    // Selects the typed country if it is among the lines; otherwise the list is left with no
    // selection.
    LRESULT found = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)country);
    SendMessageA(list, LB_SETCURSEL, found == LB_ERR ? (WPARAM)-1 : (WPARAM)found, 0);
}

// Shows a chosen format: its preview and its countries.
void ChooseFormat(HWND dialog, EnvelopeDialog* state, int format) {
    SendDlgItemMessageA(dialog, IDC_ENVELOPE_FORMAT, CB_SETCURSEL, (WPARAM)format, 0);
    ShowPreview(dialog, state);
    if (format != state->selection) {
        // Must be set before FillUsers, which reads the selection to decide which countries belong
        // in the list.
        state->selection = format;
        FillUsers(dialog, state);
    }
}

// The country's text changed: its format, preview, countries and whether OK may be pressed.
void CountryChanged(HWND dialog, EnvelopeDialog* state) {
    // Init's own SetDlgItemTextA sends EN_CHANGE before the formats are in their list. Such a
    // change is ignored, and Init calls this again once the list is filled.
    if (!state->ready) return;
    char country[128];
    CountryText(dialog, country, sizeof country);
    int format = AddrFindFormatByName(country);
    if (format != state->selection) ChooseFormat(dialog, state, format);
    EnableWindow(GetDlgItem(dialog, IDOK), country[0] != 0);
}

// The countries are loaded first because the closing CountryChanged may reach FillUsers, which
// reads them.
BOOL Init(HWND dialog, EnvelopeDialog* state) {
    state->dialog = dialog;
    if (!state->countries->Load()) return FALSE;
    if (state->entry) {
        const short* selector = (const short*)BackFieldGet(state->entry, ADDR_F_CURRENT_ADDRESS, nullptr);
        // The country comes from the address page the entry currently uses; an entry without that
        // field is treated as having 0 there.
        const char* country = BackFieldGetText(state->entry, ADDR_F_COUNTRY, AddrSelectorToPage(selector ? *selector : 0));
        SetDlgItemTextA(dialog, IDC_ENVELOPE_COUNTRY, country ? country : "");
    }
    char line[128];
    if (LoadStringA(UtilGetResourceModule(), IDS_ADDR_FORMAT_LINE, line, sizeof line) <= 0) return FALSE;
    int formats = AddrFormatCount();
    // The rows are added in ascending order so that row 0 reads as format 1 and the row index
    // equals the selection. Sorting this list would break that.
    for (int i = 1; i <= formats; ++i) {
        char text[128];
        UtilFormatText(text, sizeof text, line, i);
        SendDlgItemMessageA(dialog, IDC_ENVELOPE_FORMAT, CB_ADDSTRING, 0, (LPARAM)text);
    }
    state->ready = TRUE;
    CountryChanged(dialog, state);
    return TRUE;
}

void Close(HWND dialog, EnvelopeDialog* state, int result) {
    state->countries->Free();
    EndDialog(dialog, result);
}

void Ok(HWND dialog, EnvelopeDialog* state) {
    char country[128];
    CountryText(dialog, country, sizeof country);
    // Without a country or a format the dialog simply stays open.
    if (!country[0] || state->selection < 0) return;
    // Stored from 1, so that the 0 FillUsers reads by default cannot be mistaken for the first
    // format.
    AppWriteSettingInt(state->owner, ADDR_FORMATS_KEY, country, state->selection + 1,
                       UTIL_PROFILE_USER);
    Close(dialog, state, IDOK);
}

INT_PTR CALLBACK EnvelopeInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message is a run-time value, so it cannot be a case of the switch.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    }
    EnvelopeDialog* state = message == WM_INITDIALOG ? (EnvelopeDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!Init(dialog, state)) Close(dialog, state, -1);
        return TRUE;
    case WM_COMMAND:
        if (!state) break;
        switch (LOWORD(wParam)) {
        case IDOK: Ok(dialog, state); return TRUE;
        case IDCANCEL: Close(dialog, state, IDCANCEL); return TRUE;
        case IDC_ENVELOPE_HELP: UtilDialogHelp(dialog); return TRUE;
        case IDC_ENVELOPE_COUNTRY:
            if (HIWORD(wParam) == EN_CHANGE) CountryChanged(dialog, state);
            return TRUE;
        case IDC_ENVELOPE_FORMAT:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                LRESULT chosen = SendDlgItemMessageA(dialog, IDC_ENVELOPE_FORMAT, CB_GETCURSEL, 0, 0);
                if (chosen != CB_ERR) ChooseFormat(dialog, state, (int)chosen);
            }
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK EnvelopeOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, EnvelopeInner);
}

}  // namespace

// Answers 2 when the user cancels or the state cannot be set up. The state and the country names
// belong to this call, which must outlast the dialog.
int AddrEnvelopeFormatDialog(HWND owner, SectionInstance* section, BackRecord entry, BOOL business) {
    AddrCountryNames countries;
    EnvelopeDialog* state = (EnvelopeDialog*)LocalAlloc(LPTR, sizeof(EnvelopeDialog));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(EnvelopeDialog));
        return 2;
    }
    state->selection = -1;
    state->business = business;
    state->countries = &countries;
    state->entry = entry;
    state->section = section;
    state->owner = owner;
    if (!PumpListInsertAfter(&g_open, state, nullptr)) {
        LocalFree(state);
        return 2;
    }
    INT_PTR result = -1;
    try {
        result = UtilDialogBox(nullptr, "ENVELOPEFORMAT", owner, EnvelopeOuter, (LPARAM)state);
    } catch (...) {
        // The state leaves the list before it is freed, also when an error passes through, or Find
        // would walk over freed memory.
        PumpListUnlink(&g_open, state);
        LocalFree(state);
        throw;
    }
    PumpListUnlink(&g_open, state);
    LocalFree(state);
    return result == IDCANCEL ? 2 : 1;
}
