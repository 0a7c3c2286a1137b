// The About box: the installation texts beside the logo, and two pages that only Ctrl+R
// (installation details) and Ctrl+S (the open book's summary) on the OK button bring up.
#include "about.h"
#include "about_res.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "res_pictures.h"
#include "rovuvo.h"
#include "tsutil.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Runs a modal dialog whose texts come from the install information, the string resources and the
// open book. The outer procedure hands messages to the inner one, which on start-up fills the
// first page and replaces the procedures of the logo and the OK button. From then on the logo
// paints itself, and Ctrl+R or Ctrl+S on the button rewrites the same controls as another page, so
// a page has to blank what another may have left. The book is reached through the dialog's owner,
// and without one the pages do with less or stay as they are.
const int kTextSize = 400;
const int kInfoSize = 256;
const INT_PTR kHelpTopic = 7000;
const COLORREF kLogoKey = RGB(0, 128, 128);
const char kUpdatesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Settings\\Updates";

// The OK button's own procedure, shared by every About box of the process.
WNDPROC g_okProcedure = nullptr;
BookAboutServiceTest g_serviceTest = BackServiceAvailable;

struct SummaryRow {
    int item;
    int valueId;
    int labelId;
    UINT labelString;
    const char* builtInLabel;
};

// The first number is the item asked of the book file; values sit in even controls and labels in
// the odd ones just before, so item 1 fills 202 beside label 201.
const SummaryRow kSummary[] = {
    {1, 202, 201, IDS_ABOUT_CREATED, "Creation Date:"},   {2, 204, 203, IDS_ABOUT_BACKED_UP, "Backup Date:"},
    {3, 206, 205, IDS_ABOUT_COMPACTED, "Compaction Date:"}, {4, 208, 207, IDS_ABOUT_ARCHIVED, "Archive Date:"},
    {5, 210, 209, IDS_ABOUT_UPGRADED, "Upgrade Date:"},
};

// A missing or empty string falls back to the built-in text, cut to the buffer.
void LoadText(UINT id, const char* builtIn, char* out, int size) {
    if (LoadStringA(UtilGetResourceModule(), id, out, size) <= 0) lstrcpynA(out, builtIn, size);
}

void Empty(HWND dialog, std::initializer_list<int> ids) {
    for (int id : ids) SetDlgItemTextA(dialog, id, "");
}

// Appends to the component list without passing its 400 bytes.
void AppendBounded(char* text, const char* more) {
    size_t used = strlen(text);
    // At 398 bytes used the copy limit is 2, which adds one character and the zero; at 399 nothing
    // is added.
    if (used + 1 < (size_t)kTextSize) lstrcpynA(text + used, more, (int)(kTextSize - used));
}

void ListUpdateComponents(HWND dialog) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUpdatesKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    char* text = (char*)calloc(1, kTextSize);
    if (!text) {
        RegCloseKey(key);
        UtilRaiseError(3, kTextSize);
        return;
    }
    char name[256];
    DWORD index = 0;
    for (;; ++index) {
        // The call overwrites the length with that of the name it found, so it must be set back to
        // the full buffer for the next one.
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (index == 0) {
            // The lead-in is loaded once a first subkey turns up, so subkeys A and B give the
            // lead-in followed by "A,B", and an empty key leaves the control alone. The key and
            // the buffer are released before the error is raised, since a raise can throw.
            if (LoadStringA(UtilGetResourceModule(), IDS_ABOUT_COMPONENTS, text, kTextSize) <= 0) {
                RegCloseKey(key);
                free(text);
                UtilRaiseError(41, IDS_ABOUT_COMPONENTS);
                return;
            }
        } else {
            AppendBounded(text, ",");
        }
        AppendBounded(text, name);
    }
    RegCloseKey(key);
    if (index > 0) SetDlgItemTextA(dialog, IDC_ABOUT_COMPONENTS, text);
    free(text);
}

// Gives the dialog's owner only when its window class is the book's, because the callers go on to
// read book data from it.
HWND BookOf(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    char name[16] = "";
    if (!owner || !GetClassNameA(owner, name, sizeof name) || strcmp(name, APP_BOOK_WINDOW_CLASS) != 0) return nullptr;
    return owner;
}

void FillInstallPage(HWND dialog) {
    // The summary page may have filled these ten controls.
    for (int id = IDC_ABOUT_PAIR_FIRST; id <= IDC_ABOUT_PAIR_LAST; ++id) SetDlgItemTextA(dialog, id, "");
    char* text = (char*)malloc(kTextSize);
    if (!text) {
        UtilRaiseError(3, kTextSize);
        return;
    }
    if (!UtilGetInstallInfo(nullptr, 3, text, kTextSize)) {
        free(text);
        return;
    }
    SetDlgItemTextA(dialog, IDC_ABOUT_HEADING, text);
    char format[256], what[256];
    LoadText(IDS_ABOUT_INSTALL_FORMAT, "%1", format, sizeof format);
    // With service 6 available the page names the shared store and lists the components; otherwise
    // it names the local store and its data folder.
    if (g_serviceTest(6)) {
        LoadText(IDS_ABOUT_SHARED_STORE, "", what, sizeof what);
        UtilFormatText(text, kTextSize, format, what);
        SetDlgItemTextA(dialog, IDC_ABOUT_TEXT_3, text);
        Empty(dialog, {IDC_ABOUT_TEXT_2, IDC_ABOUT_TEXT_0});
        free(text);
        ListUpdateComponents(dialog);
        return;
    }
    LoadText(IDS_ABOUT_LOCAL_STORE, "", what, sizeof what);
    UtilFormatText(text, kTextSize, format, what);
    SetDlgItemTextA(dialog, IDC_ABOUT_TEXT_3, text);
    char folder[MAX_PATH + 1] = "";
    bool haveFolder = false;
    HWND book = BookOf(dialog);
    AppData* app = book ? AppGetData(book) : nullptr;
    // The folder the store keeps its data in, whether or not it also offers a browser of
    // its own: the page names the real place rather than none.
    if (app && app->StoreSession) {
        if (BackDirCache cache = BackDirCacheOpen(app->StoreSession)) {
            // An empty folder counts as none, so the substitute text is used; the cache is closed
            // either way.
            haveFolder = BackDataDirGet(cache, folder, MAX_PATH) && folder[0];
            BackDirCacheClose(cache);
        }
    }
    if (!haveFolder) LoadText(IDS_ABOUT_NO_NAME, "", folder, sizeof folder);
    LoadText(IDS_ABOUT_DATA_FOLDER, "%1", format, sizeof format);
    UtilFormatText(text, kTextSize, format, folder);
    SetDlgItemTextA(dialog, IDC_ABOUT_TEXT_2, text);
    Empty(dialog, {IDC_ABOUT_TEXT_0, IDC_ABOUT_TEXT_1});
    free(text);
}

