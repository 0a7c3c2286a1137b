// New books: an untitled book in a temporary file filled by the new-file handlers, or a
// byte copy of the template book beside the program.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "bookfile/bookfile_res.h"
#include "bookfile/settings_hooks.h"
#include "file_fixture.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ExecutableFolder() {
    char path[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

// A template book beside the program for the life of a test.
struct TemplateBeside {
    std::string path = ExecutableFolder() + "\\DEFLTEN.TS6";
    TemplateBeside() {
        Remove();
        TesMakeNamedBook(path);
    }
    ~TemplateBeside() { Remove(); }
    void Remove() {
        for (const char* side : { "", "-wal", "-shm", ".lck" }) DeleteFileA((path + side).c_str());
    }
};

const char* const kNewBookTables[] = {
    "__BOOK", "__REPEAT", "__SHOWTHRU", "__SECTIONS", "__CATEGORIES", "__COSTCODE", "__COSTCOST",
    "__REMINDER", "__FILTER", "__USERSETUP", "__LISTVIEW",
};

// The data folder the new-file message told its handlers.
std::string g_toldFolder;
int TellDataFolder(PumpMsg* msg, uintptr_t*) {
    auto* record = (const FileNewFileRecord*)msg->lParam;
    g_toldFolder = record && record->dataFolder ? record->dataFolder : "(none)";
    return PUMP_CONTINUE;
}

} // namespace

TEST(NewBook, UntitledBookLivesInTheTempFolderWithEverySettingsTable) {
    TesFileWindow window;
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(PUMP_MSG_NEW_FILE);
    g_toldFolder.clear();
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_NEW_FILE, PUMP_APPEND, nullptr, TellDataFolder, nullptr));
    ASSERT_NE(window.NewBook(), PUMP_FAIL);
    AppData* app = window.Data();
    // A book made from scratch is told the user's data folder.
    BackDirCache cache = BackDirCacheOpen(app->StoreSession);
    ASSERT_TRUE(cache);
    char dataFolder[MAX_PATH] = "";
    EXPECT_TRUE(BackDataDirGet(cache, dataFolder, sizeof dataFolder));
    BackDirCacheClose(cache);
    EXPECT_NE(dataFolder[0], 0);
    EXPECT_EQ(g_toldFolder, dataFolder);
    ASSERT_TRUE(app->BookFile);
    EXPECT_TRUE(app->UntitledFile);
    EXPECT_FALSE(app->MadeFromTemplate);
    EXPECT_EQ(recorder.Count(PUMP_MSG_NEW_FILE), 1u);

    char temp[MAX_PATH + 1] = "";
    GetTempPathA(MAX_PATH, temp);
    char longTemp[MAX_PATH + 1] = "";
    GetLongPathNameA(temp, longTemp, MAX_PATH);
    std::string path = window.BookPath();
    std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    std::string base = path.substr(folder.size());
    EXPECT_TRUE(lstrcmpiA(folder.c_str(), temp) == 0 || lstrcmpiA(folder.c_str(), longTemp) == 0) << path;
    EXPECT_EQ(base.substr(0, 2), "TS") << path;

    for (const char* table : kNewBookTables) EXPECT_TRUE(TesTableExists(app->BookFile, table)) << table;
    // The opened book's settings tables are in the window's hands.
    EXPECT_GT(app->CategoriesTable, 0);
    EXPECT_GT(app->CostCodeTable, 0);
    EXPECT_GT(app->FilterTable, 0);
    EXPECT_GT(app->ListViewTable, 0);
    EXPECT_GT(app->BookSettingsTable, 0);
    EXPECT_GT(app->SectionsTable, 0);
    EXPECT_FALSE(BackFileIsModified(app->BookFile));

    char caption[300] = "";
    GetWindowTextA(window.Hwnd(), caption, sizeof caption);
    EXPECT_EQ(std::string(caption), TesString(6) + " - [" + TesString(IDS_FILE_UNTITLED) + "]");
}

TEST(NewBook, TemplateBesideTheProgramIsCopiedWithoutTheNewFileMessage) {
    TemplateBeside beside;
    TesTempDir dir;
    // The copy itself: byte for byte.
    {
        TesFileWindow window;
        std::string target = dir.File("Copy.TS6");
        VIRTUALFILE name{};
        ASSERT_TRUE(PlatformFileToVF(&name, nullptr, target.c_str()));
        EXPECT_EQ(FileCopyNewBookTemplate(window.Hwnd(), &name), 1);
        GlobalFree(name.block);
        EXPECT_EQ(Bytes(target), Bytes(beside.path));
        EXPECT_FALSE(Bytes(target).empty());
    }
    TesFileWindow window;
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(PUMP_MSG_NEW_FILE);
    ASSERT_NE(window.NewBook(), PUMP_FAIL);
    EXPECT_EQ(recorder.Count(PUMP_MSG_NEW_FILE), 0u);
    EXPECT_TRUE(window.Data()->MadeFromTemplate);
    EXPECT_TRUE(window.Data()->UntitledFile);
    EXPECT_NE(window.BookPath(), beside.path);
    // The template's tables, not the ones the new-file handlers would have made.
    EXPECT_TRUE(TesTableExists(window.Data()->BookFile, "__SECTIONS"));
    EXPECT_FALSE(TesTableExists(window.Data()->BookFile, "__CATEGORIES"));
}

