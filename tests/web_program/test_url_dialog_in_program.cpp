// The web-address card dialog in the running program with a new book: the section's menus are
// grey only while the dialog is open; with "TurnAfterEdit" on, storing a card turns the book to
// the card's page, with it off the book stays where it is.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "sections/web/web_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_tabs.h"
#include "web_program.h"

namespace {

// Runs the program with a new book, stores cards through the real card dialog and checks which
// pages the book then shows. StoreThroughDialog opens the dialog by request, fills in the title
// and presses OK; PageOf then works out the card's page and Shows compares it with both sides of
// the spread. The book is put back to its first pages before each store, so a turn can be told
// from standing still.
class UrlDialogInProgram : public WebProgramTest {
protected:
    // Stores a card through the dialog, as OK does.
    void StoreThroughDialog(SectionInstance* web, const char* title) {
        OpenEntryRequest request{};
        request.section = web;
        const int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        ASSERT_NE(answer, PUMP_FAIL);
        HWND dialog = UrlFindCardDialog(web);
        ASSERT_TRUE(dialog) << UtilGetErrorCode();
        EXPECT_TRUE(SectSectionIsBusy(m_window, web)) << "its menus are grey while the dialog is open";
        SetWindowTextA(UtilGetTabItem(dialog, 1000), title);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        EXPECT_EQ(UrlFindCardDialog(web), nullptr) << UtilGetErrorCode();
        EXPECT_FALSE(SectSectionIsBusy(m_window, web)) << "a closed dialog gives the section its menus back";
        // Lets whatever the store posted, such as a page turn, happen before the caller looks at
        // the book.
        PumpPendingMessages();
    }
    // The page number alone is not enough: both sides can show different sections, so section and
    // page must match on the same side.
    bool Shows(SectionInstance* web, long page) {
        return (m_app->LeftSection == web && m_app->LeftPage == page) ||
               (m_app->RightSection == web && m_app->RightPage == page);
    }
    long PageOf(SectionInstance* web, const char* title) {
        UrlSectionState* state = UrlGetState(web);
        BackRecord r = BackRecFind(web->sectionTable, URL_F_TITLE, title, 1);
        EXPECT_GT(r, 0);
        if (r <= 0) return -1;
        // The page is worked out from the tab list, which must first take in the card just stored.
        UrlRefreshTabs(m_window, state);
        const long page = UrlPageOfRecord(state, r);
        BackRecClose(r, 0);
        return page;
    }
};

TEST_F(UrlDialogInProgram, StoringACardTurnsToItsPageOnlyWithTurnAfterEdit) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* web = StartNewBook(dir.File("Turning.TS6"));
    ASSERT_TRUE(web);
    UrlSectionState* state = UrlGetState(web);
    ASSERT_TRUE(state);
    state->options.turnAfterEdit = TRUE;
    ASSERT_TRUE(BookTurnTo(m_window, 8, web, 0, 1));
    PumpPendingMessages();
    StoreThroughDialog(web, "Zebra");
    long page = PageOf(web, "Zebra");
    // Without this check the next line could hold with no turn at all, since the book already
    // stood at its first pages.
    ASSERT_GT(page, 1) << "the Z tab is well after the first spread";
    EXPECT_TRUE(Shows(web, page)) << "turned to page " << page;

    state->options.turnAfterEdit = FALSE;
    ASSERT_TRUE(BookTurnTo(m_window, 8, web, 0, 1));
    PumpPendingMessages();
    // Another letter near the end of the alphabet, so its page too lies away from the first
    // spread.
    StoreThroughDialog(web, "Yak");
    page = PageOf(web, "Yak");
    ASSERT_GT(page, 1);
    EXPECT_FALSE(Shows(web, page)) << "the book stays at its first pages";
    EXPECT_TRUE(Shows(web, 0) || Shows(web, 1));
}

}  // namespace
