// Making a new book: a copy of the template book that fits the user's language when one
// ships beside the program, else an empty book of the current format that every subsystem
// fills with its default records and sections. Untitled books live in a temporary file.
#include <string.h>

#include <string>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "file_private.h"
#include "section_list_internal.h"
#include "render/settings.h"
#include "section_list.h"
#include "settings_hooks.h"
#include "show_thru.h"
#include "startup_trace.h"

namespace {

#define KEY_INTERNATIONAL "Software\\Kelva\\Tessarine\\99.1\\International"
const UINT kNewBookCommand = 1001;
const UINT kNewBookCommand2 = 1003;
const uintptr_t kUntitledRequest = 1022;
const int kOpenRead = 64;
const int kOpenReadWrite = 66;

struct LocaleFacts {
    char country[8] = "";
    char codePage[8] = "";
    char englishName[64] = "";
    char abbreviation[8] = "";
};

LocaleFacts ReadLocale() {
    LocaleFacts facts;
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, facts.country, sizeof facts.country);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, facts.codePage, sizeof facts.codePage);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, facts.englishName, sizeof facts.englishName);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, facts.abbreviation, sizeof facts.abbreviation);
    return facts;
}

std::string OwnLanguage() {
    char text[32] = "";
    LoadStringA(UtilGetResourceModule(), IDS_FILE_OWN_LANGUAGE, text, sizeof text);
    return text;
}

std::string ProgramFolder() {
    char folder[MAX_PATH + 1] = "";
    AppGetProgramFolder(folder, MAX_PATH);
    return folder;
}

std::string TemplatePath(const std::string& base) { return ProgramFolder() + "\\" + base + ".TS6"; }

std::string LocaleName(const LocaleFacts& facts) { return std::string(facts.abbreviation) + facts.country; }

// Whether the locale's template is the one to copy, asking the user when the region changed.
bool ChooseLocaleTemplate(HWND window, const LocaleFacts& facts) {
    char prompt[8] = "";
    AppReadSettingString(KEY_INTERNATIONAL, "PromptForLanguage", "1", prompt, sizeof prompt, 1);
    if (strcmp(prompt, "1") != 0) {
        char language[17] = "";
        char region[17] = "";
        AppReadSettingString(KEY_INTERNATIONAL, "CurrentLanguage", "", language, sizeof language, 1);
        AppReadSettingString(KEY_INTERNATIONAL, "CurrentRegion", "", region, sizeof region, 1);
        if (!language[0]) return false;
        std::string here = std::string(facts.abbreviation) + "|" + facts.country;
        if (here == region) return lstrcmpiA(language, OwnLanguage().c_str()) != 0;
    }
    return PrefsAskTemplateLanguage(window) == 2;
}

bool HoldsData(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA facts;
    return GetFileAttributesExA(path, GetFileExInfoStandard, &facts) && (facts.nFileSizeLow || facts.nFileSizeHigh);
}

// The new file's bytes from the template, by handles the store opened.
BOOL CopyTemplate(HANDLE target, const char* targetName, HANDLE source, const char* sourceName) {
    return UtilCopyFileData(target, targetName, source, sourceName, -1);
}

// Creates the book from scratch and fills it through the new-file message; the book stays open
// for the open that follows, which would otherwise open it again at once.
BackFile CreateFromScratch(PumpMsg* msg, AppData* app, const VIRTUALFILE* name, BackDirCache cache,
                           const char* dataFolder, const char* pathText) {
    HWND window = msg->window;
    if (!BackFileCreate(window, name, BACK_FORMAT_CURRENT, 0, app->StoreSession, cache, 1))
        throw UtilGetError();
    AppTraceMark("new book: store file created");
    BackFile file = BackFileOpenTagged(window, 0, name, kFileAcceptedFormats, app->StoreSession, cache, 5, kOpenReadWrite);
    if (!file || file == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "BackFileOpenTagged");
        throw UtilGetError();
    }
    struct Closer {
        BackFile file;
        ~Closer() {
            if (file) BackFileClose(file);
        }
    } closer{file};

    SectBracket write(SectBracket::FILE_WRITE, file);
    if (!write.Open()) throw UtilGetError();
    if (!FileCreateSettingsRecord(window, file, FILE_SETTINGS_BOOK) ||
        !FileCreateSettingsRecord(window, file, FILE_SETTINGS_REPEAT) ||
        !FileCreateSettingsRecord(window, file, FILE_SETTINGS_SHOWTHRU)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "a settings record of the new book");
        throw UtilGetError();
    }
    BackTable sections = SectCreateSectionsRecord(file);
    if (!sections) {
        if (!UtilIsErrorPending()) UtilRaiseError(86, "");
        throw UtilGetError();
    }
    FileNewFileRecord record = {};
    record.file = file;
    record.sectionsTable = sections;
    record.sequence = 1;
    record.dataFolder = dataFolder;
    record.name = name;
    record.path = pathText;
    record.cache = cache;
    int filled = PumpRaiseEventEvent(window, PUMP_MSG_NEW_FILE, 0, (LPARAM)&record, nullptr, nullptr);
    AppTraceMark("new book: sections filled");
    BackTableClose(sections, 0);
    if (filled == PUMP_FAIL) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "filling the new book");
        throw UtilGetError();
    }
    if (!write.End(TRUE)) throw UtilGetError();
    if (app->UntitledFile || msg->wParam == kNewBookCommand || msg->wParam == kNewBookCommand2)
        BackFileSetFlag(file, 0);
    BackFileFlush(file);
    AppTraceMark("new book: written to disk");
    app->MadeFromTemplate = FALSE;
    closer.file = 0;
    return file;
}

