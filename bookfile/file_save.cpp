// Save and Save As: Save flushes the open book; Save As has the store write the book to the
// chosen file, then reopens it from there at the section and page that were on show. The
// Save As dialog also edits the store's summary texts, which travel with the saved copy.
#include <windows.h>
#include <commdlg.h>
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "book/book_handlers.h"
#include "entry_lists.h"
#include "file_private.h"
#include "util_late.h"

// Two handlers share one FileSaveRecord. FileSaveAsDialog loads the book's summary into the record
// and puts the chosen name in the window's BookFileNameCopy; FileSaveCommand reads both and either
// flushes in place or writes a copy and reopens it. Each wraps its worker, RunSaveAsDialog or
// SaveBook, and turns a thrown CTesException into PUMP_FAIL. The folder declared here is shared
// with the Open dialog, so both start where the last file was chosen.
char g_fileDialogFolder[MAX_PATH + 1];

namespace {

const UINT kMsgBeforeSave = 5411;
const int kTurnSectionPage = 0x6208;
const UINT kCoverNameField = 19;
const UINT kFileTypeList = 1136; // the system dialog's file-type list
const uintptr_t kFileDialogHelpTopic = 21;
// The two keys hold a path differently: UrlFiles has it as the value's name, Urls as the value's
// data. FileRenameWebFileKeys therefore needs a separate method for each.
const char kUrlFilesKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\UrlFiles";
const char kUrlsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";

// One running Save As dialog, found by its window.
struct SaveAsInstance {
    SaveAsInstance* prev;
    SaveAsInstance* next;
    HWND window;
    OPENFILENAMEA* dialog;
    FileSaveRecord* record;
};
// The hook is a plain callback without state of its own, so it finds its record through this list:
// WM_INITDIALOG adds the node under the dialog's handle and WM_DESTROY takes it out.
SaveAsInstance* g_saveAsDialogs;

// May what the book shows be left: 1 yes, 2 no (the command ends), 0 failure.
int MayLeave(HWND window) {
    // Callers return any answer other than PUMP_CONTINUE unchanged as the answer of the whole
    // command.
    return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0xffff, 0, nullptr, nullptr);
}

