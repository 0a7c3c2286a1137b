// The template book in the program's folder: it holds what the program makes from scratch
// when it finds none, and the program started from that folder copies it for its new book.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app_data.h"
#include "bookfile/file_private.h"
#include "message_boxes.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"

namespace {

std::string BinFolder() {
    char path[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

std::string ProgramFolder() {
    char full[MAX_PATH + 1] = "";
    GetFullPathNameA((BinFolder() + "\\..\\program").c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::string TemplatePath() { return ProgramFolder() + "\\DEFLTEN.TS6"; }

// A book file read through SQLite, as rows of text, each table's rows in order.
struct BookRows {
    std::map<std::string, std::vector<std::string>> tables;
    std::string error;
};

std::string Hex(const void* data, int size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < size; ++i) {
        unsigned char c = ((const unsigned char*)data)[i];
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return "null";
    case SQLITE_BLOB:
        return "x" + Hex(sqlite3_column_blob(row, column), sqlite3_column_bytes(row, column));
    default:
        return (const char*)sqlite3_column_text(row, column);
    }
}

bool ReadRows(sqlite3* db, const char* name, const char* query, BookRows* rows) {
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &row, nullptr) != SQLITE_OK) {
        rows->error = std::string(name) + ": " + sqlite3_errmsg(db);
        return false;
    }
    std::vector<std::string>& out = rows->tables[name];
    while (sqlite3_step(row) == SQLITE_ROW) {
        std::string line;
        for (int c = 0; c < sqlite3_column_count(row); ++c) line += ColumnText(row, c) + " ";
        out.push_back(line);
    }
    sqlite3_finalize(row);
    return true;
}

// A book in use is read as SQLite shares it; the template, which nothing writes, as it lies,
// leaving nothing beside it in the program's folder.
BookRows ReadBook(const std::string& path, const std::vector<std::pair<const char*, const char*>>& queries,
                  bool asItLies = false) {
    BookRows rows;
    std::string name = path;
    int flags = SQLITE_OPEN_READONLY;
    if (asItLies) {
        name = "file:";
        for (char c : path) name += c == '\\' ? std::string("/") : c == ' ' ? std::string("%20") : std::string(1, c);
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        rows.error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
        return rows;
    }
    for (const auto& q : queries)
        if (!ReadRows(db, q.first, q.second, &rows)) break;
    sqlite3_close(db);
    return rows;
}

// What a book holds apart from when and by which process it was made: a record's own identity
// is its table's counter and the tick it was made at, and its header carries the time it was
// written; records that name others carry their identities too. The ticks are taken out
// wherever they stand, in the order the records were made, and the times of writing.
const int kIdentityTick = 7, kStamp = 13, kStampSize = 8;

std::vector<std::pair<const char*, const char*>> ContentQueries() {
    return {
        // The collation mark is the system's sort order, which the store checks at every open.
        {"meta", "SELECT key, value FROM s_meta WHERE key NOT IN ('time1', 'collation') ORDER BY key"},
        {"schema", "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"},
        {"version", "PRAGMA user_version"},
        {"tables", "SELECT tid, name, type, next_seq, section_noun, section_letter, section_flag, attach_book, "
                   "attach_table FROM s_table ORDER BY tid"},
        {"fields", "SELECT * FROM s_field ORDER BY tid, fid"},
        {"indexes", "SELECT * FROM s_index ORDER BY tid, kf"},
        {"records", "SELECT rid, tid, ver, data FROM s_rec ORDER BY rid"},
        {"keys", "SELECT tid, kf, count(*) FROM s_key GROUP BY tid, kf ORDER BY tid, kf"},
        {"links", "SELECT pair, owner, kind, far_rid, ord, far_book, far_table, far_kind FROM s_link ORDER BY lid"},
        {"objects", "SELECT count(*) FROM s_obj"},
        {"schedules", "SELECT count(*) FROM s_sched"},
        {"log", "SELECT tid FROM s_log ORDER BY seq"},
    };
}

// The records' rows with each identity tick, wherever it stands, and the time of writing blanked:
// which records share a tick depends on how fast they were made.
std::vector<std::string> WithoutTicks(std::vector<std::string> records) {
    std::set<std::string> ticks;
    auto dataAt = [](const std::string& line) { return line.rfind(" x") + 2; };
    for (std::string& line : records) {
        size_t data = dataAt(line);
        if (line.size() < data + 2 * (kStamp + kStampSize)) continue;
        ticks.insert(line.substr(data + 2 * kIdentityTick, 8));
        line.replace(data + 2 * kStamp, 2 * kStampSize, std::string(2 * kStampSize, '-'));
    }
    for (const std::string& tick : ticks)
        for (std::string& line : records) {
            size_t data = dataAt(line);
            for (size_t at = line.find(tick, data); at != std::string::npos; at = line.find(tick, at + 1))
                if ((at - data) % 2 == 0) line.replace(at, 8, "<tick>..");
        }
    return records;
}

struct StartedProgram {
    HWND window = nullptr;
    TesScriptedMessageBoxes boxes;
    // The book made from scratch in the program's own language, whatever this machine's locale,
    // as the template is made.
    StartedProgram() {
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
        AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window);
    }
    ~StartedProgram() {
        if (window) AppShutdown(GetModuleHandleA(nullptr), window);
        StartCleanUp();
    }
};

}  // namespace