// A book made from scratch in another language than the program's becomes that locale's template.
// The book is closed first (made is cleared), so that all of it is in the file that is copied.
void WriteLocaleTemplate(const VIRTUALFILE* name, BackDirCache cache, BackFile* made) {
    char language[17] = "";
    AppReadSettingString(KEY_INTERNATIONAL, "CurrentLanguage", "", language, sizeof language, 1);
    if (!language[0] || lstrcmpiA(language, OwnLanguage().c_str()) == 0) return;
    std::string path = TemplatePath(LocaleName(ReadLocale()));
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    if (*made) BackFileClose(*made);
    *made = 0;
    UtilTrap notFound(18), badName(90);
    FileName target;
    if (!PlatformFileToVF(&target.vf, nullptr, path.c_str()) || !BackOsFileCreate(&target.vf, nullptr))
        throw UtilGetError();
    HANDLE out = BackOsFileOpen(&target.vf, nullptr, kOpenReadWrite);
    HANDLE in = BackOsFileOpen(name, cache, kOpenRead);
    char from[MAX_PATH + 1] = "";
    FileGetOsPath(name, cache, from);
    BOOL copied = out != INVALID_HANDLE_VALUE && in != INVALID_HANDLE_VALUE &&
                  CopyTemplate(out, path.c_str(), in, from);
    if (out != INVALID_HANDLE_VALUE) BackOsFileClose(out);
    if (in != INVALID_HANDLE_VALUE) BackOsFileClose(in);
    if (!copied) {
        if (!UtilIsErrorPending()) UtilRaiseError(90, path.c_str());
        throw UtilGetError();
    }
}

// Deletes a new book that failed on its way; one already gone is no error. A pending error
// of the failure itself stays the one reported.
void DropMadeFile(HWND window, const VIRTUALFILE* name) {
    UtilTrap gone(18);
    BackFileDelete(window, nullptr, name);
    if (UtilGetErrorCode() == 18) UtilClearError();
}

int MakeNewBook(PumpMsg* msg, AppData* app, FileOpenRequest* request, FileName* made) {
    HWND window = msg->window;
    int closed = PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr);
    if (closed == PUMP_FAIL) return PUMP_FAIL;
    if (closed == PUMP_HANDLED) return PUMP_HANDLED;

    if (!FileEnsureSession(window, app)) return PUMP_FAIL;
    FileDirCache cache;
    cache.cache = BackDirCacheOpen(app->StoreSession);
    if (!cache.cache) return PUMP_FAIL;

    bool untitled = msg->wParam == kNewBookCommand || msg->wParam == kNewBookCommand2 ||
                    (request && request->untitled == kUntitledRequest);
    char pathText[MAX_PATH + 1] = "";
    if (untitled) {
        char folder[MAX_PATH + 1] = "";
        GetTempPathA(sizeof folder, folder);
        if (!GetTempFileNameA(folder, "TS", 0, pathText)) return UtilRaiseError(118, "GetTempFileNameA"), PUMP_FAIL;
        if (!PlatformFileToVF(&made->vf, nullptr, pathText)) {
            DeleteFileA(pathText);
            return PUMP_FAIL;
        }
    } else {
        auto* given = (const VIRTUALFILE*)msg->lParam;
        if (!given) return UtilRaiseError(1, "FileNewBook: no name for the new book"), PUMP_FAIL;
        FileCopyName(&made->vf, given);
        GetVFTitle(&made->vf, pathText, sizeof pathText, nullptr);
    }

    bool keepOnFailure = BackGetStoreMode() == 1;
    bool fileExists = untitled;
    // The book made from scratch, still open; closed before anything deletes its file.
    BackFile madeFile = 0;
    auto dropMade = [&]() {
        if (madeFile) BackFileClose(madeFile);
        madeFile = 0;
        if (fileExists && !keepOnFailure) DropMadeFile(window, &made->vf);
    };
    try {
        if (!BackFilePrepareNew(window, &made->vf, app->StoreSession, cache.cache)) throw UtilGetError();
        AppTraceMark("new book: prepared");
        int copied = FileCopyNewBookTemplate(window, &made->vf);
        AppTraceMark("new book: template looked for");
        if (copied == 0) throw UtilGetError();
        fileExists = true;
        if (copied == 2) {
            // Only a book made from scratch is told the data folder; finding it loads the
            // shell's library, which a copy of the template never needs.
            char dataFolder[81] = "";
            BackDataDirGet(cache.cache, dataFolder, sizeof dataFolder);
            app->UntitledFile = untitled;
            madeFile = CreateFromScratch(msg, app, &made->vf, cache.cache, dataFolder, pathText);
        } else {
            app->MadeFromTemplate = TRUE;
        }
        if (copied == 2) WriteLocaleTemplate(&made->vf, cache.cache, &madeFile);
        AppTraceMark("new book: made");
    } catch (CTesException*) {
        dropMade();
        return PUMP_FAIL;
    }
    cache.Close();

    // The open handler attaches the book; the request names it from here on.
    FileOpenRequest opened = {};
    opened.name = &made->vf;
    opened.untitled = untitled ? 1 : 0;
    if (request) {
        request->name = &made->vf;
        request->untitled = opened.untitled;
    }
    int result = FileOpenMadeBook(msg, &opened, madeFile);
    if (result == PUMP_FAIL || !app->BookFile) {
        // Not opened (a failure, or a fallback the new book in progress forbids): nothing
        // will ever name the new file again.
        if (!keepOnFailure) DropMadeFile(window, &made->vf);
        return result;
    }
    // The defaults, the book's time and the first save are written with the log's syncs put
    // off: the save's checkpoint syncs the log once before it copies it into the book, instead
    // of each commit syncing it. A sync that fails is tried again as the bulk ends, and fails
    // the book.
    BackFileSetBulkWrite(app->BookFile, 1);
    BOOL updated = FALSE;
    try {
        ShowThruWriteDefaults(window);
        TesDateTime now = {};
        UtilGetNow(&now);
        BackFileSetTime(app->BookFile, 1, &now);
        updated = BackFileUpdate(app->BookFile);
        if (updated) BackFileFlush(app->BookFile);
    } catch (CTesException* failure) {
        FileEndBulkThenRethrow(app->BookFile, failure);
    }
    if (!BackFileSetBulkWrite(app->BookFile, 0) || !updated) return PUMP_FAIL;
    BackFileSetModified(app->BookFile, 0);
    AppTraceMark("new book: defaults written");
    return PUMP_CONTINUE;
}

} // namespace

