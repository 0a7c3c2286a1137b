// Opening a book into the book window: the open book is asked to close, the store opens the
// file, each expected failure becomes its own message, earlier versions are offered for
// conversion, read-only books are announced, and the file is attached. A book that cannot be
// opened leaves a new untitled book in the window instead.
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_res.h"
#include "exchange/exchange.h"
#include "file_private.h"
#include "startup_trace.h"

const DWORD kFileAcceptedFormats[7] = {0x66099620, 0x66099622, 0x66099630, 0x66099640, 0x66099650, 0x66099660, 0};

namespace {

// The store errors an open attempt expects, trapped in this order.
const int kOpenErrors[] = {18, 54, 45, 44, 21, 99, 89, 118, 10};
// Conversions that each report success before the book opens; more is a loop.
const int kMaxConversions = 8;
const DWORD kFormatFamilyMask = 0xFFFFFFF0u;
const DWORD kCurrentFamily = 0x66099660u;

// What the loop does after a failed attempt.
enum OpenNext { OPEN_FAIL, OPEN_FALLBACK, OPEN_AGAIN, OPEN_DONE };

// The format tag an error 45 carries just behind its exception part.
DWORD CarriedFormatTag() {
    CTesException* error = UtilGetError();
    if (!error || error->m_code != 45) return 0;
    return *(const DWORD*)((const BYTE*)error + sizeof(CTesException));
}

void ReportWithDefaultContext(HWND window) {
    CTesException* error = UtilGetError();
    if (!error) return;
    UtilReportError(window, error, error->m_contextId == 0xffff ? IDS_CONTEXT_OPEN_DEFAULT : -1);
    UtilClearError();
}

// Turns a failed open attempt into its message, a conversion or a failure.
OpenNext ActOnOpenError(PumpMsg* msg, AppData* app, BackDirCache cache, VIRTUALFILE* name) {
    HWND window = msg->window;
    int code = UtilGetErrorCode();
    char path[MAX_PATH + 1] = "";
    auto osPath = [&]() -> bool { return FileGetOsPath(name, cache, path) != 0; };
    char storeName[261] = "";
    bool hasStoreName = GetVFComponent(name, VF_STORENAME, storeName, sizeof storeName) && storeName[0];
    auto converted = [&](int result) -> OpenNext {
        if (result == 1 || result == 3) {
            // The conversion leaves a work file beside the book; it may be gone already.
            UtilTrap notFound(18);
            FileName leftover;
            FileCopyName(&leftover.vf, name);
            ChangeVFComponent(&leftover.vf, VF_EXTENSION, "TS~");
            BackOsFileDelete(&leftover.vf, cache);
            UtilClearError();
            return result == 3 ? OPEN_DONE : OPEN_AGAIN;
        }
        return result == 4 ? OPEN_FALLBACK : OPEN_FAIL;
    };

    switch (code) {
    case 18:
        UtilClearError();
        if (!osPath()) return OPEN_FAIL;
        FileMessage(window, IDS_FILE_NOT_FOUND, MB_ICONEXCLAMATION, path);
        return OPEN_FALLBACK;
    case 21: {
        CTesException* error = UtilGetError();
        bool sharing = error && error->GetSystemError() == ERROR_SHARING_VIOLATION;
        if (!sharing) return OPEN_FAIL;
        UtilClearError();
        FileMessage(window, IDS_FILE_IN_USE, MB_ICONSTOP);
        return OPEN_FALLBACK;
    }
    case 44:
        UtilClearError();
        FileMessage(window, IDS_FILE_NO_ACCESS, MB_ICONSTOP);
        return OPEN_FALLBACK;
    case 10:
        // The user cancelled the book's password: nothing to tell.
        UtilClearError();
        return OPEN_FALLBACK;
    case 45: {
        DWORD tag = CarriedFormatTag();
        UtilClearError();
        if (!BackFileCanConvert(tag)) {
            if (!osPath()) return OPEN_FAIL;
            bool ours = tag >= 0x66099600u && tag <= 0x660996FFu;
            FileMessage(window, ours ? IDS_FILE_OTHER_VERSION : IDS_FILE_NOT_A_BOOK, MB_ICONSTOP, path);
            return OPEN_FALLBACK;
        }
        BOOL named = FALSE;
        if (IsNamedFile(name, &named) && named) {
            FileMessage(window, IDS_FILE_NEEDS_CONVERSION, 0, storeName);
            return OPEN_FALLBACK;
        }
        return converted(ConvOpenFile(window, app->StoreSession, cache, msg, name, tag, nullptr, 0, 0));
    }
    case 54:
        UtilClearError();
        if (!hasStoreName) return OPEN_FAIL;
        if (BackServiceAvailable(7))
            return converted(ConvOpenFile(window, app->StoreSession, cache, msg, name, kCurrentFamily, storeName, 1, 1));
        FileMessage(window, IDS_FILE_NEEDS_CONVERSION, 0, storeName);
        return OPEN_FALLBACK;
    case 89:
        UtilClearError();
        FileMessage(window, BackGetStoreMode() == 1 ? IDS_FILE_NO_ACCESS : IDS_FILE_IN_USE, MB_ICONSTOP);
        return OPEN_FALLBACK;
    case 118:
        UtilClearError();
        if (!osPath()) return OPEN_FAIL;
        FileMessage(window, IDS_FILE_CANNOT_CREATE, MB_ICONSTOP, path);
        return OPEN_FALLBACK;
    default:
        ReportWithDefaultContext(window);
        return OPEN_FALLBACK;
    }
}

FileUpgradeProc g_upgradeStep = nullptr;

// One open attempt under the traps of the expected errors; the file or 0. The request's text
// goes into the open's buffer, which the conversion steps are handed too.
BackFile TryOpen(HWND window, AppData* app, BackDirCache cache, VIRTUALFILE* name, const char* requestText,
                 char (&text)[32]) {
    if (requestText) lstrcpynA(text, requestText, sizeof text);
    BackFile file = 0;
    try {
        UtilTrap t18(18), t54(54), t45(45), t44(44), t21(21), t99(99), t89(89), t118(118), t10(10);
        file = BackFileOpenConvert(window, 0, name, kFileAcceptedFormats, app->StoreSession, cache, 5, 66, text);
    } catch (CTesException* error) {
        if (error->m_code == 13)
            UtilClearError();
        else
            ReportWithDefaultContext(window);
        file = 0;
    }
    return file == -1 ? 0 : file;
}

// An earlier version's book: ask, then convert it; false goes to the fallback.
OpenNext OfferUpgrade(HWND window, AppData* app, BackDirCache cache, FileOpenRequest* request, DWORD family,
                      char* text) {
    char title[261] = "";
    GetVFTitle(request->name, title, sizeof title, nullptr);
    int answer = FileMessage(window, IDS_FILE_UPGRADE_QUERY, MB_YESNO | MB_ICONQUESTION, title);
    BackFileClose(app->BookFile);
    app->BookFile = 0;
    if (answer != IDYES) return OPEN_FALLBACK;
    g_fileConvertColours = FALSE;
    if (family != 0x66099650u)
        g_fileConvertColours =
            FileMessage(window, IDS_FILE_UPGRADE_COLOURS, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    BOOL upgraded = FALSE;
    try {
        FileUpgradeProc upgrade = g_upgradeStep ? g_upgradeStep : ConvUpgradeFile;
        upgraded = upgrade(window, app->StoreSession, cache, &request->name, text);
    } catch (CTesException*) {
        upgraded = FALSE;
    }
    if (upgraded) return OPEN_AGAIN;
    if (UtilIsErrorPending()) UtilReportError(window, UtilGetError(), -1);
    UtilClearError();
    FileMessage(window, IDS_FILE_UPGRADE_FAILED, MB_ICONINFORMATION);
    return OPEN_FALLBACK;
}

// The window keeps a new untitled book when the one asked for cannot be had.
int Fallback(PumpMsg* msg, AppData* app, FileOpenRequest* request) {
    if (BackGetStoreMode() == 1 || app->CreatingNewFile) return PUMP_HANDLED;
    PumpMsg copy = *msg;
    copy.wParam = 1001;
    copy.lParam = (LPARAM)request->name;
    uintptr_t empty[PUMP_CALLER_WORDS] = {};
    return FileNewBook(&copy, empty) ? PUMP_HANDLED : PUMP_FAIL;
}

// A book made and still open: closed unless the open takes it.
struct MadeBook {
    BackFile file;
    ~MadeBook() {
        if (file) BackFileClose(file);
    }
    BackFile Take() {
        BackFile taken = file;
        file = 0;
        return taken;
    }
};

int OpenIntoBook(PumpMsg* msg, AppData* app, FileOpenRequest* request, MadeBook* made) {
    HWND window = msg->window;
    // Without a book to open, the one that is open must not be closed for nothing.
    if (!request || !request->name) return UtilRaiseError(1, "FileOpenIntoBook: no book named"), PUMP_FAIL;
    int closed = PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr);
    if (closed == PUMP_FAIL) return PUMP_FAIL;
    if (closed == PUMP_HANDLED) return PUMP_HANDLED;

    if (!FileEnsureSession(window, app)) return PUMP_FAIL;
    FileDirCache cache;
    cache.cache = BackDirCacheOpen(app->StoreSession);
    if (!cache.cache) return PUMP_FAIL;

    char text[32] = {};
    for (int conversions = 0;; ++conversions) {
        if (conversions > kMaxConversions)
            return UtilRaiseError(1, "The book was converted again and again without opening."), PUMP_FAIL;
        BackFile file = made->file ? made->Take() : TryOpen(window, app, cache.cache, request->name, request->text, text);
        AppTraceMark("open: store file opened");
        app->BookFile = file;
        if (!file) {
            OpenNext next = ActOnOpenError(msg, app, cache.cache, request->name);
            if (next == OPEN_AGAIN) continue;
            if (next == OPEN_DONE) return PUMP_CONTINUE;
            if (next == OPEN_FAIL) return PUMP_FAIL;
            return Fallback(msg, app, request);
        }

        if (BackGetStoreMode() == 2) {
            DWORD family = BackFileGetFormat(file) & kFormatFamilyMask;
            if (family != kCurrentFamily) {
                OpenNext next = OfferUpgrade(window, app, cache.cache, request, family, text);
                if (next == OPEN_AGAIN) continue;
                return Fallback(msg, app, request);
            }
        }

        int access = BackFileGetAccess(file);
        if (access == 0) return PUMP_FAIL;
        if (access <= 2) FileMessage(window, IDS_FILE_READ_ONLY, MB_ICONEXCLAMATION);

        bool attached = false;
        try {
            attached = BackFileAttachWindow(window, file) && FileAttachToBook(msg, (uintptr_t*)request);
        } catch (CTesException*) {
            attached = false;
        }
        if (!attached) {
            UtilClearError();
            FileMessage(window, IDS_FILE_ATTACH_FAILED, 0);
            // The attach's own undo may have closed the file already.
            if (app->BookFile == file) {
                BackFileClose(file);
                app->BookFile = 0;
            }
            return Fallback(msg, app, request);
        }
        AppTraceMark("open: book attached (sections, pages)");
        BackFileSetModified(file, 0);
        return PUMP_CONTINUE;
    }
}

} // namespace

