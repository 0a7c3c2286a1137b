// Following a link into another book: the record is remembered, 5387 is posted, and its
// handler opens that book in the window and shows the record there.
#include <gtest/gtest.h>

#include <string.h>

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
    memcpy(id, BackFieldGet(record, 0, nullptr), 8);
    ASSERT_TRUE(LinkOpenInOtherFile(w, record));
    MSG posted;
    EXPECT_TRUE(PeekMessageA(&posted, w, PUMP_MSG_OPEN_RECORD, PUMP_MSG_OPEN_RECORD, PM_REMOVE));
    BackRecClose(record, 0);
    BackTableClose(table, 0);
    BackFileFlush(file);
    BackFileSetModified(file, 0);

    ASSERT_EQ(window.Open(diary), PUMP_CONTINUE);
    ASSERT_EQ(window.BookPath(), diary);

    Shown shown;
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)&shown};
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

} // namespace