// The attach of a new untitled book reads it from one snapshot, but only once its section list
// is open and up to date: the list's upgrade saves the book, and the first opening rebuilds the
// text keys of a book sorted another way, neither of which may wait for a read to end.
TEST(NewBook, ATemplateOfAnEarlierListOrAnotherSortOrderStillMakesAnUnchangedBook) {
    struct Case {
        const char* what;
        const char* change;
    } cases[] = {
        {"a section list without the import and export fields",
         "DELETE FROM s_field WHERE fid IN (20, 21) AND tid=(SELECT tid FROM s_table WHERE name='__SECTIONS')"},
        {"a book sorted another way", "UPDATE s_meta SET value='0:0' WHERE key='collation'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateBeside beside;
        ASSERT_TRUE(TesRunOnBookFile(beside.path, c.change));
        TesFileWindow window;
        TesScriptedMessageBoxes boxes;
        EXPECT_NE(window.NewBook(), PUMP_FAIL);
        EXPECT_EQ(boxes.Count(), 0u);
        AppData* app = window.Data();
        ASSERT_TRUE(app->BookFile);
        EXPECT_TRUE(app->MadeFromTemplate);
        EXPECT_TRUE(BackFieldExists(app->SectionsTable, 20));
        std::string collation = TesQueryBookFile(window.BookPath(), "SELECT value FROM s_meta WHERE key='collation'");
        EXPECT_NE(collation, "0:0");
        EXPECT_FALSE(collation.empty());
        // Nothing is left to rebuild at a later opening, which would mark the book changed.
        BackTable sections = BackTableOpen(app->BookFile, "__SECTIONS");
        ASSERT_GT(sections, 0);
        BackTableClose(sections, 0);
        EXPECT_FALSE(BackFileIsModified(app->BookFile));
    }
}

// A named new book over a file that is there fails, as one made from scratch does, and the
// file keeps what it held.
TEST(NewBook, TheTemplateIsNeverCopiedOverAFileThatHoldsSomething) {
    TemplateBeside beside;
    TesTempDir dir;
    TesFileWindow window;
    std::string target = dir.File("Kept.TS6");
    {
        std::ofstream out(target, std::ios::binary);
        out << "what the file held";
    }
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, target.c_str()));
    EXPECT_EQ(FileCopyNewBookTemplate(window.Hwnd(), &name), 0);
    EXPECT_EQ(UtilGetErrorCode(), 87);
    UtilClearError();
    GlobalFree(name.block);
    EXPECT_EQ(Bytes(target), "what the file held");
}

TEST(NewBook, WithoutATemplateTheCopyAnswersThatThereIsNone) {
    TesTempDir dir;
    TesFileWindow window;
    std::string target = dir.File("None.TS6");
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, target.c_str()));
    EXPECT_EQ(FileCopyNewBookTemplate(window.Hwnd(), &name), 2);
    GlobalFree(name.block);
    EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

namespace {

// The "TS" files of the temporary folder, with the store's companions of each.
std::vector<std::string> TempBooks() {
    char temp[MAX_PATH + 1] = "";
    GetTempPathA(MAX_PATH, temp);
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((std::string(temp) + "TS*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

BOOL RefuseToOpen(HWND, BackFile) { return UtilRaiseError(1, "injected"), FALSE; }

} // namespace

TEST(NewBook, ANewBookThatCannotBeOpenedLeavesNoFileInTheTempFolder) {
    FileSettingsHook refuse = { nullptr, RefuseToOpen, nullptr };
    std::vector<std::string> before = TempBooks();
    {
        TesFileWindow window;
        TesScriptedMessageBoxes boxes;
        FileSetSettingsHook(FILE_SETTINGS_BOOK, &refuse);
        // The attach fails; while the new book is being made no second one is tried.
        EXPECT_EQ(window.NewBook(), PUMP_HANDLED);
        FileSetSettingsHook(FILE_SETTINGS_BOOK, nullptr);
        EXPECT_EQ(window.Data()->BookFile, 0);
        EXPECT_EQ(boxes.Count(), 1u) << "the attach's failure is told once";
    }
    EXPECT_EQ(TempBooks(), before);
}