int FileNewBook(PumpMsg* msg, uintptr_t* data) {
    if (!msg) return PUMP_FAIL;
    AppData* app = AppGetData(msg->window);
    if (!app) return UtilRaiseError(1, "FileNewBook: the window has no book data."), PUMP_FAIL;
    auto* request = (FileOpenRequest*)data;
    FileBusy busy;
    app->CreatingNewFile = TRUE;
    // The name lives on in the window's file name once the book is attached.
    FileName made;
    int result;
    try {
        result = MakeNewBook(msg, app, request, &made);
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    if (request && request->name == &made.vf) request->name = &app->BookFileName;
    app->CreatingNewFile = FALSE;
    if (result == PUMP_FAIL) UtilSetErrorContext(nullptr, IDS_CONTEXT_NEW_BOOK);
    return result;
}

int FileCopyNewBookTemplate(HWND window, const VIRTUALFILE* name) {
    char code[8] = "";
    if (!UtilGetLanguageCode(code) || !code[0]) return 0;
    LocaleFacts facts = ReadLocale();

    std::string base = std::string("DEFLT") + code;
    bool plain = lstrcmpiA(code, "EN") != 0 || strcmp(facts.codePage, "1252") != 0 ||
                 strstr(facts.englishName, "English") != nullptr;
    if (!plain && ChooseLocaleTemplate(window, facts)) base = LocaleName(facts);
    std::string path = TemplatePath(base);
    char chosen[MAX_PATH + 1] = "";
    AppReadSettingString(APP_KEY_SETTINGS, "DefaultNewFile", "", chosen, sizeof chosen, 1);
    if (chosen[0]) path = chosen;

    try {
        FileName source;
        HANDLE in = INVALID_HANDLE_VALUE;
        {
            UtilTrap notFound(18), badName(90);
            if (PlatformFileToVF(&source.vf, nullptr, path.c_str())) in = BackOsFileOpen(&source.vf, nullptr, kOpenRead);
            if (in == INVALID_HANDLE_VALUE || !in) {
                UtilClearError();
                return 2;
            }
        }
        struct Closer {
            HANDLE h;
            ~Closer() { BackOsFileClose(h); }
        } inCloser{in};
        char target[MAX_PATH + 1] = "";
        FileGetOsPath(name, nullptr, target);
        // A new book is never copied over a file that holds something, as the store never
        // makes one there either; an empty file is the temporary name reserved for it.
        if (HoldsData(target)) {
            UtilTrap taken(87);
            UtilRaiseError(87, target);
            return 0;
        }
        if (!BackOsFileCreate(name, nullptr)) return 0;
        HANDLE out = BackOsFileOpen(name, nullptr, kOpenReadWrite);
        BOOL copied = out != INVALID_HANDLE_VALUE && out && CopyTemplate(out, target, in, path.c_str());
        if (out != INVALID_HANDLE_VALUE && out) BackOsFileClose(out);
        if (!copied) {
            UtilTrap gone(18);
            BackOsFileDelete(name, nullptr);
            return 0;
        }
        return 1;
    } catch (CTesException*) {
        UtilClearError();
        return 2;
    }
}
