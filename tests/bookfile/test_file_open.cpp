// Opening books: read-only books, the messages of the store's open errors followed by a new
// book, the pending name after an open that did not happen, and the undoing of a failed attach.
#include <fstream>

#include "sqlite3.h"

#include "bookfile/bookfile_handlers.h"
#include "bookfile/bookfile_res.h"
#include "bookfile/settings_hooks.h"
#include "file_fixture.h"

namespace {

// Only the text before the first '%' is compared, since what follows is filled in when the box is
// shown. Exactly one box must contain it, so a missing message fails as a repeated one does. Boxes
// with other texts are not counted here, which is why some tests check Count() as well.
bool ShownOnce(const TesScriptedMessageBoxes& boxes, UINT id) {
    std::string text = TesString(id);
    size_t cut = text.find('%');
    if (cut != std::string::npos) text = text.substr(0, cut);
    int seen = 0;
    for (const std::string& shown : boxes.Shown())
        if (shown.find(text) != std::string::npos) ++seen;
    return seen == 1;
}

} // namespace

TEST(OpenBook, ReadOnlyBookIsAnnouncedOnceAndRegistersNoWriteCommand) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Locked.TS6"));
    // The attribute is set after the book has been made, because making it needs a writable file.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(window.Open(path), PUMP_CONTINUE);
    EXPECT_TRUE(ShownOnce(boxes, IDS_FILE_READ_ONLY));
    // ShownOnce ignores other texts, so this count is what rules out a second, different box.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(BackFileGetAccess(window.Data()->BookFile), 2);
    // The next test expects these same ids to be registered for a book with access 5. A command
    // added to one list belongs in the other too, or the contrast between the two access levels is
    // lost.
    for (UINT id : { 1004u, 1005u, 1013u, 4005u, 4006u, 5001u, 5003u, 1007u, 1010u, 11005u, 11020u, 11044u, 5002u })
        EXPECT_FALSE(PumpIsCommandRegistered(window.Hwnd(), id)) << id;
    for (UINT id : { 1011u, 2014u, 11071u, 15500u, 11049u }) EXPECT_TRUE(PumpIsCommandRegistered(window.Hwnd(), id)) << id;
    window.Close(1);
    // Windows refuses to delete a read-only file, so the attribute is reset before the temporary
    // folder goes out of scope.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(OpenBook, OwnersNamedBookRegistersEveryCommandOfItsLevel) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Mine.TS6"));
    TesFileWindow window;
    EXPECT_EQ(window.Open(path, 1002), PUMP_CONTINUE);
    EXPECT_EQ(BackFileGetAccess(window.Data()->BookFile), 5);
    EXPECT_FALSE(window.Data()->UntitledFile);
    for (UINT id : { 1004u, 1005u, 1013u, 4005u, 4006u, 5001u, 5003u, 1007u, 1010u, 11005u, 11020u, 11044u, 1011u, 5002u })
        EXPECT_TRUE(PumpIsCommandRegistered(window.Hwnd(), id)) << id;
    EXPECT_EQ(window.PendingPath(), path) << "a named book's name becomes the pending name";
}

TEST(OpenBook, EachOpenErrorShowsItsOwnMessageThenLeavesANewBook) {
    TesTempDir dir;
    // The extension is that of a book, so only the content can give the file away.
    std::string notABook = dir.File("Letter.TS6");
    { std::ofstream(notABook) << "Dear reader, this is a letter, not a book.\n"; }
    struct Case {
        std::string path;
        UINT message;
    } cases[] = {
        { dir.File("Missing.TS6"), IDS_FILE_NOT_FOUND },
        { notABook, IDS_FILE_NOT_A_BOOK },
    };
    for (const Case& c : cases) {
        // Each case gets its own window and message log, so neither a book nor a box from the
        // previous case can satisfy the checks.
        TesFileWindow window;
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(window.Open(c.path), PUMP_HANDLED) << c.path;
        EXPECT_TRUE(ShownOnce(boxes, c.message)) << c.path;
        // An ASSERT leaves the test here when nothing was shown, because the next check reads
        // element 0.
        ASSERT_FALSE(boxes.Shown().empty());
        // The box has to name the file without its folder: a path ending in "\Missing.TS6" is
        // searched for as "Missing.TS6".
        EXPECT_NE(boxes.Shown()[0].find(c.path.substr(c.path.find_last_of('\\') + 1)), std::string::npos)
            << boxes.Shown()[0];
        EXPECT_TRUE(window.Data()->BookFile) << "the fallback new book";
        EXPECT_TRUE(window.Data()->UntitledFile);
    }
    // The letter is untouched.
    std::ifstream in(notABook);
    std::string first;
    // getline drops the newline, so the expected text has none.
    std::getline(in, first);
    EXPECT_EQ(first, "Dear reader, this is a letter, not a book.");
}

