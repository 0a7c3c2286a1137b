// Save As for an attached file: the system's Open dialog with a template of our own that shows
// the file as it is now; on OK the file is copied where the user chose (asking before it
// replaces another), the record forgets its stored path, and only then the old file goes.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "link_file_dialog_res.h"
#include "net/net.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_late.h"

namespace {

const int kPathChars = 260;
const int kStoredPathField = 11;
const ULONG_PTR kHelpSaveAttachment = 3010;
const int kFileTypeList = 1136;
const int kFileTypeLabel = 1089;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

struct SaveAttachment {
    INT_PTR record;
    INT_PTR link;
};

std::string StoredPath(INT_PTR record) {
    if (!Usable(record)) return "";
    const char* path = (const char*)BackFieldGet(record, kStoredPathField, nullptr);
    return path ? path : "";
}

std::string LoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The file the attachment is in now: the record's stored path, else a file the store writes.
std::string CurrentFile(const SaveAttachment* save) {
    std::string stored = StoredPath(save->record);
    if (!stored.empty()) return stored;
    char path[kPathChars] = "";
    try {
        if (!BackAttachmentGetFile(save->record, save->link, 1, path, kPathChars)) path[0] = 0;
    } catch (CTesException*) {
        path[0] = 0;
    }
    UtilClearError();
    return path;
}

void Start(HWND child, const OPENFILENAMEA* ofn) {
    auto* save = (SaveAttachment*)ofn->lCustData;
    SetWindowLongPtrA(child, DWLP_USER, (LONG_PTR)save);
    HWND dialog = GetParent(child);
    SendMessageA(dialog, CDM_HIDECONTROL, kFileTypeList, 0);
    SendMessageA(dialog, CDM_HIDECONTROL, kFileTypeLabel, 0);
    SetWindowTextA(dialog, LoadText(IDS_SAVEAS_TITLE).c_str());
    SetDlgItemTextA(child, IDC_SAVEAS_CURRENT, CurrentFile(save).c_str());
    SendMessageA(dialog, CDM_SETCONTROLTEXT, IDOK, (LPARAM)LoadText(IDS_SAVEAS_OK).c_str());
}

bool IsWholePath(const char* path) {
    return (path[0] && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) || (path[0] == '\\' && path[1] == '\\');
}

bool Exists(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// The user confirmed a name: the file moves there. The record is stored before the old file
// is deleted, so a record that cannot be stored still names a file that is there.
void Confirmed(HWND child, const SaveAttachment* save) {
    HWND dialog = GetParent(child);
    char chosen[kPathChars] = "";
    LRESULT length = SendMessageA(dialog, CDM_GETFILEPATH, kPathChars, (LPARAM)chosen);
    if (length < 0 || length > kPathChars) return;
    // Without validation the dialog puts its folder before whatever was typed, a whole path
    // too: a typed whole path is the name as it stands.
    char typed[kPathChars] = "";
    LRESULT typedLength = SendMessageA(dialog, CDM_GETSPEC, kPathChars, (LPARAM)typed);
    if (typedLength > 0 && typedLength <= kPathChars && IsWholePath(typed)) lstrcpynA(chosen, typed, kPathChars);
    char current[kPathChars] = "";
    GetDlgItemTextA(child, IDC_SAVEAS_CURRENT, current, kPathChars - 1);
    if (!*current || lstrcmpiA(chosen, current) == 0) return;
    if (Exists(chosen)) {
        int cancelled = 0, skipped = 0;
        if (!MailAskFileExists(dialog, chosen, &cancelled, &skipped) || cancelled || skipped) return;
    }
    if (!CopyFileA(current, chosen, FALSE)) return;
    if (Usable(save->record)) {
        bool stored = false;
        try {
            stored = BackFieldSet(save->record, kStoredPathField, "", -1) && BackRecWriteQuiet(save->record);
        } catch (CTesException*) {
            stored = false;
        }
        if (!stored) {
            if (UtilIsErrorPending()) UtilReportError(dialog, UtilGetError(), -1);
            UtilClearError();
            return;
        }
    }
    DeleteFileA(current);
}

UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG: Start(child, (const OPENFILENAMEA*)lParam); return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_SAVEAS_HELP) UtilShowHelp(child, HELP_CONTEXT, kHelpSaveAttachment, "steps");
            return 0;
        case WM_NOTIFY:
            if (((const NMHDR*)lParam)->code == CDN_FILEOK) {
                Confirmed(child, (const SaveAttachment*)GetWindowLongPtrA(child, DWLP_USER));
                SetWindowLongPtrA(child, DWLP_MSGRESULT, 0);
            }
            return 0;
        }
    } catch (CTesException*) {
        UtilReportError(GetParent(child), UtilGetError(), -1);
        UtilClearError();
    }
    return 0;
}

// The references the dialog holds on the link and the record while it runs.
struct References {
    INT_PTR record, link;
    References(INT_PTR r, INT_PTR l) : record(r), link(l) {
        if (Usable(link)) BackLinkAddRef(link);
        if (Usable(record)) BackRecAddRef(record);
    }
    ~References() {
        if (Usable(link)) BackLinkClose(link);
        if (Usable(record)) BackRecClose(record, 0);
    }
};

}  // namespace

int LinkSaveAttachmentAs(HWND owner, INT_PTR record, INT_PTR link, uintptr_t) {
    // The proposed name and its extension come from the stored path.
    std::string stored = StoredPath(record);
    std::string proposed = stored.substr(stored.find_last_of('\\') == std::string::npos ? 0 : stored.find_last_of('\\') + 1);
    size_t dot = proposed.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : proposed.substr(dot + 1);
    References held(record, link);
    std::string filter = LoadText(IDS_SAVEAS_FILTER);
    std::string separator = LoadText(IDS_SAVEAS_SEPARATOR);
    if (!separator.empty())
        for (char& c : filter)
            if (c == separator[0]) c = '\0';
    filter.push_back('\0');
    char file[kPathChars] = "";
    lstrcpynA(file, proposed.c_str(), kPathChars);
    char title[kPathChars] = "";
    // The data-files folder of the preferences.
    char folder[kPathChars] = "";
    HWND book = LinkOwnerBook(owner);
    AppData* app = AppGetData(book);
    if (app && *app->Preferences.DataFolder) lstrcpynA(folder, app->Preferences.DataFolder, kPathChars);
    else PrefsReadFolderSetting(27100, folder);
    SaveAttachment save = {record, link};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    // The dialog is modal to whatever asked for it (a Links dialog stays behind it).
    ofn.hwndOwner = owner;
    ofn.hInstance = (HINSTANCE)UtilGetResourceModule();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kPathChars;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = kPathChars;
    ofn.lpstrInitialDir = *folder ? folder : nullptr;
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_NOVALIDATE | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_LINK_SAVE_ATTACHMENT);
    ofn.lpfnHook = Hook;
    ofn.lCustData = (LPARAM)&save;
    DWORD failure = 0;
    if (UtilLateOpenFileName(&ofn, &failure)) return 1;
    if (failure) UtilRaiseError(53, "GetOpenFileNameA", (int)failure);
    return 0;
}