// The details come right after the file-type list, which a book cannot change; the tab
// order runs among siblings, so the control joins the system dialog's controls. Only once
// the system dialog has arranged our controls (CDN_INITDONE) does the control's place on
// screen say where it belongs among its new siblings.
void PlaceDetails(HWND dialog) {
    // With OFN_EXPLORER the hook receives the child dialog made from our template; the standard
    // controls belong to its parent.
    HWND system = GetParent(dialog);
    HWND types = GetDlgItem(system, kFileTypeList);
    HWND details = GetDlgItem(dialog, IDC_SAVE_AS_DETAILS);
    if (types && details) {
        RECT place;
        // The place must be read before SetParent, which would shift the control with its new
        // parent. GetWindowRect gives screen coordinates, while a child is placed in its parent's
        // client coordinates: with the client origin at (100,80), a control at (130,400) maps to
        // (30,320).
        GetWindowRect(details, &place);
        MapWindowPoints(nullptr, system, (POINT*)&place, 2);
        SetParent(details, system);
        // Inserting after the type list sets the sibling order that the Tab key follows.
        // SWP_NOSIZE makes the two zero sizes ignored.
        SetWindowPos(details, types, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (types) EnableWindow(types, FALSE);
}

// Exceptions are reported and cleared inside the hook, because they must not unwind through the
// system dialog's own frames that called it.
UINT_PTR CALLBACK SaveAsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG: {
            auto* ofn = (OPENFILENAMEA*)lParam;
            auto* node = (SaveAsInstance*)EntryListAdd(&g_saveAsDialogs, sizeof(SaveAsInstance), (uintptr_t)dialog);
            // Without a node the dialog still runs, but its commands are ignored here and each
            // WM_NOTIFY raises the error below.
            if (!node) return FALSE;
            node->dialog = ofn;
            node->record = (FileSaveRecord*)ofn->lCustData;
            // FALSE leaves the focus where the system dialog puts it, in the file name: TRUE
            // would hand it to our controls, and typing would go elsewhere.
            return FALSE;
        }
        case WM_COMMAND: {
            auto* node = (SaveAsInstance*)EntryListFind(g_saveAsDialogs, (uintptr_t)dialog);
            if (!node) return FALSE;
            if (LOWORD(wParam) == IDC_SAVE_AS_SUMMARY) {
                FileSaveRecord* r = node->record;
                // The texts are edited in the record's buffers; SaveBook later passes those same
                // buffers to BackFileSetSummaryInfo.
                BackFileEditSummaryInfo(dialog, r->windowData ? r->windowData->BookFile : 0, r->summary1, r->summary2,
                                        r->summary3, &r->summaryWord);
                return TRUE;
            }
            if (LOWORD(wParam) == 99) {
                UtilDialogHelp(dialog);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY:
            if (EntryListFind(g_saveAsDialogs, (uintptr_t)dialog)) {
                if (((NMHDR*)lParam)->code == CDN_INITDONE) {
                    PlaceDetails(dialog);
                    // Over the book, as the program's own dialogs open.
                    UtilPlaceOverOwner(GetParent(dialog));
                }
                return TRUE;
            }
            UtilRaiseError(1, "the Save As dialog has no instance");
            return FALSE;
        case WM_DESTROY:
            // A node must not outlive its window, since Windows can give the same handle value to
            // a later dialog.
            if (void* node = EntryListFind(g_saveAsDialogs, (uintptr_t)dialog)) EntryListRemove(&g_saveAsDialogs, node);
            return FALSE;
        }
    } catch (CTesException* error) {
        UtilReportError(dialog, error, -1);
        UtilClearError();
    }
    return FALSE;
}

// The common dialog's filter.
std::string SaveFilter() {
    char text[512] = "";
    // Building the string from the counted length keeps any zero bytes inside the resource text; a
    // failed load returns 0 and gives an empty string.
    int length = LoadStringA(UtilGetResourceModule(), IDS_FILE_SAVE_FILTER, text, sizeof text - 1);
    return UtilFileDialogFilter(std::string(text, length > 0 ? (size_t)length : 0));
}

// Proposes the book's own file name, such as "Trip" and "TS6" giving "Trip.TS6". The name stays
// empty for an untitled book or when the pending target is already a named file. The buffer must
// hold at least MAX_PATH characters.
void InitialName(AppData* app, const VIRTUALFILE* target, char* name) {
    name[0] = 0;
    if (app->UntitledFile) return;
    BOOL named = FALSE;
    if (target && target->block && IsNamedFile(target, &named) && named) return;
    char base[MAX_PATH] = "", extension[MAX_PATH] = "";
    if (!GetVFComponent(&app->BookFileName, VF_BASENAME, base, sizeof base) || !base[0])
        UtilRaiseError(86, "");
    GetVFComponent(&app->BookFileName, VF_EXTENSION, extension, sizeof extension);
    lstrcpynA(name, base, MAX_PATH);
    // The 2 counts the dot and the closing zero. With MAX_PATH at 260, a base of 255 characters
    // and an extension of 3 just fit; at 256 the extension is left off.
    if (extension[0] && strlen(name) + strlen(extension) + 2 <= MAX_PATH) {
        strcat(name, ".");
        strcat(name, extension);
    }
}

// Answers PUMP_CONTINUE with the choice in BookFileNameCopy, PUMP_HANDLED when the user cancels,
// and PUMP_FAIL on an error.
int RunSaveAsDialog(PumpMsg* msg, FileSaveRecord* record) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile) return UtilRaiseError(1, "FileSaveAsDialog"), PUMP_FAIL;
    int leave = MayLeave(window);
    if (leave != PUMP_CONTINUE) return leave;

    record->windowData = app;
    record->saveFlag = LOWORD(msg->wParam) == 1004;
    record->target = &app->BookFileNameCopy;
    // The record is filled even if the user never opens the summary editor, because SaveBook
    // writes its texts to the book on a Save As; unfilled ones would replace the book's summary.
    if (!BackFileGetSummaryInfo(app->BookFile, record->summary1, record->summary2, record->summary3,
                                &record->summaryWord))
        return PUMP_FAIL;

    // The dialog structure points into this string and into path, so both must live until the
    // dialog returns.
    std::string filter = SaveFilter();
    char path[MAX_PATH + 1] = "";
    InitialName(app, record->target, path);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.hInstance = UtilGetResourceModule();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = g_fileDialogFolder[0] ? g_fileDialogFolder : nullptr;
    ofn.lpstrDefExt = "TS6";
    ofn.Flags = OFN_SHAREAWARE | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER |
                OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.lpfnHook = SaveAsHook;
    ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_FILE_SAVE_AS_EXTRA);
    ofn.lCustData = (LPARAM)record;
    // Help asked for while the dialog runs is the file dialogs' topic, not the section's.
    const uintptr_t help[PUMP_CALLER_WORDS] = {0, 0, 0, (uintptr_t)-1, kFileDialogHelpTopic};
    // The destructor takes the help handler out on every return below, cancel and failure
    // included.
    struct HelpAnswer {
        HWND window;
        UINT message;
        PumpHandler* node;
        ~HelpAnswer() {
            if (node) PumpRemoveEventEvent(window, message, node);
        }
    } answer{window, UtilGetHelpMessage(),
             PumpAddEventEvent(window, UtilGetHelpMessage(), PUMP_FRONT, help, AppResourceQuery, nullptr)};
    if (!answer.node) return UtilRaiseError(1, "PumpAddEventEvent"), PUMP_FAIL;
    UTIL_LATE(GetSaveFileNameA, "comdlg32.dll");
    UTIL_LATE(CommDlgExtendedError, "comdlg32.dll");
    if (!Late_GetSaveFileNameA || !Late_CommDlgExtendedError) return UtilRaiseError(38, "comdlg32.dll", 0), PUMP_FAIL;
    if (!Late_GetSaveFileNameA(&ofn)) {
        // Zero means that the user cancelled, which is no error; other codes are failures of the
        // dialog itself.
        DWORD code = Late_CommDlgExtendedError();
        if (code == 0) return PUMP_HANDLED;
        UtilRaiseError(53, "GetSaveFileNameA", (unsigned)code);
        return PUMP_FAIL;
    }
    lstrcpynA(g_fileDialogFolder, path, sizeof g_fileDialogFolder);
    // Cuts behind the last backslash: "C:\Books\Trip.TS6" leaves "C:\Books\". Keeping the
    // backslash lets "C:\" remain a root folder.
    if (char* slash = strrchr(g_fileDialogFolder, '\\')) slash[1] = 0;
    // The old pending name is freed only now, so a cancelled dialog leaves it as it was.
    FileFreeName(&app->BookFileNameCopy);
    if (!PlatformFileToVF(&app->BookFileNameCopy, nullptr, path)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

// Closes the book without a question and opens the target; the open handler's answer.
int Reopen(HWND window, VIRTUALFILE* target, const char* text) {
    // Only PUMP_FAIL stops the reopening; any other answer goes on to the open.
    if (PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
    FileOpenRequest request = {};
    request.name = target;
    request.text = text;
    // A fresh message carries just the window, so the open handler does not see the save command's
    // wParam.
    PumpMsg open = {};
    open.window = window;
    return FileOpenIntoBook(&open, (uintptr_t*)&request);
}

// The book's summary, kept and put back however the scope ends.
struct KeptSummary {
    BackFile file;
    char t1[32] = "", t2[33] = "", t3[35] = "";
    DWORD word = 0;
    bool kept = false;
    // If the read fails, kept stays false and the destructor does not overwrite the book's summary
    // with empty texts.
    explicit KeptSummary(BackFile f) : file(f) { kept = BackFileGetSummaryInfo(f, t1, t2, t3, &word) != FALSE; }
    ~KeptSummary() {
        if (kept) BackFileSetSummaryInfo(file, t1, t2, t3, word);
    }
};

// Takes one of three ways: Save to the same file flushes; Save As to the same file stores the
// summary, flushes and reopens; another target gets a copy, which is then opened in the window.
int SaveBook(PumpMsg* msg, FileSaveRecord* record) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile) return UtilRaiseError(1, "FileSaveCommand"), PUMP_FAIL;
    int leave = MayLeave(window);
    if (leave != PUMP_CONTINUE) return leave;
    FileBusy busy;
    // The cover name may so far exist only in the edit field, so it goes into its record before
    // the flush or copy.
    if (!FileStoreCoverName(window)) return PUMP_FAIL;

    bool saveAs = LOWORD(msg->wParam) == 1005;
    VIRTUALFILE* target = &app->BookFileNameCopy;
    // A pending name without a block means that no other file was chosen, so the book is saved in
    // place.
    bool same = !target->block || target == &app->BookFileName;
    if (!same) {
        FileDirCache cache;
        cache.cache = app->StoreSession ? BackDirCacheOpen(app->StoreSession) : nullptr;
        same = VFCompare(target, &app->BookFileName, cache.cache) == 0;
    }
    // The untitled state and both paths are taken now because the reopening below replaces the
    // window's book; they are needed after it for the registry update.
    bool untitled = app->UntitledFile != FALSE;
    char oldPath[MAX_PATH + 1] = "", newPath[MAX_PATH + 1] = "";
    if (!same && untitled) {
        FileGetOsPath(&app->BookFileName, nullptr, oldPath);
        FileGetOsPath(target, nullptr, newPath);
    }
    if (PumpRaiseEventEvent(window, kMsgBeforeSave, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;

    if (same) {
        if (!saveAs) {
            if (!BackFileFlush(app->BookFile)) return PUMP_FAIL;
        } else {
            if (!BackFileSetSummaryInfo(app->BookFile, record->summary1, record->summary2, record->summary3,
                                        record->summaryWord) ||
                !BackFileFlush(app->BookFile))
                return PUMP_FAIL;
            int opened = Reopen(window, target, record->summary1);
            if (opened == PUMP_HANDLED) return PUMP_HANDLED;
            if (opened == PUMP_FAIL) return PUMP_FAIL;
        }
    } else {
        {
            // The record's summary is meant for the copy, so the open book gets its own back when
            // this block ends. The block must close before Reopen, while the file handle is still
            // open.
            KeptSummary kept(app->BookFile);
            if (!kept.kept) return PUMP_FAIL;
            if (!BackFileSetSummaryInfo(app->BookFile, record->summary1, record->summary2, record->summary3,
                                        record->summaryWord) ||
                !BackFileSaveAs(window, app->BookFile, target))
                return PUMP_FAIL;
        }
        // The section on show: the left one when there is one, else the right one.
        SectionInstance* shown = app->LeftSection ? app->LeftSection : app->RightSection;
        int page = app->LeftSection ? app->LeftPage : app->RightPage;
        int side = app->LeftSection ? 0 : 1;
        // The id is copied because reopening replaces the section instances. Afterwards shown is
        // only tested for null and must not be followed.
        BYTE id[16] = {};
        if (shown) memcpy(id, shown->storedId, sizeof id);

        int opened = Reopen(window, target, record->summary1);
        if (opened == PUMP_HANDLED) return PUMP_HANDLED;
        if (opened == PUMP_FAIL) return PUMP_FAIL;
        if (shown) {
            // Looks for the same section among the reopened book's instances by its stored id.
            // Without a match, the book stays where it opened.
            for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
                if (BackIdCompare(walk->storedId, id) != 0) continue;
                // The copy is saved and open whatever the turn does: a refused turn leaves
                // the book where it opened instead of calling the save a failure.
                try {
                    BookTurnTo(window, kTurnSectionPage, walk, page, side);
                } catch (CTesException*) {
                    UtilClearError();
                }
                break;
            }
        }
        if (!BackFileFlush(app->BookFile)) return PUMP_FAIL;
    }
    // After a reopening, app->BookFile is the newly opened book, so it must be read afresh here
    // and not kept from before.
    BackFileMarkSaved(app->BookFile);
    if (!same && untitled && oldPath[0] && newPath[0]) FileRenameWebFileKeys(oldPath, newPath);
    BackFileSetModified(app->BookFile, 0);
    return PUMP_CONTINUE;
}

} // namespace

