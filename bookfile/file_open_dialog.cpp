// File > Open: the system's Open dialog chooses a book into the window's pending name, and the
// open handler behind this one opens it. The dialog keeps the default extension to the chosen
// file type, so that "All files" takes a name as it is typed.
#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "file_private.h"
#include "util_late.h"

namespace {

const uintptr_t kFileDialogHelpTopic = 21;
const char kDefaultExtension[] = "TS6";

// The common dialog's filter.
std::string OpenFilter() {
    char text[512] = "";
    int length = LoadStringA(UtilGetResourceModule(), IDS_FILE_OPEN_FILTER, text, sizeof text - 1);
    return UtilFileDialogFilter(std::string(text, length > 0 ? (size_t)length : 0));
}

// The help answers of the book window for the time of the dialog.
struct HelpAnswers {
    HWND window;
    UINT messages[2];
    PumpHandler* nodes[2] = {};
    explicit HelpAnswers(HWND w) : window(w), messages{UtilGetHelpMessage(), RegisterWindowMessageA(HELPMSGSTRINGA)} {
        const uintptr_t help[PUMP_CALLER_WORDS] = {0, 0, 0, (uintptr_t)-1, kFileDialogHelpTopic};
        for (int i = 0; i < 2; ++i)
            nodes[i] = PumpAddEventEvent(window, messages[i], PUMP_FRONT, help, AppResourceQuery, nullptr);
    }
    ~HelpAnswers() {
        for (int i = 0; i < 2; ++i)
            if (nodes[i]) PumpRemoveEventEvent(window, messages[i], nodes[i]);
    }
};

UINT_PTR CALLBACK OpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG:
            if (HWND hidden = GetDlgItem(GetParent(dialog), 1024)) ShowWindow(hidden, SW_HIDE);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == 99) {
                UtilDialogHelp(dialog);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY: {
            auto* note = (OFNOTIFYA*)lParam;
            // The common dialog opens over the book, as the program's own dialogs do.
            if (note->hdr.code == CDN_INITDONE) UtilPlaceOverOwner(GetParent(dialog));
            if (note->hdr.code == CDN_FILEOK && note->lpOFN) {
                OPENFILENAMEA* ofn = note->lpOFN;
                if (FileDefaultExtension(ofn->lpstrFilter, (int)ofn->nFilterIndex).empty()) {
                    char spec[MAX_PATH + 1] = "";
                    SendMessageA(GetParent(dialog), CDM_GETSPEC, sizeof spec, (LPARAM)spec);
                    FileDropAddedExtension(ofn->lpstrFile, spec);
                }
                return FALSE;
            }
            if (note->hdr.code != CDN_TYPECHANGE || !note->lpOFN) return FALSE;
            // Kept for the dialog's life: the dialog may hold on to the text it is given.
            static char extension[MAX_PATH];
            lstrcpynA(extension,
                      FileDefaultExtension(note->lpOFN->lpstrFilter, (int)note->lpOFN->nFilterIndex).c_str(),
                      sizeof extension);
            SendMessageA(GetParent(dialog), CDM_SETDEFEXT, 0, (LPARAM)extension);
            return TRUE;
        }
        }
    } catch (CTesException* error) {
        UtilReportError(dialog, error, -1);
        UtilClearError();
    }
    return FALSE;
}

} // namespace

std::string FileDefaultExtension(const char* filter, int index) {
    if (!filter || index < 1) return kDefaultExtension;
    const char* p = filter;
    for (int n = 1; *p; ++n) {
        const char* pattern = p + strlen(p) + 1;
        if (!*pattern) break;
        if (n == index) {
            // "*.TS6" gives "TS6"; "*.*" gives none.
            std::string rest = strlen(pattern) > 2 ? std::string(pattern + 2) : std::string();
            if (size_t cut = rest.find(';'); cut != std::string::npos) rest.resize(cut);
            return rest == "*" ? std::string() : rest;
        }
        p = pattern + strlen(pattern) + 1;
    }
    return kDefaultExtension;
}

void FileDropAddedExtension(char* path, const char* typed) {
    if (!path || !typed) return;
    const char* typedName = typed;
    for (const char* p = typed; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') typedName = p + 1;
    if (!*typedName || strchr(typedName, '.')) return;
    char* name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    char* dot = strrchr(name, '.');
    // Only an extension the dialog put behind the typed name goes.
    if (dot && (size_t)(dot - name) == strlen(typedName) && _strnicmp(name, typedName, dot - name) == 0) *dot = 0;
}

int FileRunOpenDialog(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) return PUMP_FAIL;
    int answer = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0xffff, 0, nullptr, nullptr);
    if (answer != PUMP_CONTINUE) return answer;
    answer = PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSING, 0, 0, nullptr, nullptr);
    if (answer != PUMP_CONTINUE) return answer;

    std::string filter = OpenFilter();
    char path[MAX_PATH + 1] = "";
    char title[MAX_PATH + 1] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = MAX_PATH;
    ofn.lpstrInitialDir = g_fileDialogFolder[0] ? g_fileDialogFolder : nullptr;
    ofn.lpstrDefExt = kDefaultExtension;
    ofn.Flags = OFN_SHAREAWARE | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpfnHook = OpenHook;
    HelpAnswers help(window);
    if (!help.nodes[0] || !help.nodes[1]) return UtilRaiseError(1, "PumpAddEventEvent"), PUMP_FAIL;
    DWORD code = 0;
    if (!UtilLateOpenFileName(&ofn, &code)) {
        if (code == 0) return PUMP_HANDLED;
        UtilRaiseError(53, "GetOpenFileNameA", (unsigned)code);
        return PUMP_FAIL;
    }
    lstrcpynA(g_fileDialogFolder, path, sizeof g_fileDialogFolder);
    if (char* slash = strrchr(g_fileDialogFolder, '\\')) slash[1] = 0;
    // A store page writes its choice behind a leading zero byte.
    const char* chosen = path[0] ? path : path + 1;
    auto* pending = data && data[2] ? (VIRTUALFILE*)data[2] : &app->BookFileNameCopy;
    FileFreeName(pending);
    UtilTrap badName(90);
    if (!PlatformFileToVF(pending, nullptr, chosen)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int FileOpenCommand(PumpMsg* msg, uintptr_t* data) { return FileRunOpenDialog(msg, data); }