void FillSummary(HWND dialog) {
    HWND book = BookOf(dialog);
    AppData* app = book ? AppGetData(book) : nullptr;
    BackFile file = app && app->SectionInstances ? app->SectionInstances->bookFile : 0;
    if (!file) return;
    Empty(dialog, {IDC_ABOUT_TEXT_3, IDC_ABOUT_TEXT_2, IDC_ABOUT_TEXT_0, IDC_ABOUT_TEXT_1});
    char format[256], value[kInfoSize], label[256];
    LoadText(IDS_ABOUT_SUMMARY, "Summary information for %s", format, sizeof format);
    if (BackFileGetInfoText(file, 0, value, kInfoSize, format)) SetDlgItemTextA(dialog, IDC_ABOUT_HEADING, value);
    for (const SummaryRow& row : kSummary) {
        // A date that can't be read leaves its value control as it is, while the label is set
        // regardless.
        if (BackFileGetInfoText(file, row.item, value, kInfoSize, "%s %s")) SetDlgItemTextA(dialog, row.valueId, value);
        LoadText(row.labelString, row.builtInLabel, label, sizeof label);
        SetDlgItemTextA(dialog, row.labelId, label);
    }
}

LRESULT CALLBACK LogoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        // The bitmap is loaded anew for each paint and deleted after it. Without it BeginPaint and
        // EndPaint still run, which validates the area and stops the paint messages from
        // repeating.
        if (HBITMAP logo = UtilLoadBitmap(UtilGetResourceModule(), IDB_ABOUT_LOGO, 0)) {
            UtilDrawTransparentBitmap(dc, &client, logo, 0, kLogoKey);
            DeleteObject(logo);
        }
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK OkKeyProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0) {
        if (wParam == 'R') FillInstallPage(GetParent(button));
        else if (wParam == 'S') FillSummary(GetParent(button));
    }
    // The key goes on to the button's own procedure even after a page change, so the button
    // behaves as before.
    return CallWindowProcA(g_okProcedure, button, message, wParam, lParam);
}

BOOL SetUp(HWND dialog) {
    char* text = (char*)malloc(kTextSize);
    if (!text) {
        UtilRaiseError(3, kTextSize);
        return FALSE;
    }
    const int kinds[][2] = {{0, IDC_ABOUT_TEXT_3}, {1, IDC_ABOUT_TEXT_2}, {2, IDC_ABOUT_TEXT_0}};
    for (const auto& k : kinds) {
        UtilGetInstallInfo(nullptr, k[0], text, kTextSize);
        SetDlgItemTextA(dialog, k[1], text);
    }
    free(text);
    SetDlgItemTextA(dialog, IDC_ABOUT_TEXT_1, "");
    HWND logo = GetDlgItem(dialog, IDC_ABOUT_LOGO), ok = GetDlgItem(dialog, IDOK);
    if (!logo || !ok) return FALSE;
    SetWindowLongPtrA(logo, GWLP_WNDPROC, (LONG_PTR)LogoProc);
    WNDPROC previous = (WNDPROC)SetWindowLongPtrA(ok, GWLP_WNDPROC, (LONG_PTR)OkKeyProc);
    // Should the button already carry this procedure, storing it as the previous one would make it
    // call itself without end.
    if (previous != OkKeyProc) g_okProcedure = previous;
    ShowWindow(logo, SW_SHOW);
    return TRUE;
}

INT_PTR CALLBACK AboutInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number comes from a call, so it can't be a case label.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    switch (message) {
    case WM_INITDIALOG:
        // A failed set-up closes the box with -1, which BookShowAbout turns into an error.
        if (!SetUp(dialog)) EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
        else if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK AboutOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, AboutInner);
}

}  // namespace

BookAboutServiceTest BookAboutSetServiceTest(BookAboutServiceTest test) {
    BookAboutServiceTest old = g_serviceTest;
    // Null puts the store's own test back, so the pointer can be called without a check.
    g_serviceTest = test ? test : BackServiceAvailable;
    return old;
}

INT_PTR BookRunAbout(HWND owner) { return UtilDialogBox(UtilGetResourceModule(), "ABOUT", owner, AboutOuter, 0); }

int BookShowAbout(PumpMsg* msg, uintptr_t*) {
    if (BookRunAbout(msg->window) == -1) {
        UtilRaiseError(5, "DialogBoxParamA");
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
