// The running program with a new book: its Notepad starts with its state and options, the
// options dialog stores the sort order, the section's new-entry command opens the page dialog,
// whose pages keep their order through File Close and a command-line open.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "note_program.h"
#include "pixels.h"
#include "render/settings.h"
#include "section_class.h"
#include "sections/notepad/note_options_res.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

std::string Order(SectionInstance* pages) {
    std::string out;
    const long count = BackIndexGetCount(pages->sectionTable, NOTE_F_SEQUENCE);
    for (long i = 1; i <= count; ++i) {
        BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, i);
        if (page <= 0) return out + " <missing>";
        const char* title = BackFieldGetText(page, NOTE_F_TITLE, 0);
        if (!out.empty()) out += " ";
        out += title ? title : "";
        BackRecClose(page, 0);
    }
    return out;
}

class NotepadInProgram : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(NotepadInProgram, ANewBooksNotepadTakesOptionsAndPagesAndKeepsThemThroughReopening) {
    TesTempDir dir;
    const std::string path = dir.File("Notes.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    ASSERT_FALSE(HasFatalFailure());

    SectionInstance* pages = NoteProgramFindPages(app);
    ASSERT_TRUE(pages) << "a new book has a Notepad";
    NotepadState* state = NoteGetState(pages);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->preferences, NOTE_DEFAULT_PREFERENCES);
    ASSERT_TRUE(NoteContentsOf(pages));
    EXPECT_EQ(NoteContentsOf(pages)->sectionClass ? NoteContentsOf(pages)->sectionClass->type : 0u, NOTE_CONTENTS_TYPE);

    ASSERT_TRUE(NoteProgramNewPage(window, pages, "First")) << UtilGetErrorCode();
    ASSERT_TRUE(NoteProgramNewPage(window, pages, "Second")) << UtilGetErrorCode();
    EXPECT_EQ(Order(pages), "First Second");

    // The options dialog, asked as the section's options: sorted by Page Title from now on.
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND dialog) {
            SendDlgItemMessageA(dialog, IDC_NOTEOPT_ORDER, CB_SETCURSEL, 1, 0);
        });
        EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)pages, nullptr, nullptr),
                  PUMP_HANDLED);
        PumpPendingMessages();
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_EQ(state->sortOrder, NOTE_ORDER_TITLE);

    // The book asks the section for its count and turns to its first page.
    EXPECT_NE(PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)pages, nullptr, nullptr), PUMP_FAIL);
    EXPECT_EQ(pages->pageCount, 2);
    EXPECT_TRUE(BookTurnTo(window, 4104, pages, 0, 1)) << UtilGetErrorCode();
    PumpPendingMessages();
    EXPECT_EQ(app->RightSection, pages) << "page 0 is the right page of its spread";

    // With "turn to a page after saving it", a new page's save turns the book to it.
    ASSERT_TRUE(BookTurnTo(window, 4104, app->FrontCover, 0, 1));
    PumpPendingMessages();
    ASSERT_NE(app->RightSection, pages);
    state->preferences |= NOTE_PREF_TURN_TO_SAVED;
    ASSERT_TRUE(NoteProgramNewPage(window, pages, "Third")) << UtilGetErrorCode();
    EXPECT_TRUE(app->LeftSection == pages || app->RightSection == pages) << "the book shows the page saved";
    state->preferences &= ~NOTE_PREF_TURN_TO_SAVED;

    // File Close, then the book from the command line: pages and options are still there.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    pages = NoteProgramFindPages(app);
    ASSERT_TRUE(pages);
    state = NoteGetState(pages);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->sortOrder, NOTE_ORDER_TITLE);
    EXPECT_EQ(Order(pages), "First Second Third");
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}

// The page dialog opens centred over the book and lists and draws the book's categories.
TEST_F(NotepadInProgram, ThePageDialogOpensOverTheBookWithTheCategoriesDrawn) {
    TesTempDir dir;
    const std::string path = dir.File("Notes.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    ASSERT_TRUE(app);
    SectionInstance* pages = NoteProgramFindPages(app);
    ASSERT_TRUE(pages);
    SectionLeafData* leaf = NoteProgramLeafOf(pages);
    ASSERT_TRUE(leaf);
    SendMessageA(window, WM_COMMAND, leaf->newEntryCommand, 0);
    PumpPendingMessages();
    HWND dialog = NoteFindPageDialog(pages);
    ASSERT_TRUE(dialog);
    RECT box, client;
    GetWindowRect(dialog, &box);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, (POINT*)&client, 2);
    if (box.right - box.left < client.right - client.left && box.bottom - box.top < client.bottom - client.top) {
        EXPECT_NEAR((box.left + box.right) / 2, (client.left + client.right) / 2, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, (client.top + client.bottom) / 2, 1);
    }
    HWND list = (HWND)SendDlgItemMessageA(dialog, IDC_NOTEPAGE_CATEGORIES, UTIL_FIELD_INNER, 0, 0);
    ASSERT_TRUE(list);
    EXPECT_GT(SendMessageA(list, LB_GETCOUNT, 0, 0), 0) << "the book's categories are listed";
    RECT r;
    GetClientRect(list, &r);
    TesCanvas canvas(r.right, r.bottom, RGB(1, 2, 3));
    ASSERT_TRUE(PrintWindow(list, canvas.Dc(), PW_CLIENTONLY));
    EXPECT_GT(canvas.CountColour(GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF, r), 20) << "the names are drawn";
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
    PumpPendingMessages();
}
