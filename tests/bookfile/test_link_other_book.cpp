// Following a link into another book: the record is remembered, 5387 is posted, and its
// handler opens that book in the window and shows the record there.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "app_data.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "file_fixture.h"

namespace {

struct Shown {
    int count = 0;
    BYTE id[8] = {};
    std::string table;
};

// Stands in for the window's own display. Word 0 of the caller data points to the test's Shown,
// and word 1 of the request is the record. The id and table name are copied out here, so the test
// can compare them after the call without holding the record.
int OnShowEntry(PumpMsg* msg, uintptr_t* data) {
    auto* shown = (Shown*)data[0];
    auto* request = (uintptr_t*)msg->lParam;
    BackRecord record = (BackRecord)request[1];
    ++shown->count;
    if (const void* id = BackFieldGet(record, 0, nullptr)) memcpy(shown->id, id, 8);
    char name[128] = "";
    BackTableGetName(BackRecGetTable(record), name, sizeof name);
    shown->table = name;
    return PUMP_CONTINUE;
}

TEST(LinkOtherBook, FollowingARecordOfAnotherBookOpensThatBookAndShowsTheRecord) {
    TesTempDir dir;
    std::string letters = TesMakeNamedBook(dir.File("Letters.TS6"));
    std::string diary = TesMakeNamedBook(dir.File("Diary.TS6"));
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    HWND w = window.Hwnd();

    // A record of the letters book, remembered while that book is open.
    ASSERT_EQ(window.Open(letters), PUMP_CONTINUE);
    BackFile file = window.Data()->BookFile;
    // Long on purpose, since the name must come back whole at the end. Its 69 characters fit the
    // 128-byte buffer in OnShowEntry.
    const char kTable[] = "Letters to the editor of a long-named weekly paper, kept whole please";
    ASSERT_TRUE(BackTableCreate(file, kTable, 0x7001));
    BackTable table = BackTableOpen(file, kTable);
    ASSERT_GT(table, 0);
    static const BackFieldRow kFields[] = {{3, "Text", 6, 255}};
    ASSERT_EQ(BackDefineFields(table, kFields, 1), 1);
    BackRecord record = BackRecCreate(table);
    ASSERT_TRUE(BackFieldSet(record, 3, "Dear editor", -1));
    ASSERT_TRUE(BackRecWrite(record, 1));
    BYTE id[8];
    // Copied while the record is open, because it is compared only after this book has been closed
    // and opened again.
    memcpy(id, BackFieldGet(record, 0, nullptr), 8);
    ASSERT_TRUE(LinkOpenInOtherFile(w, record));
    MSG posted;
    // Takes the posted message out of the queue, which both proves that it was posted and keeps it
    // from being handled by chance later. The test calls the handler itself once the other book is
    // open.
    EXPECT_TRUE(PeekMessageA(&posted, w, PUMP_MSG_OPEN_RECORD, PUMP_MSG_OPEN_RECORD, PM_REMOVE));
    BackRecClose(record, 0);
    BackTableClose(table, 0);
    // The letter has to be in the file when the book is opened again. With the modified mark
    // cleared as well, opening the diary finds no unsaved changes to ask about.
    BackFileFlush(file);
    BackFileSetModified(file, 0);

    // Another book has to be in the window, or following the link would not need to change books.
    ASSERT_EQ(window.Open(diary), PUMP_CONTINUE);
    ASSERT_EQ(window.BookPath(), diary);

    Shown shown;
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)&shown};
    // The node is kept because the handler must be removed before shown, which it points to, goes
    // out of scope.
    PumpHandler* node = PumpAddEventEvent(w, PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, data, OnShowEntry, nullptr);
    ASSERT_TRUE(node);
    PumpMsg msg = {w, PUMP_MSG_OPEN_RECORD, 0, 0};
    EXPECT_EQ(EntryOpenRecordCommand(&msg, nullptr), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(window.BookPath(), letters);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(BackIdCompare(shown.id, id), 0);
    EXPECT_EQ(shown.table, kTable);
    PumpRemoveEventEvent(w, PUMP_MSG_SHOW_ENTRY, node);
    window.Close(1);
}

