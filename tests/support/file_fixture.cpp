// The file window of the book file tests and the books they open.
#include "file_fixture.h"

#include <map>

#include "sqlite3.h"

#include "bookfile/filters.h"
#include "bookfile/list_views.h"
#include "bookfile/show_thru.h"

#include "app/app_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/section_list.h"
#include "bookfile/user_setup.h"
#include "entry/entry_handlers.h"
#include "exchange/schema/include/schema.h"
#include "render/settings.h"

namespace {

// Gives tests a window wired with the program's book handlers, and books to open in it. The
// TesFileWindow constructor starts the store and registers the table below; new and close then go
// through raised messages, while the open methods call FileOpenIntoBook directly. TesMakeNamedBook
// builds one book per thread language and copies it after that. The last two functions reach into
// a book file through an SQLite connection of their own, apart from the store.
struct Registration {
    UINT number;
    bool command;
    PumpHandlerProc handler;
};

// What the program registers on the book window for books, in the program's order.
const Registration kRegistrations[] = {
    { 1001, true, FileNewBook },
    { 1003, true, FileNewBook },
    { PUMP_MSG_FILE_OPENED, false, CatOnFileOpened },
    { PUMP_MSG_FILE_OPENED, false, CostOnFileOpened },
    { PUMP_MSG_FILE_OPENED, false, FilterOnFileOpened },
    { PUMP_MSG_FILE_OPENED, false, ListViewOnFileOpened },
    { PUMP_MSG_UPDATE_TITLE, false, AppUpdateWindowTitle },
    { PUMP_MSG_NEW_FILE, false, CatOnNewFile },
    { PUMP_MSG_NEW_FILE, false, CostOnNewFile },
    { PUMP_MSG_NEW_FILE, false, AlarmCreateReminderOnNewFile },
    { PUMP_MSG_NEW_FILE, false, FilterOnNewFile },
    { PUMP_MSG_NEW_FILE, false, UserSetupOnNewFile },
    { PUMP_MSG_NEW_FILE, false, ListViewOnNewFile },
};

// The caller releases the returned name with AppFreeVirtualFile.
VIRTUALFILE MakeName(const std::string& path) {
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    return vf;
}

} // namespace

TesFileWindow::TesFileWindow() {
    EXPECT_TRUE(BackInit());
    for (const Registration& r : kRegistrations) {
        // Zeroed for each round, as these handlers are registered without caller data.
        uintptr_t data[PUMP_CALLER_WORDS] = {};
        if (r.command)
            EXPECT_TRUE(PumpAddCommandEvent(Hwnd(), r.number, PUMP_APPEND, data, r.handler, nullptr));
        else
            EXPECT_TRUE(PumpAddEventEvent(Hwnd(), r.number, PUMP_APPEND, data, r.handler, nullptr));
    }
}

TesFileWindow::~TesFileWindow() {
    // Order matters: the book is closed while the store still runs, any error left behind is
    // cleared, the window's names are freed, and BackTerm comes last to match BackInit.
    if (Data() && Data()->BookFile) Close(1);
    UtilClearError();
    AppFreeVirtualFile(&Data()->BookFileName);
    AppFreeVirtualFile(&Data()->BookFileNameCopy);
    BackTerm();
}

// Raises the command, so it reaches FileNewBook through the registration made in the constructor.
int TesFileWindow::NewBook() { return PumpRaiseEventEvent(Hwnd(), WM_COMMAND, 1001, 0, nullptr, nullptr); }

int TesFileWindow::Open(const std::string& path, UINT wParam, const char* text) {
    VIRTUALFILE name = MakeName(path);
    FileOpenRequest request = {};
    request.name = &name;
    request.text = text;
    PumpMsg msg = {};
    msg.window = Hwnd();
    msg.wParam = wParam;
    // The request points at the local name, which therefore may be freed only after this call
    // returns.
    int result = FileOpenIntoBook(&msg, (uintptr_t*)&request);
    AppFreeVirtualFile(&name);
    return result;
}

int TesFileWindow::OpenPending(const std::string& path) {
    VIRTUALFILE name = MakeName(path);
    AppCopyVirtualFile(&Data()->BookFileNameCopy, &name);
    AppFreeVirtualFile(&name);
    FileOpenRequest request = {};
    // Points at the window's own copy instead of a temporary, so the open works on the pending
    // name itself. That is the difference from Open.
    request.name = &Data()->BookFileNameCopy;
    PumpMsg msg = {};
    msg.window = Hwnd();
    msg.wParam = 1002;
    return FileOpenIntoBook(&msg, (uintptr_t*)&request);
}

int TesFileWindow::Close(WPARAM wParam) {
    return PumpRaiseEventEvent(Hwnd(), PUMP_MSG_FILE_CLOSE_QUERY, wParam, 0, nullptr, nullptr);
}