int FileSaveAsDialog(PumpMsg* msg, uintptr_t* data) {
    auto* record = data ? (FileSaveRecord*)data[2] : nullptr;
    if (!msg || !record) return UtilRaiseError(1, "FileSaveAsDialog"), PUMP_FAIL;
    try {
        return RunSaveAsDialog(msg, record);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int FileSaveCommand(PumpMsg* msg, uintptr_t* data) {
    auto* record = data ? (FileSaveRecord*)data[2] : nullptr;
    if (!msg || !record) return UtilRaiseError(1, "FileSaveCommand"), PUMP_FAIL;
    int result;
    try {
        result = SaveBook(msg, record);
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    // Returned and thrown failures both arrive here, so each gets the save context; a cancel or a
    // success does not.
    if (result == PUMP_FAIL) UtilSetErrorContext(nullptr, IDS_CONTEXT_SAVE);
    return result;
}

// Answers TRUE when there is nothing to store: no front cover on the right, no record behind it,
// or no edit field. FALSE makes SaveBook stop before anything is saved.
BOOL FileStoreCoverName(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    SectionInstance* right = app->RightSection;
    if (!right || right->type != SECTION_TYPE_FRONT_COVER || !right->sectionRecord) return TRUE;
    HWND field = GetDlgItem(window, 1);
    if (!field) return TRUE;
    int length = GetWindowTextLengthA(field);
    // The extra character is for the closing zero, which the size given to GetWindowTextA
    // includes: a text of 4 needs 5.
    std::string text((size_t)length + 1, '\0');
    GetWindowTextA(field, &text[0], length + 1);
    BackRecord row = right->sectionRecord;
    if (!BackRecLock(row)) return FALSE;
    bool written = BackFieldSet(row, kCoverNameField, text.c_str(), -1) && BackRecWrite(row, 1);
    // The lock is released here only after a failed set or write; on success BackRecWrite is the
    // last call on the row.
    if (!written) BackRecUnlock(row);
    return written;
}

void FileRenameWebFileKeys(const char* oldPath, const char* newPath) {
    if (!oldPath || !newPath) return;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUrlFilesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        // Only the value's presence is tested, so no buffers are passed. An old path that is not
        // listed adds no entry for the new one.
        if (RegQueryValueExA(key, oldPath, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            RegDeleteValueA(key, oldPath);
            // The data is an empty string, whose single byte is its closing zero.
            RegSetValueExA(key, newPath, 0, REG_EXPAND_SZ, (const BYTE*)"", 1);
        }
        RegCloseKey(key);
    }
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        char name[1024];
        BYTE value[MAX_PATH * 2];
        // RegEnumValueA overwrites both sizes, so they are set anew on each pass. One byte of
        // value is held back for the zero added below, since registry strings may be stored
        // without one.
        DWORD nameSize = sizeof name, valueSize = sizeof value - 1, type = 0;
        LONG status = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, value, &valueSize);
        // A value too large for the buffers is passed over, and the loop goes on to the next
        // index.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        value[valueSize] = 0;
        // The match is exact, including case. Rewriting the data under an existing name adds and
        // removes no values, so the running index stays usable.
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && strcmp((const char*)value, oldPath) == 0)
            RegSetValueExA(key, name, 0, REG_EXPAND_SZ, (const BYTE*)newPath, (DWORD)strlen(newPath) + 1);
    }
    RegCloseKey(key);
}
