// The book's repeat context: opened while a book is attached, given to the repeat operations
// through the book window, let go of on every detach; a book without its repeat store fails
// the attach.
#include "app_data.h"
#include "entry/entry.h"
#include "file_fixture.h"

TEST(RepeatContext, FollowsTheAttachedBookAndServesTheRuleOperations) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Diary.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    INT_PTR context = FileGetRepeatContext(window.Hwnd());
    ASSERT_GT(context, 0);
    EXPECT_EQ(context, window.Data()->RepeatContext);
    // A new rule comes from the book's repeat store, dated as asked.
    TesDateTime start{};
    UtilSetDateTime(&start, 2026, 3, 2, 9, 0, 0, 0);
    INT_PTR rule = 0;
    ASSERT_TRUE(RepeatOpenRule(window.Hwnd(), 0, &rule, 1, &start));
    ASSERT_GT(rule, 0);
    BackTable table = BackRecGetTable(rule);
    char name[32] = "";
    BackTableGetName(table, name, sizeof name);
    EXPECT_STREQ(name, "__REPEAT");
    EXPECT_EQ(UtilCompareDates(static_cast<const TesDateTime*>(BackFieldGet(rule, 6, nullptr)), &start), 0);
    EXPECT_TRUE(RepeatFreeRule(window.Hwnd(), 0, &rule));
    EXPECT_EQ(rule, 0);
    window.Close(1);
    EXPECT_EQ(FileGetRepeatContext(window.Hwnd()), 0);
    // A second close finds nothing to let go of.
    EXPECT_TRUE(FileCloseRepeatContext(window.Hwnd()));
}

TEST(RepeatContext, BookWithoutItsRepeatStoreIsNotAttached) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("NoRepeats.TS6"));
    {
        VIRTUALFILE vf{};
        ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        BackFile file = BackFileOpenConvert(nullptr, 0, &vf, tags, 0, nullptr, 5, 66, nullptr);
        GlobalFree(vf.block);
        ASSERT_GT(file, 0);
        BackTable table = BackTableOpen(file, "__REPEAT");
        ASSERT_GT(table, 0);
        ASSERT_TRUE(BackTableDelete(table));
        BackTableClose(table, 0);
        BackFileClose(file);
    }
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    window.Open(path);
    EXPECT_NE(window.BookPath(), path);
    EXPECT_EQ(FileGetRepeatContext(window.Hwnd()) != 0, window.Data()->BookFile != 0)
        << "only the fallback new book, with its own repeat store, holds a context";
}