BOOL g_fileConvertColours = FALSE;

void FileSetUpgradeStep(FileUpgradeProc proc) { g_upgradeStep = proc; }

int FileOpenIntoBook(PumpMsg* msg, uintptr_t* data) { return FileOpenMadeBook(msg, (FileOpenRequest*)data, 0); }

int FileOpenMadeBook(PumpMsg* msg, FileOpenRequest* request, BackFile madeFile) {
    MadeBook made{madeFile};
    if (!msg) return PUMP_FAIL;
    AppData* app = AppGetData(msg->window);
    if (!app) return UtilRaiseError(1, "FileOpenIntoBook: the window has no book data."), PUMP_FAIL;
    BackFile before = app->BookFile;
    FileBusy busy;
    int result;
    try {
        result = OpenIntoBook(msg, app, request, &made);
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    // A file a failed attempt still holds goes; the book that was open is never touched here.
    if (result == PUMP_FAIL && app->BookFile && app->BookFile != before && !app->SectionInstances &&
        !app->SectionsTable) {
        BackFileClose(app->BookFile);
        app->BookFile = 0;
    }
    // A pending name left naming the book that did not open would make the next Save write
    // the open book over it.
    if (result != PUMP_CONTINUE && request && request->name == &app->BookFileNameCopy) {
        if (app->BookFile && !app->UntitledFile)
            FileCopyName(&app->BookFileNameCopy, &app->BookFileName);
        else if (!app->BookFile)
            FileFreeName(&app->BookFileNameCopy);
    }
    if (result == PUMP_FAIL) UtilSetErrorContext(nullptr, IDS_CONTEXT_OPEN);
    return result;
}