// The template is the program's own new book: made again whenever what a new book holds changes
// (tools/make-book-template), or this fails.
TEST(BookTemplate, TheShippedTemplateHoldsWhatTheProgramMakesFromScratch) {
    ASSERT_NE(GetFileAttributesA(TemplatePath().c_str()), INVALID_FILE_ATTRIBUTES) << TemplatePath();
    ASSERT_EQ(GetFileAttributesA((BinFolder() + "\\DEFLTEN.TS6").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the tests' folder must hold no template";
    StartedProgram program;
    ASSERT_NE(program.window, nullptr);
    AppData* app = AppGetData(program.window);
    ASSERT_TRUE(app);
    ASSERT_TRUE(PumpUntil([app] { return app->BookFile != 0; }, 5000));
    ASSERT_TRUE(app->UntitledFile);
    ASSERT_FALSE(app->MadeFromTemplate);
    ASSERT_TRUE(BackFileFlush(app->BookFile));
    char made[MAX_PATH + 1] = "";
    ASSERT_TRUE(FileGetOsPath(&app->BookFileName, nullptr, made));

    BookRows fromScratch = ReadBook(made, ContentQueries());
    BookRows shipped = ReadBook(TemplatePath(), ContentQueries(), true);
    ASSERT_EQ(fromScratch.error, "");
    ASSERT_EQ(shipped.error, "");
    ASSERT_FALSE(fromScratch.tables["records"].empty());
    fromScratch.tables["records"] = WithoutTicks(fromScratch.tables["records"]);
    shipped.tables["records"] = WithoutTicks(shipped.tables["records"]);
    for (const auto& table : fromScratch.tables) {
        const std::vector<std::string>& expected = table.second;
        const std::vector<std::string>& actual = shipped.tables[table.first];
        EXPECT_EQ(actual.size(), expected.size()) << table.first;
        for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << table.first << " row " << i;
    }
}

namespace {

std::set<std::string> TempBooks() {
    char folder[MAX_PATH + 1] = "";
    GetTempPathA(MAX_PATH, folder);
    std::set<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((std::string(folder) + "TS*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do found.insert(std::string(folder) + data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

HWND WindowOf(DWORD pid) {
    for (HWND w = FindWindowExA(nullptr, nullptr, "PkBook", nullptr); w; w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) return w;
    }
    return nullptr;
}

std::vector<std::pair<const char*, const char*>> CategoryQuery() {
    return {{"categories", "SELECT data FROM s_rec WHERE tid = (SELECT tid FROM s_table WHERE name = '__CATEGORIES') "
                           "ORDER BY rid"}};
}

}  // namespace

// Started from its own folder, as it ships, the program's new book is a copy of the template:
// its records keep the identities they have in the template, which a book made from scratch
// would have made afresh.
TEST(BookTemplate, TheProgramStartedFromItsFolderMakesItsNewBookFromTheTemplate) {
    std::set<std::string> before = TempBooks();
    std::string line = "\"" + ProgramFolder() + "\\tessarine.exe\" -nosplash";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) << line;
    struct Ender {
        PROCESS_INFORMATION& pi;
        ~Ender() {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    } ender{pi};

    HWND window = nullptr;
    std::string book;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000 && book.empty(); Sleep(50)) {
        if (!window) window = WindowOf(pi.dwProcessId);
        char title[128] = "";
        if (window) GetWindowTextA(window, title, sizeof title);
        if (!strstr(title, "Untitled")) continue;
        // The open book is the new one with the store's lock beside it.
        for (const std::string& file : TempBooks())
            if (!before.count(file) && GetFileAttributesA((file + ".lck").c_str()) != INVALID_FILE_ATTRIBUTES) book = file;
    }
    ASSERT_FALSE(book.empty()) << "no untitled book came up";

    BookRows copied = ReadBook(book, CategoryQuery());
    BookRows shipped = ReadBook(TemplatePath(), CategoryQuery(), true);
    ASSERT_EQ(copied.error, "");
    ASSERT_EQ(shipped.error, "");
    EXPECT_FALSE(shipped.tables["categories"].empty());
    EXPECT_EQ(copied.tables["categories"], shipped.tables["categories"]);

    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), (DWORD)WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(GetFileAttributesA(book.c_str()), INVALID_FILE_ATTRIBUTES) << "the untitled book's file stays behind";
}
