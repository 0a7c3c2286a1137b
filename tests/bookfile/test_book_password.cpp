// The book password: set, changed and cleared by the owner's command, asked at the next open
// (a wrong one refused with 44, a cancelled one with 10), kept in the book only as a salted
// hash, and what the program does with each answer at open.
#include <fstream>
#include <iterator>

#include "sqlite3.h"

#include "bookfile/bookfile_res.h"
#include "dialogs.h"
#include "rovuvo_owner.h"
#include "file_fixture.h"

namespace {

// Scripts the answers to the password dialogs and checks what the store does with them. Tests that
// need a protected book call Protect first, which opens a fresh book, sets kSecret through the
// owner's dialog and closes it. Later opens go through OpenBook, which turns a refusal into an
// error code the test can compare. Dialog counts matter as much as results, since they show
// whether a password was asked for at all. The last test repeats the story through the program's
// window instead of direct store calls.
const char kSecret[] = "Zebra-Quartz-71";
// kCurrent and kAsked are both 101 because they name controls of two different dialogs, the
// owner's and the one shown at open.
const int kCurrent = 101, kNew = 102, kConfirm = 103, kAsked = 101;
const UINT kOwnerCommand = 1013;

const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};

// A dialog step that types into the controls given (0 ends the list).
TesScriptedDialogs::Step Type(std::vector<std::pair<int, std::string>> texts) {
    // The texts are captured by copy because the step runs later, when the dialog is up and the
    // parameter is long gone.
    return [texts](HWND dialog) {
        for (const auto& [id, text] : texts) SetDlgItemTextA(dialog, id, text.c_str());
    };
}

// The store's open as the program calls it; the book or 0, with the error raised (0 none).
struct OpenResult {
    BackFile file;
    int error;
};
OpenResult OpenBook(const std::string& path, const char* text = nullptr) {
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    // An error left by an earlier call would otherwise be reported as the reason this open failed.
    UtilClearError();
    OpenResult r{0, 0};
    {
        UtilTrap t44(44), t10(10);
        r.file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, text);
        // The code has to be read here, before the clear below wipes it. A successful open reports
        // 0 without looking at the error state.
        r.error = r.file ? 0 : UtilGetErrorCode();
    }
    UtilClearError();
    GlobalFree(vf.block);
    return r;
}

// Sets a password through the owner's dialog of an open book.
void SetPassword(BackFile file, const std::string& current, const std::string& chosen) {
    TesScriptedDialogs dialogs;
    // The chosen text goes into both the new and the confirm control so that they agree. Pass an
    // empty current text for a book without a password, and an empty chosen text to clear one.
    dialogs.Answer(IDOK, Type({{kCurrent, current}, {kNew, chosen}, {kConfirm, chosen}}));
    EXPECT_TRUE(BackFileOwnerCommand(nullptr, file)) << UtilGetErrorCode();
    // A refusal would show a message box as a second dialog, so a count of 1 means the first
    // answer was accepted.
    EXPECT_EQ(dialogs.Count(), 1u);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, so a missing "-wal" companion simply has
    // nothing to find in it.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the book keeps of its password, read with the engine itself.
std::string StoredPassword(const std::string& path) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The value is copied by its byte count, as a salt or hash may contain zero bytes, and
        // before the finalize that ends the column pointer's life. Without such a row the answer
        // is empty.
        if (sqlite3_prepare_v2(db, "SELECT value FROM s_meta WHERE key='password'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value.assign((const char*)sqlite3_column_blob(st, 0), (size_t)sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
    }
    // SQLite can hand back a handle even when the open fails, so the close is outside the
    // condition; closing null does nothing.
    sqlite3_close(db);
    return value;
}

class BookPassword : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BackInit());
        m_path = TesMakeNamedBook(m_dir.File("Locked.TS6"));
    }
    void TearDown() override {
        UtilClearError();
        BackTerm();
    }
    // A book with the password set and closed again.
    void Protect() {
        OpenResult r = OpenBook(m_path);
        // A fatal assertion leaves only this helper, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(r.file, 0);
        SetPassword(r.file, "", kSecret);
        EXPECT_TRUE(BackFileHasPassword(r.file));
        BackFileFlush(r.file);
        BackFileClose(r.file);
    }
    TesTempDir m_dir;
    std::string m_path;
};