// A record of a table "Letters" in the book at path, opened through a handle of its own,
// stored with the text; the record and the handle for the caller to close.
struct OtherRecord {
    BackFile file = 0;
    BackTable table = 0;
    BackRecord record = 0;
    BYTE id[8] = {};
    // Closes from the inside out: record, table, then file. The handles are zeroed, so a second
    // call does nothing. There is no destructor, so whoever gets an OtherRecord has to call this.
    void Close() {
        if (record) BackRecClose(record, 0);
        if (table) BackTableClose(table, 0);
        if (file) BackFileClose(file);
        record = table = file = 0;
    }
};

OtherRecord MakeLetter(const std::string& path, const char* text) {
    OtherRecord out;
    VIRTUALFILE name = {};
    EXPECT_TRUE(PlatformFileToVF(&name, 0, path.c_str()));
    static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    out.file = BackFileOpen(nullptr, &name, tags, 0, nullptr, 0, 66);
    // The name is needed only for the open, so its block is freed before the result is checked,
    // and the early return does not leak it.
    GlobalFree(name.block);
    EXPECT_GT(out.file, 0);
    if (out.file <= 0) return out;
    if (!BackTableOpen(out.file, "Letters")) UtilClearError();
    EXPECT_TRUE(BackTableCreate(out.file, "Letters", 0x7001));
    out.table = BackTableOpen(out.file, "Letters");
    static const BackFieldRow kFields[] = {{3, "Text", 6, 255}};
    EXPECT_EQ(BackDefineFields(out.table, kFields, 1), 1);
    out.record = BackRecCreate(out.table);
    EXPECT_TRUE(BackFieldSet(out.record, 3, text, -1));
    EXPECT_TRUE(BackRecWrite(out.record, 1));
    // A copy, so that the id can still be compared after Close.
    memcpy(out.id, BackFieldGet(out.record, 0, nullptr), 8);
    return out;
}

// A record of the window's book joined by a link to a record of another book.
BackRecord LinkedDiaryEntry(BackFile diary, BackRecord letter) {
    EXPECT_TRUE(BackTableCreate(diary, "Diary", 0x7002));
    BackTable table = BackTableOpen(diary, "Diary");
    static const BackFieldRow kFields[] = {{3, "Text", 6, 255}};
    EXPECT_EQ(BackDefineFields(table, kFields, 1), 1);
    BackRecord entry = BackRecCreate(table);
    EXPECT_TRUE(BackFieldSet(entry, 3, "Wrote to the paper", -1));
    EXPECT_TRUE(BackRecWrite(entry, 1));
    // The link is made while records of both books are open, and after the entry has been written.
    EXPECT_TRUE(BackLinkCreate(entry, letter, 1, 1));
    // Only the table is closed here; the entry goes back open, and the caller closes it.
    BackTableClose(table, 0);
    return entry;
}

// A modal dialog that follows the entry's first link when it starts, as a link list does.
struct FollowFromDialog {
    BackRecord entry;
    // Stays -1 if the dialog never started, which differs from the 0 stored when there is no link
    // or no linked record to follow.
    int followed = -1;
};

INT_PTR CALLBACK FollowDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* follow = (FollowFromDialog*)lParam;
    // Each step runs only if the one before it gave a handle, and whatever was opened is closed
    // again, the record before its link.
    BackLink link = BackLinkOpenFirst(follow->entry, 1);
    BackRecord dest = link > 0 ? BackLinkOpenDestRecEx(link, 1) : 0;
    follow->followed = dest > 0 ? LinkFollow(dialog, dest, link, LINK_ITEM_ENTRY) : 0;
    if (dest > 0) BackRecClose(dest, 0);
    if (link > 0) BackLinkClose(link);
    // Still here when the follow did not end it.
    if (IsWindow(dialog) && follow->followed != PUMP_HANDLED) EndDialog(dialog, IDOK);
    return TRUE;
}

INT_PTR RunFollowDialog(HWND owner, FollowFromDialog* follow) {
    // An empty dialog template: no controls, nothing to show.
    std::vector<WORD> tmpl(16, 0);
    // The 16 zeroed words are 32 bytes. The 18-byte header and three empty words for menu, class
    // and title need 24 of them, and the zero item count means no controls follow.
    auto* head = (DLGTEMPLATE*)tmpl.data();
    head->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    head->cx = 100;
    head->cy = 40;
    // The call returns only when the dialog has ended, so follow may live on the caller's stack.
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), head, owner, FollowDialogProc, (LPARAM)follow);
}

} // namespace

