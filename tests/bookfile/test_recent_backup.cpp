// The recent-files list (settings File1..File5 and the File menu's numbered items, opened by
// real books) and the numbered backup copies written on closing real books.
#include <string.h>

#include <string>
#include <vector>

#include "bookfile/backup_copies.h"
#include "bookfile/bookfile_handlers.h"
#include "file_fixture.h"
#include "render/settings.h"
#include "render_window.h"

namespace {

std::string ReadFile(int n) {
    char text[MAX_PATH + 1] = "";
    std::string name = "File" + std::to_string(n);
    UtilGetProfileString(APP_KEY_SETTINGS, name.c_str(), "", text, sizeof text, nullptr, UTIL_PROFILE_USER);
    return text;
}

void ClearRecentFiles() {
    for (int n = 1; n <= 5; ++n)
        TesRegistryValues::Remove(HKEY_CURRENT_USER, APP_KEY_SETTINGS, ("File" + std::to_string(n)).c_str());
}

std::vector<std::string> RecentFiles() {
    std::vector<std::string> list;
    for (int n = 1; n <= 5; ++n) {
        std::string text = ReadFile(n);
        if (text.empty()) break;
        list.push_back(text);
    }
    return list;
}

// A book window with the program's own menu bar; the recent files follow the File menu's items.
struct MenuWindow {
    TesFileWindow window;
    HMENU bar = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(1));
    HMENU file = GetSubMenu(bar, 0);
    int own = GetMenuItemCount(file);
    MenuWindow() { SetMenu(window.Hwnd(), bar); }
    // The texts after the File menu's own items, "-" for a separator.
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = own; i < GetMenuItemCount(file); ++i) {
            if (GetMenuState(file, i, MF_BYPOSITION) & MF_SEPARATOR) {
                items.push_back("-");
                continue;
            }
            char text[MAX_PATH + 8] = "";
            GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION);
            items.push_back(std::to_string(GetMenuItemID(file, i)) + " " + text);
        }
        return items;
    }
};

struct ShiftHeld {
    BYTE keys[256];
    ShiftHeld() {
        GetKeyboardState(keys);
        BYTE held[256];
        memcpy(held, keys, sizeof held);
        held[VK_SHIFT] = 0x80;
        SetKeyboardState(held);
    }
    ~ShiftHeld() { SetKeyboardState(keys); }
};

} // namespace

TEST(RecentFiles, OpenedBooksGoToTheTopAndTheSixthDropsTheOldest) {
    ClearRecentFiles();
    TesTempDir dir;
    std::vector<std::string> books;
    for (const char* name : { "A.TS6", "B.TS6", "C.TS6", "D.TS6", "E.TS6", "F.TS6" })
        books.push_back(TesMakeNamedBook(dir.File(name)));
    MenuWindow w;
    TesScriptedMessageBoxes boxes;
    EXPECT_TRUE(w.Items().empty()) << "an empty list has no separator";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.window.Open(books[i], 1002), PUMP_CONTINUE);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << shown;
    ASSERT_EQ(RecentFiles(), (std::vector<std::string>{ books[4], books[3], books[2], books[1], books[0] }));

    // File3 (C) becomes File1; File1 and File2 move down one; File4 and File5 stay.
    ASSERT_EQ(w.window.Open(books[2], 1002), PUMP_CONTINUE);
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{ books[2], books[4], books[3], books[1], books[0] }));
    // A sixth book pushes the oldest out.
    ASSERT_EQ(w.window.Open(books[5], 1002), PUMP_CONTINUE);
    std::vector<std::string> expected = { books[5], books[2], books[4], books[3], books[1] };
    EXPECT_EQ(RecentFiles(), expected);

    // The menu follows: one separator, items 1101.. with "&n" and the whole path.
    std::vector<std::string> items = { "-" };
    for (int n = 1; n <= 5; ++n) items.push_back(std::to_string(1100 + n) + " &" + std::to_string(n) + " " + expected[n - 1]);
    EXPECT_EQ(w.Items(), items);

    // An untitled book leaves the list alone (and the menu as it was).
    ASSERT_NE(w.window.NewBook(), PUMP_FAIL);
    EXPECT_EQ(RecentFiles(), expected);
    EXPECT_EQ(w.Items(), items);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << shown;
    ClearRecentFiles();
}