TEST(OpenBook, AFailureWhileANewBookIsBeingMadeMakesNoSecondOne) {
    TesTempDir dir;
    TesFileWindow window;
    // Set by hand to put the window in the state it has while a new book is being made. The failed
    // open must then show its message and stop with BookFile at 0, where the previous test gets a
    // fallback book.
    window.Data()->CreatingNewFile = TRUE;
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(window.Open(dir.File("Missing.TS6")), PUMP_HANDLED);
    EXPECT_EQ(window.Data()->BookFile, 0);
    EXPECT_TRUE(ShownOnce(boxes, IDS_FILE_NOT_FOUND));
    window.Data()->CreatingNewFile = FALSE;
}

TEST(OpenBook, CancellingTheCloseKeepsTheBookAndRestoresThePendingName) {
    TesTempDir dir;
    std::string first = TesMakeNamedBook(dir.File("First.TS6"));
    std::string second = TesMakeNamedBook(dir.File("Second.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(first), PUMP_CONTINUE);
    BackFile file = window.Data()->BookFile;
    // With automatic commit off, the record written below stays an unsaved change, and that is
    // what makes the close ask a question that can be cancelled.
    ASSERT_TRUE(BackFileSetAutoCommit(file, 0));
    BackTable table = BackTableOpen(file, "__SECTIONS");
    BackRecord row = BackRecCreate(table);
    BackFieldSet(row, 3, "Unsaved", -1);
    BackRecWrite(row, 1);
    BackRecClose(row, 0);
    BackTableClose(table, 0);

    TesScriptedMessageBoxes boxes;
    // The answer is queued before the open, because the question comes up inside that call.
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(window.OpenPending(second), PUMP_HANDLED);
    // The handle is compared as well as the path, so closing the book and falling back to another
    // would be noticed.
    EXPECT_EQ(window.Data()->BookFile, file);
    EXPECT_EQ(window.BookPath(), first);
    // A later Save must not write this book over the one that was not opened.
    EXPECT_EQ(window.PendingPath(), first);
}

namespace {

// Attach steps that fail once on the first call, and what was opened and closed.
struct HookLog {
    int failOn = -1;           // the record whose open fails, -1 none
    bool afterOpenFails = false;
    int opened[FILE_SETTINGS_COUNT] = {};
    int closed[FILE_SETTINGS_COUNT] = {};
};
// The hooks are plain functions that receive no pointer of the test's own, so they share their
// state through this global. HooksInstalled resets it for each round.
HookLog g_log;

// The record is a template parameter because the hook is not told which record it serves. Each
// instance is a separate function that counts in its own slot.
template <FileSettingsRecord R>
BOOL LogOpen(HWND, BackFile) {
    if (g_log.failOn == R) {
        // Disarmed before failing, so that the fallback new book, which attaches through the same
        // hooks, gets past this step. A failed open is not counted in opened.
        g_log.failOn = -1;
        return UtilRaiseError(1, "injected"), FALSE;
    }
    ++g_log.opened[R];
    return TRUE;
}
// Counts each call, whether or not a matching open came first, so closed may exceed opened.
template <FileSettingsRecord R>
BOOL LogClose(HWND) {
    ++g_log.closed[R];
    return TRUE;
}
// Like LogOpen, fails once and then lets the fallback book through.
BOOL FailAfterOpen(HWND) {
    if (!g_log.afterOpenFails) return TRUE;
    g_log.afterOpenFails = false;
    return UtilRaiseError(1, "injected"), FALSE;
}

template <FileSettingsRecord R>
void Hook() {
    FileSettingsHook hook = { nullptr, LogOpen<R>, LogClose<R> };
    FileSetSettingsHook(R, &hook);
}

// Installs the hooks for one round and removes them on leaving the scope, also when an ASSERT ends
// the test early. The log is reset before the first hook is set, and the destructor clears every
// record's slot, so that later tests run without these hooks.
struct HooksInstalled {
    HooksInstalled() {
        g_log = HookLog{};
        Hook<FILE_SETTINGS_BOOK>();
        Hook<FILE_SETTINGS_REPEAT>();
        Hook<FILE_SETTINGS_SHOWTHRU>();
        Hook<FILE_SETTINGS_USERSETUP>();
        Hook<FILE_SETTINGS_ALARMS>();
        FileSetAfterOpen(FailAfterOpen);
    }
    ~HooksInstalled() {
        for (int r = 0; r < FILE_SETTINGS_COUNT; ++r) FileSetSettingsHook((FileSettingsRecord)r, nullptr);
        FileSetAfterOpen(nullptr);
    }
};

} // namespace

TEST(OpenBook, AFailedAttachUndoesTheStepsMadeAndClosesTheBook) {
    // The attach opens these in this order; a failure at one leaves the earlier ones closed.
    const FileSettingsRecord order[] = { FILE_SETTINGS_BOOK, FILE_SETTINGS_REPEAT, FILE_SETTINGS_SHOWTHRU,
                                         FILE_SETTINGS_USERSETUP, FILE_SETTINGS_ALARMS };
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Attach.TS6"));
    // Rounds 0 to 4 fail at order[failing]; round 5 lets all five records open and fails the step
    // after them. In round 2, for example, FILE_SETTINGS_SHOWTHRU fails once FILE_SETTINGS_BOOK
    // and FILE_SETTINGS_REPEAT are open.
    for (int failing = 0; failing <= 5; ++failing) {
        // Declared before the window and so destroyed after it: the hooks stay in place for as
        // long as the window exists.
        HooksInstalled hooks;
        if (failing < 5)
            g_log.failOn = order[failing];
        else
            g_log.afterOpenFails = true;
        TesFileWindow window;
        TesEventRecorder recorder(window.Hwnd());
        recorder.Listen(PUMP_MSG_FILE_CLOSE_QUERY);
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(window.Open(path), PUMP_HANDLED) << failing;
        EXPECT_TRUE(ShownOnce(boxes, IDS_FILE_ATTACH_FAILED)) << failing;
        // The open asks the open book to close (1), the failed attach's undo closes what it
        // registered (2), and the fallback new book asks again (3) and opens itself (4).
        EXPECT_EQ(recorder.Count(PUMP_MSG_FILE_CLOSE_QUERY), 4u) << failing;
        // The window holds the fallback new book, not the one that failed.
        EXPECT_TRUE(window.Data()->UntitledFile) << failing;
        EXPECT_NE(window.BookPath(), path) << failing;
        // Every record opened was closed again, for the failed book as for the new one.
        window.Close(1);
        for (int i = 0; i < 5; ++i) {
            FileSettingsRecord r = order[i];
            // At least as many closes as opens, not an equal number, because LogClose also counts
            // a close without an open.
            EXPECT_GE(g_log.closed[r], g_log.opened[r]) << failing << " record " << r;
        }
        // Round 0 has no earlier step to look at. In round 2, order[1] was opened once for the
        // failed book and once for the fallback, which gives the 2.
        if (failing > 0) {
            EXPECT_GE(g_log.opened[order[failing - 1]], 2) << "the failed book and the new one";
        }
    }
}

TEST(OpenBook, ABookHeldExclusivelyElsewhereIsInUseAndLeavesANewBook) {
    static const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Held.TS6"));
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    TesFileWindow window;
    // A second handle on the same book, separate from the window's, plays the other user.
    BackFile other = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
    ASSERT_GT(other, 0);
    ASSERT_EQ(BackFileLockExclusive(other), 1);
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(window.Open(path), PUMP_HANDLED);
    EXPECT_TRUE(ShownOnce(boxes, IDS_FILE_IN_USE));
    EXPECT_TRUE(window.Data()->UntitledFile) << "the fallback new book";
    // The lock is held until the checks are done, so the fallback book is made while the requested
    // one is still in use.
    BackFileUnlockExclusive(other);
    BackFileClose(other);
    GlobalFree(name.block);
}

TEST(OpenBook, ARequestWithoutABookIsRefusedBeforeTheOpenBookIsAskedToClose) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Kept.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    BackFile open = window.Data()->BookFile;
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(PUMP_MSG_FILE_CLOSE_QUERY);
    FileOpenRequest nameless = {};
    // Both forms of a request without a book are tried: no request at all, and one whose fields
    // are all zero.
    for (FileOpenRequest* request : { (FileOpenRequest*)nullptr, &nameless }) {
        PumpMsg msg = {};
        msg.window = window.Hwnd();
        msg.message = WM_DROPFILES;
        // A new trap in each round starts its count afresh, so each refusal must raise exactly one
        // error.
        UtilTrap trap(1);
        EXPECT_EQ(FileOpenIntoBook(&msg, (uintptr_t*)request), PUMP_FAIL);
        EXPECT_EQ(trap.Hits(), 1);
        // Clears the error just raised, so the second round does not start with it pending.
        UtilClearError();
    }
    EXPECT_EQ(recorder.Count(PUMP_MSG_FILE_CLOSE_QUERY), 0u) << "the open book was not asked to close";
    EXPECT_EQ(window.Data()->BookFile, open);
    EXPECT_EQ(window.BookPath(), path);
}

namespace {

std::string g_upgradeText;
// Keeps the text it is handed and reports failure, so the book is never converted. A null text is
// kept as "(none)", which differs from the "(not called)" the test stores beforehand.
BOOL RecordUpgradeText(HWND, BackSession, BackDirCache, VIRTUALFILE**, char* text) {
    g_upgradeText = text ? text : "(none)";
    return FALSE;
}

// Marks a book as one of the version before this one.
bool MarkEarlierVersion(const std::string& path) {
    // An UPDATE that matches no row still returns SQLITE_OK, so the change count must be 1 to
    // prove that the format row was there. The && chain stops at the first failure, and the close
    // runs in either case.
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, "UPDATE s_meta SET value=1711904336 WHERE key='format'", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_changes(db) == 1;
    sqlite3_close(db);
    return ok;
}

} // namespace

TEST(OpenBook, TheUpgradeOfAnEarlierBookIsHandedTheRequestsText) {
    static_assert(1711904336u == 0x66099650u, "the version before this one");
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Earlier.TS6"));
    ASSERT_TRUE(MarkEarlierVersion(path));
    FileSetUpgradeStep(RecordUpgradeText);
    g_upgradeText = "(not called)";
    {
        // The inner block destroys the window before the upgrade step is taken away.
        TesFileWindow window;
        TesScriptedMessageBoxes boxes;
        // Yes to the question whether to convert; without it the upgrade step would not be
        // reached.
        boxes.Answer(IDYES);
        EXPECT_EQ(window.Open(path, 0, "Owner's note"), PUMP_HANDLED);
        ASSERT_EQ(boxes.Count(), 2u) << "the question, then the failed conversion";
        EXPECT_NE(boxes.Shown()[0].find("Earlier"), std::string::npos) << "asked with the book's title";
        EXPECT_TRUE(ShownOnce(boxes, IDS_FILE_UPGRADE_FAILED));
        EXPECT_TRUE(window.Data()->UntitledFile) << "a failed upgrade leaves a new book";
    }
    FileSetUpgradeStep(nullptr);
    EXPECT_EQ(g_upgradeText, "Owner's note");
}

TEST(OpenBook, ABookAnotherProgramHoldsWithoutSharingIsInUse) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Shared.TS6"));
    // A share mode of 0 makes Windows refuse every other open of the file until this handle is
    // closed. In the earlier test the book is held by the store's own lock; here it is the system
    // that refuses, and the message must be the same.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not with null.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        // The window goes before the handle is closed, so the file stays held for the window's
        // whole life.
        TesFileWindow window;
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(window.Open(path), PUMP_HANDLED);
        EXPECT_TRUE(ShownOnce(boxes, IDS_FILE_IN_USE));
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_TRUE(window.Data()->UntitledFile) << "the fallback new book";
    }
    CloseHandle(held);
}