TEST(LinkOtherBook, FollowingFromADialogEndsItThenOpensTheLinkedBookAndShowsTheEntry) {
    TesTempDir dir;
    std::string letters = TesMakeNamedBook(dir.File("Letters.TS6"));
    std::string diary = TesMakeNamedBook(dir.File("Diary.TS6"));
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    HWND w = window.Hwnd();
    ASSERT_EQ(window.Open(diary), PUMP_CONTINUE);
    OtherRecord letter = MakeLetter(letters, "Dear editor");
    BackRecord entry = LinkedDiaryEntry(window.Data()->BookFile, letter.record);
    // The link is stored by now, so the letters book is let go before the window has to open it.
    letter.Close();

    FollowFromDialog follow{entry};
    // FollowDialogProc itself ends the dialog with IDOK, so IDCANCEL shows that the follow ended
    // it.
    EXPECT_EQ(RunFollowDialog(w, &follow), IDCANCEL) << "the dialog was ended for the other book";
    EXPECT_EQ(follow.followed, PUMP_HANDLED);
    // The diary's record is closed before the window leaves that book.
    BackRecClose(entry, 0);
    MSG posted;
    ASSERT_TRUE(PeekMessageA(&posted, w, PUMP_MSG_OPEN_RECORD, PUMP_MSG_OPEN_RECORD, PM_REMOVE));

    Shown shown;
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)&shown};
    PumpHandler* node = PumpAddEventEvent(w, PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, data, OnShowEntry, nullptr);
    ASSERT_TRUE(node);
    PumpMsg msg = {w, PUMP_MSG_OPEN_RECORD, 0, 0};
    EXPECT_EQ(EntryOpenRecordCommand(&msg, nullptr), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(window.BookPath(), letters);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(BackIdCompare(shown.id, letter.id), 0);
    EXPECT_EQ(shown.table, "Letters");
    PumpRemoveEventEvent(w, PUMP_MSG_SHOW_ENTRY, node);
    window.Close(1);
}

TEST(LinkOtherBook, ACancelledOpenKeepsTheBookAndShowsNothing) {
    TesTempDir dir;
    std::string letters = TesMakeNamedBook(dir.File("Letters.TS6"));
    std::string diary = TesMakeNamedBook(dir.File("Diary.TS6"));
    TesFileWindow window;
    HWND w = window.Hwnd();
    ASSERT_EQ(window.Open(diary), PUMP_CONTINUE);
    BackFile file = window.Data()->BookFile;
    OtherRecord letter = MakeLetter(letters, "Dear editor");
    // Set before the entry is written, so that the entry and its link remain unsaved and opening
    // the other book has to ask.
    ASSERT_TRUE(BackFileSetAutoCommit(file, 0));
    BackRecord entry = LinkedDiaryEntry(file, letter.record);
    // Called directly, without a dialog, and before letter.Close(), since it needs the open
    // record.
    ASSERT_TRUE(LinkOpenInOtherFile(w, letter.record));
    letter.Close();
    BackRecClose(entry, 0);
    MSG posted;
    ASSERT_TRUE(PeekMessageA(&posted, w, PUMP_MSG_OPEN_RECORD, PUMP_MSG_OPEN_RECORD, PM_REMOVE));

    Shown shown;
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)&shown};
    PumpHandler* node = PumpAddEventEvent(w, PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, data, OnShowEntry, nullptr);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);  // the unsaved diary: Cancel at "save changes?"
    PumpMsg msg = {w, PUMP_MSG_OPEN_RECORD, 0, 0};
    EXPECT_EQ(EntryOpenRecordCommand(&msg, nullptr), PUMP_HANDLED);
    EXPECT_GE(boxes.Count(), 1u);
    // The same handle as before, so the diary stayed open throughout.
    EXPECT_EQ(window.Data()->BookFile, file);
    EXPECT_EQ(window.BookPath(), diary);
    EXPECT_EQ(shown.count, 0);
    PumpRemoveEventEvent(w, PUMP_MSG_SHOW_ENTRY, node);
    // Drops the modified mark, so that closing the window does not raise the save question again.
    BackFileSetModified(file, 0);
    window.Close(1);
}