TEST(RecentFiles, ChoosingAnEntryOpensItsBookAndShiftRemovesIt) {
    ClearRecentFiles();
    TesTempDir dir;
    std::vector<std::string> books;
    for (const char* name : { "A.TS6", "B.TS6", "C.TS6", "D.TS6" }) books.push_back(TesMakeNamedBook(dir.File(name)));
    MenuWindow w;
    for (const std::string& book : books) ASSERT_EQ(w.window.Open(book, 1002), PUMP_CONTINUE);
    ASSERT_EQ(RecentFiles(), (std::vector<std::string>{ books[3], books[2], books[1], books[0] }));

    // Entry 3 (B) opens B through the pending name and moves to the top.
    EXPECT_NE(PumpRaiseEventEvent(w.window.Hwnd(), WM_COMMAND, 1103, 0, nullptr, nullptr), PUMP_FAIL);
    EXPECT_EQ(w.window.BookPath(), books[1]);
    EXPECT_EQ(w.window.PendingPath(), books[1]);
    ASSERT_EQ(RecentFiles(), (std::vector<std::string>{ books[1], books[3], books[2], books[0] }));

    // Shift on entry 2 of 4 (D) leaves three, the third and fourth moving up; no book opens.
    {
        ShiftHeld shift;
        EXPECT_EQ(PumpRaiseEventEvent(w.window.Hwnd(), WM_COMMAND, 1102, 0, nullptr, nullptr), PUMP_HANDLED);
    }
    EXPECT_EQ(w.window.BookPath(), books[1]);
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{ books[1], books[2], books[0] }));
    EXPECT_EQ(w.Items().size(), 4u) << "a separator and three items";
    EXPECT_FALSE(PumpIsCommandRegistered(w.window.Hwnd(), 1104));
    ClearRecentFiles();
}

TEST(RecentFiles, TitlesShowNamedFilesAndNonPathsByTheirFileTitle) {
    AppData data = {};
    struct Case {
        const char* text;
        const char* title;
    } cases[] = {
        { "C:\\books\\Diary.TS6", "C:\\books\\Diary.TS6" },
        { "", "" },
    };
    for (const Case& c : cases) {
        char out[MAX_PATH + 1] = "?";
        FileGetRecentFileTitle(&data, c.text, out, sizeof out);
        EXPECT_STREQ(out, c.title) << c.text;
    }
}

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether a book on disk holds a table, through the store.
bool BookHasTable(const std::string& path, const char* table) {
    static const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };
    VIRTUALFILE name = {};
    if (!PlatformFileToVF(&name, nullptr, path.c_str())) return false;
    bool has = false;
    try {
        BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 64);
        if (file > 0) {
            has = TesTableExists(file, table);
            BackFileClose(file);
        }
    } catch (CTesException*) {
        UtilClearError();
    }
    AppFreeVirtualFile(&name);
    return has;
}