TEST_F(BookPassword, TheNextOpenAsksAndOnlyTheRightPasswordOpensTheBook) {
    ASSERT_NO_FATAL_FAILURE(Protect());
    const struct {
        int button;
        std::string typed;
        int error;
    } cases[] = {
        {IDOK, kSecret, 0},
        {IDOK, "zebra-quartz-71", 44},  // the case counts
        {IDOK, "", 44},
        {IDOK, std::string(kSecret) + "x", 44},
        {IDCANCEL, kSecret, 10},
    };
    for (const auto& c : cases) {
        TesScriptedDialogs dialogs;
        dialogs.Answer(c.button, Type({{kAsked, c.typed}}));
        OpenResult r = OpenBook(m_path);
        EXPECT_EQ(dialogs.Count(), 1u) << c.typed;
        EXPECT_EQ(r.error, c.error) << c.typed;
        // A book and an error exclude each other: the right text with IDOK gives a book and 0,
        // while the same text with IDCANCEL gives no book and 10.
        EXPECT_EQ(r.file != 0, c.error == 0) << c.typed;
        if (r.file) BackFileClose(r.file);
    }
    // The open's own text, when it is the password, opens without asking.
    TesScriptedDialogs none;
    OpenResult r = OpenBook(m_path, kSecret);
    EXPECT_NE(r.file, 0);
    EXPECT_EQ(none.Count(), 0u);
    // BackConfirmPassword asks again, for the book or one of its tables.
    BackTable table = BackTableOpen(r.file, "__SECTIONS");
    ASSERT_GT(table, 0);
    for (INT_PTR handle : {(INT_PTR)r.file, (INT_PTR)table}) {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, Type({{kAsked, kSecret}}));
        dialogs.Answer(IDOK, Type({{kAsked, "wrong"}}));
        EXPECT_TRUE(BackConfirmPassword(nullptr, handle));
        // The trap comes after the first confirmation because only the second, with the wrong
        // text, is expected to raise.
        UtilTrap t44(44);
        EXPECT_FALSE(BackConfirmPassword(nullptr, handle));
        EXPECT_EQ(UtilGetErrorCode(), 44);
        UtilClearError();
        EXPECT_EQ(dialogs.Count(), 2u);
    }
    BackTableClose(table, 0);
    BackFileClose(r.file);
}

TEST_F(BookPassword, TheBookKeepsASaltedHashNeverThePassword) {
    ASSERT_NO_FATAL_FAILURE(Protect());
    std::string twin = TesMakeNamedBook(m_dir.File("Twin.TS6"));
    OpenResult r = OpenBook(twin);
    ASSERT_NE(r.file, 0);
    SetPassword(r.file, "", kSecret);
    BackFileClose(r.file);

    for (const std::string& book : {m_path, twin}) {
        // SQLite may still hold recent pages in the write-ahead log, so the main file alone would
        // not prove the point.
        for (const char* side : {"", "-wal"}) {
            std::string bytes = FileBytes(book + side);
            EXPECT_EQ(bytes.find(kSecret), std::string::npos) << book << side;
            std::string wide;
            // Builds the two-byte form of the text, each character followed by a zero byte, so the
            // 15 characters become 30 bytes.
            for (char ch : std::string(kSecret)) wide += std::string{ch, '\0'};
            EXPECT_EQ(bytes.find(wide), std::string::npos) << book << side;
        }
    }
    const std::string a = StoredPassword(m_path), b = StoredPassword(twin);
    ASSERT_EQ(a.size(), 49u) << "a version byte, a 16-byte salt and a SHA-256";
    ASSERT_EQ(b.size(), 49u);
    EXPECT_NE(a, b) << "the same password in two books: the salts differ";
    // Offset 1 skips the version byte, so this compares the salts alone: 1 + 16 + 32 makes the 49
    // bytes.
    EXPECT_NE(a.substr(1, 16), b.substr(1, 16));
}

