// Closing a book: the untitled book's file goes, every per-book handler goes with the
// closed message, queued refreshes are dropped and the save question is asked only when
// the close may ask it.
#include "refresh.h"
#include "bookfile/bookfile_res.h"
#include "file_fixture.h"
#include "render/settings.h"

namespace {

// Commands an untitled book registers whatever its access.
const UINT kPerBookCommands[] = { 1004, 1011, 2014, 2015, 11049, 11071, 15500 };

std::string Caption(HWND window) {
    char caption[300] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

// Leaves the open book with a change the store has not saved.
void MakeUnsavedChange(BackFile file) {
    ASSERT_TRUE(BackFileSetAutoCommit(file, 0));
    BackTable table = BackTableOpen(file, "__SECTIONS");
    ASSERT_GT(table, 0);
    BackRecord row = BackRecCreate(table);
    ASSERT_TRUE(BackFieldSet(row, 3, "Unsaved", -1));
    ASSERT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
    BackTableClose(table, 0);
    ASSERT_TRUE(BackFileIsModified(file));
}

} // namespace

TEST(CloseBook, UntitledBookLeavesNoFileNoHandlerAndNoQueuedRefresh) {
    TesFileWindow window;
    ASSERT_NE(window.NewBook(), PUMP_FAIL);
    std::string path = window.BookPath();
    ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    for (UINT id : kPerBookCommands) EXPECT_TRUE(PumpIsCommandRegistered(window.Hwnd(), id)) << id;
    SectionInstance queued = {};
    queued.sectionRecord = BackRecCreate(window.Data()->SectionsTable);  // a row of "__SECTIONS", never stored
    ASSERT_GT(queued.sectionRecord, 0);
    ASSERT_TRUE(AppQueueRefresh(window.Hwnd(), &queued, -1));
    BackRecClose(queued.sectionRecord, 0);
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(PUMP_MSG_FILE_DETACHED);

    EXPECT_EQ(window.Close(0), PUMP_CONTINUE);
    EXPECT_EQ(window.Data()->BookFile, 0);
    EXPECT_EQ(window.Data()->SectionsTable, 0);
    EXPECT_EQ(window.Data()->CategoriesTable, 0);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    for (UINT id : kPerBookCommands) EXPECT_FALSE(PumpIsCommandRegistered(window.Hwnd(), id)) << id;
    EXPECT_EQ(AppGetRefreshQueue(), nullptr);
    EXPECT_EQ(recorder.Count(PUMP_MSG_FILE_DETACHED), 1u);
    EXPECT_EQ(Caption(window.Hwnd()), TesString(6));
    // With no book the close message has no handler and succeeds.
    EXPECT_EQ(window.Close(0), PUMP_CONTINUE);
}

TEST(CloseBook, TheSaveQuestionIsAskedOnlyWithoutWparamOne) {
    TesTempDir dir;
    TesFileWindow window;
    std::string path = TesMakeNamedBook(dir.File("Named.TS6"));
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    MakeUnsavedChange(window.Data()->BookFile);
    {
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(window.Close(1), PUMP_CONTINUE);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(window.Data()->BookFile, 0);
    }
    // The book stays where it was: only the untitled book's file is deleted.
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    MakeUnsavedChange(window.Data()->BookFile);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(window.Close(0), PUMP_HANDLED);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("Named"), std::string::npos) << boxes.Shown()[0];
    EXPECT_TRUE(window.Data()->BookFile) << "Cancel keeps the book open";
    boxes.Answer(IDNO);
    EXPECT_EQ(window.Close(0), PUMP_CONTINUE);
    EXPECT_EQ(window.Data()->BookFile, 0);
}

// A save that reports success without saving anything.
int SaveNothing(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

TEST(CloseBook, AnsweringYesKeepsTheBookOpenWhileTheChangesAreNotSaved) {
    TesTempDir dir;
    TesFileWindow window;
    std::string path = TesMakeNamedBook(dir.File("Keep.TS6"));
    ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    MakeUnsavedChange(window.Data()->BookFile);
    PumpAddCommandEvent(window.Hwnd(), 1004, PUMP_FRONT, nullptr, SaveNothing, nullptr);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    // Nothing saved the book, so closing it now would lose the change: the close stops.
    EXPECT_NE(window.Close(0), PUMP_CONTINUE);
    EXPECT_EQ(boxes.Count(), 1u);
    ASSERT_TRUE(window.Data()->BookFile);
    EXPECT_TRUE(BackFileIsModified(window.Data()->BookFile));
    UtilClearError();
}

TEST(CloseBook, AnsweringYesSavesTheChangesThenCloses) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Saved.TS6"));
    {
        TesFileWindow window;
        ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
        MakeUnsavedChange(window.Data()->BookFile);
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        EXPECT_EQ(window.Close(0), PUMP_CONTINUE);
        EXPECT_FALSE(window.Data()->BookFile);
    }
    // The row written before the close is in the file.
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, nullptr, 0, nullptr, 5, 64);
    ASSERT_GT(file, 0);
    BackTable table = BackTableOpen(file, "__SECTIONS");
    ASSERT_GT(table, 0);
    bool found = false;
    for (BackRecord row = BackRecOpenAt(table, 0, BACK_POS_FIRST); row > 0 && !found;
         row = BackRecOpenAt(table, 0, BACK_POS_NEXT)) {
        const char* text = BackFieldGetText(row, 3, 0);
        found = text && strcmp(text, "Unsaved") == 0;
        BackRecClose(row, 0);
    }
    EXPECT_TRUE(found);
    BackTableClose(table, 0);
    BackFileClose(file);
    AppFreeVirtualFile(&name);
}
