/*
 * These helpers let a test work a started program's Web addresses section without its dialogs.
 * StartNewBook comes first, as it fills m_window and m_app, which the later steps use. Add then
 * writes a record into the section's table and raises a refresh, and TurnTo looks that record up
 * by title, works out its page and turns the book there.
 */
#include "web_program.h"

#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "sections/web/web_private.h"
#include "start_fixture.h"

SectionInstance* WebProgramFindWeb(AppData* app) {
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == URL_TABLE_TYPE && !s->leafWord) return s;
    return nullptr;
}

int16_t WebProgramStoredTab(SectionInstance* web, const char* title) {
    BackRecord r = BackRecFind(web->sectionTable, URL_F_TITLE, title, 1);
    // A marker unlike the 0 and 1 that Add chooses by itself, so a missing card can't pass for a
    // stored tab.
    int16_t tab = -9;
    if (r > 0) {
        memcpy(&tab, BackFieldGet(r, URL_F_CURRENT_TAB, nullptr), sizeof tab);
        BackRecClose(r, 0);
    }
    return tab;
}

void WebProgramTest::TearDown() {
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
}

SectionInstance* WebProgramTest::StartNewBook(const std::string& path) {
    StartProgramWithNewBook(path, &m_window, &m_app);
    return WebProgramFindWeb(m_app);
}

void WebProgramTest::Add(SectionInstance* web, const char* title, const char* address, bool login, int tab) {
    UrlSectionState* state = UrlGetState(web);
    BackTable table = web->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord card = BackRecCreate(table);
    ASSERT_GT(card, 0);
    // An explicit tab wins, even 0: tab 0 with a login stores 0, while tab -1 with a login stores
    // 1.
    const int16_t cardTab = (int16_t)(tab >= 0 ? tab : login ? 1 : 0);
    const DWORD flag = login ? 1 : 0;
    BackFieldSet(card, URL_F_CURRENT_TAB, &cardTab, 1);
    BackFieldSet(card, URL_F_NEED_LOGIN, &flag, 1);
    BackFieldSetText(card, URL_F_TITLE, 0, title, -1);
    BackFieldSetText(card, URL_F_ADDRESS, 0, address, -1);
    if (login) BackFieldSetText(card, URL_F_ACCOUNT, 0, "me", -1);
    UrlSetIndexKeys(state, card);
    EXPECT_TRUE(BackRecWrite(card, 1));
    BackRecClose(card, 0);
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)web, nullptr, nullptr);
}

long WebProgramTest::TurnTo(SectionInstance* web, const char* title) {
    UrlSectionState* state = UrlGetState(web);
    BackRecord r = BackRecFind(web->sectionTable, URL_F_TITLE, title, 1);
    EXPECT_GT(r, 0);
    if (r <= 0) return -1;
    if (!state->cardsPerPage) {
        EXPECT_TRUE(UrlMeasureLayout(m_window, state));
    }
    UrlRefreshTabs(m_window, state);
    long page = UrlPageOfRecord(state, r);
    BackRecClose(r, 0);
    // The last argument follows the page's parity: page 4 passes 1, page 5 passes 0.
    EXPECT_TRUE(BookTurnTo(m_window, 8, web, (int)page, page % 2 == 0 ? 1 : 0));
    PumpPendingMessages();
    return page;
}