TEST_F(BookPassword, TheOwnerChangesOrClearsItOnlyWithTheCurrentPassword) {
    ASSERT_NO_FATAL_FAILURE(Protect());
    OpenResult r = OpenBook(m_path, kSecret);
    ASSERT_NE(r.file, 0);
    {
        // A wrong current password is refused in the dialog, which stays until cancelled.
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, Type({{kCurrent, "guess"}, {kNew, "Other"}, {kConfirm, "Other"}}));
        // The second dialog is the refusal box, whose owner is the password dialog. The cancel is
        // posted, not sent, so that it is handled after this step returns; without it the password
        // dialog would stay open.
        dialogs.Answer(IDOK, [](HWND box) { PostMessageA(GetWindow(box, GW_OWNER), WM_COMMAND, IDCANCEL, 0); });
        EXPECT_TRUE(BackFileOwnerCommand(nullptr, r.file));
        ASSERT_EQ(dialogs.Count(), 2u);
        EXPECT_EQ(dialogs.Shown()[1], "Book Owner");
        // A confirmation that differs is refused too.
        dialogs.Answer(IDOK, Type({{kCurrent, kSecret}, {kNew, "Other"}, {kConfirm, "Othre"}}));
        dialogs.Answer(IDOK, [](HWND box) { PostMessageA(GetWindow(box, GW_OWNER), WM_COMMAND, IDCANCEL, 0); });
        EXPECT_TRUE(BackFileOwnerCommand(nullptr, r.file));
        // The same script object serves both attempts, so the count runs on from 2 to 4.
        EXPECT_EQ(dialogs.Count(), 4u);
    }
    BackFileClose(r.file);
    r = OpenBook(m_path, kSecret);
    ASSERT_NE(r.file, 0) << "the password is unchanged";

    SetPassword(r.file, kSecret, "Other");
    BackFileClose(r.file);
    {
        TesScriptedDialogs cancel;
        // No answer is scripted, and the open ends as cancelled. A wrong text passed by the caller
        // leads to the question, not straight to 44.
        EXPECT_EQ(OpenBook(m_path, kSecret).error, 10) << "the old one is asked about, and the ask cancelled";
        EXPECT_EQ(cancel.Count(), 1u);
    }
    r = OpenBook(m_path, "Other");
    ASSERT_NE(r.file, 0);

    // An empty new password clears it: the book opens without asking.
    SetPassword(r.file, "Other", "");
    EXPECT_FALSE(BackFileHasPassword(r.file));
    BackFileClose(r.file);
    TesScriptedDialogs none;
    r = OpenBook(m_path);
    EXPECT_NE(r.file, 0);
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(StoredPassword(m_path), "");
    BackFileClose(r.file);
}

TEST_F(BookPassword, ABookWithoutOneOpensUnaskedAndAReadOnlyBookCannotTakeOne) {
    TesScriptedDialogs none;
    OpenResult r = OpenBook(m_path);
    ASSERT_NE(r.file, 0);
    EXPECT_FALSE(BackFileHasPassword(r.file));
    BackFileClose(r.file);
    EXPECT_EQ(none.Count(), 0u);

    // The attribute is set while the book is closed, so the next open meets a read-only file.
    ASSERT_TRUE(SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY));
    r = OpenBook(m_path);
    ASSERT_NE(r.file, 0);
    UtilTrap t44(44);
    EXPECT_FALSE(BackFileOwnerCommand(nullptr, r.file));
    EXPECT_EQ(UtilGetErrorCode(), 44);
    UtilClearError();
    EXPECT_EQ(none.Count(), 0u) << "no dialog for a book that cannot be changed";
    BackFileClose(r.file);
    // Windows refuses to delete a read-only file, so the attribute is removed before the test
    // folder is cleaned up.
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The program's side: command 1013 on the open book, and the open that follows.
TEST_F(BookPassword, APasswordSetByTheOwnersCommandIsAskedWhenTheProgramOpensTheBook) {
    {
        TesFileWindow window;
        ASSERT_EQ(window.Open(m_path), PUMP_CONTINUE);
        ASSERT_TRUE(PumpIsCommandRegistered(window.Hwnd(), kOwnerCommand));
        TesScriptedDialogs dialogs;
        // The book has no password yet, so the current one is left untyped.
        dialogs.Answer(IDOK, Type({{kNew, kSecret}, {kConfirm, kSecret}}));
        EXPECT_NE(PumpRaiseEventEvent(window.Hwnd(), WM_COMMAND, kOwnerCommand, 0, nullptr, nullptr), PUMP_FAIL);
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_TRUE(BackFileHasPassword(window.Data()->BookFile));
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        window.Close(1);
    }
    const struct {
        int button;
        const char* typed;
        bool opens;
        UINT message;  // 0: none shown
    } cases[] = {
        {IDOK, kSecret, true, 0},
        {IDOK, "wrong", false, IDS_FILE_NO_ACCESS},
        {IDCANCEL, "", false, 0},
    };
    for (const auto& c : cases) {
        TesFileWindow window;
        TesScriptedMessageBoxes boxes;
        TesScriptedDialogs dialogs;
        dialogs.Answer(c.button, Type({{kAsked, c.typed}}));
        window.Open(m_path);
        EXPECT_EQ(dialogs.Count(), 1u) << c.typed;
        // The result of the open is judged by the path the window ends up with, since a refused
        // open still leaves it with a book.
        EXPECT_EQ(window.BookPath() == m_path, c.opens) << c.typed;
        if (c.message) {
            ASSERT_EQ(boxes.Count(), 1u) << c.typed;
            EXPECT_EQ(boxes.Shown()[0], TesString(c.message));
        } else {
            EXPECT_EQ(boxes.Count(), 0u) << c.typed;
        }
        if (!c.opens) {
            EXPECT_TRUE(window.Data()->UntitledFile) << "a new book in its place";
        }
        window.Close(1);
    }
}

} // namespace