struct BackupSetUp {
    TesTempDir books, backups;
    TesRegistryValues values;
    TesScriptedMessageBoxes boxes;
    explicit BackupSetUp(DWORD copies) { values.SetInt(HKEY_CURRENT_USER, APP_KEY_USER_SETUP, "BackupCopies", copies); }
    // The preferences as an opened book loads them: the backup folder and "CreateBackup".
    void Prepare(TesFileWindow& window, int createBackup = 1) {
        values.SetInt(HKEY_CURRENT_USER, APP_KEY_USER_SETUP, "CreateBackup", createBackup);
        values.SetString(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Paths", TesString(27114).c_str(),
                         backups.Path().c_str());
        PrefsLoadSettings(window.Hwnd());
    }
    std::string Copy(const char* name) const { return backups.File(name); }
    int CopyCount() const {
        int n = 0;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(backups.File("*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
        while (FindNextFileA(h, &found));
        FindClose(h);
        return n;
    }
};

} // namespace

TEST(BackupCopies, FourClosesKeepThreeCopiesTheNewestFirst) {
    BackupSetUp setUp(3);
    std::string book = TesMakeNamedBook(setUp.books.File("Diary.TS6"));
    TesFileWindow window;
    setUp.Prepare(window);
    for (int close = 1; close <= 4; ++close) {
        ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
        std::string mark = "Close" + std::to_string(close);
        ASSERT_TRUE(BackTableCreate(window.Data()->BookFile, mark.c_str(), 256));
        ASSERT_EQ(window.Close(1), PUMP_CONTINUE);
        EXPECT_EQ(setUp.CopyCount(), close < 3 ? close : 3) << close;
    }
    // Copy 1 is the book as it was at the last close, copy 3 as at the second.
    EXPECT_TRUE(BookHasTable(setUp.Copy("Diary(1).TS6"), "Close4"));
    EXPECT_FALSE(BookHasTable(setUp.Copy("Diary(2).TS6"), "Close4"));
    EXPECT_TRUE(BookHasTable(setUp.Copy("Diary(2).TS6"), "Close3"));
    EXPECT_TRUE(BookHasTable(setUp.Copy("Diary(3).TS6"), "Close2"));
    EXPECT_FALSE(BookHasTable(setUp.Copy("Diary(3).TS6"), "Close3"));
    EXPECT_FALSE(Exists(setUp.Copy("Diary(0).TS6")));
    EXPECT_FALSE(Exists(setUp.Copy("Diary(4).TS6")));
    EXPECT_TRUE(setUp.boxes.Shown().empty()) << setUp.boxes.Shown()[0];
}

TEST(BackupCopies, TheCountIsCappedAtNineAndZeroMakesNone) {
    for (DWORD setting : { 20u, 0u }) {
        BackupSetUp setUp(setting);
        std::string book = TesMakeNamedBook(setUp.books.File("Diary.TS6"));
        TesFileWindow window;
        setUp.Prepare(window);
        ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(FileMakeBackupCopies(window.Hwnd(), 0), 1);
        int expected = setting ? 9 : 0;
        EXPECT_EQ(setUp.CopyCount(), expected) << setting;
        EXPECT_EQ(Exists(setUp.Copy("Diary(9).TS6")), setting != 0);
        EXPECT_FALSE(Exists(setUp.Copy("Diary(10).TS6")));
    }
}

TEST(BackupCopies, OnlyTheButtonBacksUpAReadOnlyBookOrOneWithBackupsOff) {
    struct Case {
        bool readOnly;
        int createBackup;
    } cases[] = { { true, 1 }, { false, 0 } };
    for (const Case& c : cases) {
        BackupSetUp setUp(2);
        std::string book = TesMakeNamedBook(setUp.books.File("Diary.TS6"));
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesA(book.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        TesFileWindow window;
        setUp.Prepare(window, c.createBackup);
        {
            TesScriptedMessageBoxes boxes;
            ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
        }
        ASSERT_EQ(window.Close(1), PUMP_CONTINUE);
        EXPECT_EQ(setUp.CopyCount(), 0) << c.readOnly;
        {
            TesScriptedMessageBoxes boxes;
            ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
        }
        EXPECT_EQ(FileMakeBackupCopies(window.Hwnd(), 0), 1);
        EXPECT_TRUE(Exists(setUp.Copy("Diary(1).TS6"))) << c.readOnly;
        window.Close(1);
        SetFileAttributesA(book.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(BackupCopies, AnUntitledBookNeverGetsOne) {
    BackupSetUp setUp(3);
    TesFileWindow window;
    setUp.Prepare(window);
    ASSERT_NE(window.NewBook(), PUMP_FAIL);
    EXPECT_EQ(FileMakeBackupCopies(window.Hwnd(), 0), 1);
    ASSERT_EQ(window.Close(1), PUMP_CONTINUE);
    EXPECT_EQ(setUp.CopyCount(), 0);
}

namespace {

// What the store answers when it is asked to write the open book's copy under a path.
struct StoreAnswer {
    int code = 0;
    DWORD system = 0;
};
StoreAnswer CopyAnswer(TesFileWindow& window, const std::string& path) {
    StoreAnswer answer;
    VIRTUALFILE name = {};
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    try {
        EXPECT_FALSE(BackFileWriteCopy(window.Hwnd(), window.Data()->BookFile, &name)) << path;
    } catch (CTesException*) {
    }
    if (CTesException* error = UtilGetError()) {
        answer.code = error->m_code;
        answer.system = error->GetSystemError();
    }
    UtilClearError();
    AppFreeVirtualFile(&name);
    return answer;
}

} // namespace

// Whether a failed copy is tried again under the ".bk" names, judged on what the store really
// answers: a name it cannot create a file under is refused on every system; the store's 89
// (here for its own book as the target) only where no system error is given.
TEST(BackupCopies, TheStoresAnswerForANameItCannotCreateCountsAsARefusedName) {
    BackupSetUp setUp(2);
    std::string book = TesMakeNamedBook(setUp.books.File("Diary.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
    // A folder of the copy's name stands where the file would be made.
    const std::string blocked = setUp.Copy("Diary(0).TS6");
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    const StoreAnswer cannotCreate = CopyAnswer(window, blocked);
    const StoreAnswer ownBook = CopyAnswer(window, book);
    ASSERT_NE(cannotCreate.code, 0) << "the store refused the copy";
    ASSERT_NE(ownBook.code, 0);
    const struct {
        const char* what;
        bool nt;
        StoreAnswer answer;
        bool refused;
    } cases[] = {
        { "a name it cannot create, NT", true, cannotCreate, true },
        { "a name it cannot create, elsewhere", false, cannotCreate, true },
        { "its own book, NT", true, ownBook, false },
        { "its own book, elsewhere: the store's 89", false, ownBook, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileBackupNameRefused(c.nt, c.answer.code, c.answer.system), c.refused)
            << c.what << ": " << c.answer.code << " " << c.answer.system;
    window.Close(1);
    RemoveDirectoryA(blocked.c_str());
}

// When the store cannot make the first copy's file under its name, the copies take the ".bk"
// names instead, without a word to the user.
TEST(BackupCopies, WhenTheFirstNameCannotBeMadeTheCopiesTakeTheBkNames) {
    BackupSetUp setUp(3);
    std::string book = TesMakeNamedBook(setUp.books.File("Diary.TS6"));
    const std::string blocked = setUp.Copy("Diary(0).TS6");
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    TesFileWindow window;
    setUp.Prepare(window);
    for (int close = 1; close <= 2; ++close) {
        ASSERT_EQ(window.Open(book), PUMP_CONTINUE);
        ASSERT_EQ(window.Close(1), PUMP_CONTINUE);
    }
    EXPECT_TRUE(Exists(setUp.Copy("Diary.bk1")));
    EXPECT_TRUE(Exists(setUp.Copy("Diary.bk2")));
    EXPECT_FALSE(Exists(setUp.Copy("Diary.bk0")));
    EXPECT_FALSE(Exists(setUp.Copy("Diary(1).TS6")));
    EXPECT_TRUE(setUp.boxes.Shown().empty()) << setUp.boxes.Shown()[0];
    RemoveDirectoryA(blocked.c_str());
}

TEST(BackupCopies, NamesAndCounts) {
    struct NameCase {
        const char* extension;
        int n;
        bool fallback;
        const char* name;
    } names[] = {
        { "TS6", 1, false, "C:\\b\\Diary(1).TS6" },
        { "", 2, false, "C:\\b\\Diary(2)" },
        { "TS6", 1, true, "C:\\b\\Diary.bk1" },
        { "", 9, true, "C:\\b\\Diary.bk9" },
    };
    for (const NameCase& c : names)
        EXPECT_EQ(FileBackupCopyName("C:\\b\\", "Diary", c.extension, c.n, c.fallback), c.name);
    struct CountCase {
        int setting, copies;
    } counts[] = { { 0, 0 }, { -1, 0 }, { 1, 1 }, { 8, 8 }, { 9, 9 }, { 20, 9 } };
    for (const CountCase& c : counts) EXPECT_EQ(FileBackupCopyCount(c.setting), c.copies) << c.setting;
}