std::string TesFileWindow::BookPath() const {
    return Data()->BookFile ? TesPathOf(Data()->BookFileName) : std::string();
}

std::string TesFileWindow::PendingPath() const { return TesPathOf(Data()->BookFileNameCopy); }

std::string TesPathOf(const VIRTUALFILE& name) {
    if (!name.block) return std::string();
    char path[MAX_PATH + 1] = "";
    if (!VFToPlatformFile(&name, nullptr, path)) {
        // A failed conversion answers an empty string, and its error is cleared so that it does
        // not linger into later checks.
        UtilClearError();
        return std::string();
    }
    return path;
}

namespace {

bool BuildNamedBook(const std::string& path) {
    // The list of accepted format tags ends with 0.
    static const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };
    VIRTUALFILE name = MakeName(path);
    bool built = false;
    try {
        EXPECT_TRUE(BackFileCreate(nullptr, &name, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
        EXPECT_GT(file, 0);
        BackTable sections = SectCreateSectionsRecord(file);
        EXPECT_GT(sections, 0);
        if (sections > 0) BackTableClose(sections, 0);
        bool records = true;
        // The whole list is evaluated, left to right, before the loop checks its first value. One
        // failed record therefore does not stop the later ones from being made, and each gets its
        // own expectation.
        for (bool made : {(bool)UserSetupCreateRecord(file), (bool)BackAlarmTableCreate(file, "__REMINDER", 0xfefffff5),
                          (bool)BackRepeatInitStore(file), (bool)ShowThruCreateRecord(nullptr, file),
                          (bool)FilterCreateRecord(nullptr, file), (bool)ListViewOpenRecord(file, FALSE)}) {
            EXPECT_TRUE(made);
            records = records && made;
        }
        BackFileFlush(file);
        BackFileClose(file);
        // True only when the file, the section list and all the records were made;
        // TesMakeNamedBook keeps a book as its master only then.
        built = file > 0 && sections > 0 && records;
    } catch (CTesException* error) {
        ADD_FAILURE() << "making " << path << ": " << error->m_text;
        UtilClearError();
    }
    AppFreeVirtualFile(&name);
    return built;
}

}  // namespace

std::string TesMakeNamedBook(const std::string& path) {
    // Making a book takes the better part of a second under Wine, and every new book of one
    // language is the same but for the times it was made at: the first one of each thread
    // language is kept and copied, with the file times of a book made now. Where a book is
    // already, the store's refusal is what the test gets.
    static TesTempDir kept;
    static std::map<LCID, std::string> made;
    const LCID lcid = GetThreadLocale();
    DWORD there = GetFileAttributesA(path.c_str());
    if (there != INVALID_FILE_ATTRIBUTES) return BuildNamedBook(path), path;
    if (!made.count(lcid)) {
        // The locale number keeps the masters apart: locale 1033 gives New-1033.TS6.
        std::string book = kept.File(("New-" + std::to_string(lcid) + ".TS6").c_str());
        // When the master cannot be made, the book is built straight at the wanted path. Nothing
        // is remembered, so the next call tries the master again.
        if (!BuildNamedBook(book)) return BuildNamedBook(path), path;
        made[lcid] = book;
    }
    // TRUE makes the copy fail rather than overwrite a file that has appeared since the check
    // above.
    EXPECT_TRUE(CopyFileA(made[lcid].c_str(), path.c_str(), TRUE)) << "copying the new book to " << path;
    // CopyFile carries over the master's last write time, so the times are set by hand. Write
    // access to the attributes is enough for that.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        SetFileTime(file, &now, &now, &now);
        CloseHandle(file);
    }
    return path;
}

std::string TesString(UINT id) {
    // Starts empty, so an id without a string gives an empty result; longer strings are cut at 511
    // characters.
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

bool TesTableExists(BackFile file, const char* name) {
    BackTable table = BackTableOpen(file, name);
    if (table <= 0) {
        // Clears whatever error the failed open left, since a missing table is an ordinary answer
        // here.
        UtilClearError();
        return false;
    }
    BackTableClose(table, 0);
    return true;
}

bool TesRunOnBookFile(const std::string& path, const char* statement) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // Waits up to five seconds for a lock held by another connection, such as a book still open in
    // the window.
    if (ok) sqlite3_busy_timeout(db, 5000);
    ok = ok && sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Called after a failed open too, because SQLite usually hands out a handle even then; closing
    // null does nothing.
    sqlite3_close(db);
    return ok;
}

// Returns the first column of the first row as text. A NULL value, no rows and a failed query all
// give an empty string, so a caller cannot tell them apart.
std::string TesQueryBookFile(const std::string& path, const char* query) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_text(st, 0))
            value = (const char*)sqlite3_column_text(st, 0);
        // The text belongs to the statement, so it was copied into `value` first. The statement
        // must go before the close, which would otherwise refuse.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}
