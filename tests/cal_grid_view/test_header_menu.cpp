// The column header's menu in a view of several calendars: a calendar other than the view's
// own can be renamed or deleted from it, on the menu's next two free ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "bookfile/bookfile_res.h"
#include "dialogs.h"
#include "calendar_fixture.h"
#include "menu_items.h"
#include "sections/calendar/grid/cal_grid.h"

namespace {

// Builds a day grid of several calendars on a real book window, calls the header strip's menu
// handler directly, and checks the items, the registered commands and what those commands do to
// the book. A test calls Make first, which fills own, bar, container and view. Raise then fills
// menu and request, which the test reads before it sends WM_COMMAND or the end message to the
// window. TearDown checks each handle, so a test that stops halfway is still taken down.
class HeaderMenu : public testing::Test {
protected:
    // The view's own calendar, then included instances each standing for a calendar of
    // its own ("Other i") further on in the book.
    void Make(int included) {
        // The indexes below rely on this order. With included = 2 the book holds Own at 0,
        // Included 0 and 1 at 1 and 2, and Other 0 and 1 at 3 and 4.
        m_book.AddCalendar("Own");
        for (int i = 0; i < included; ++i) m_book.AddCalendar(("Included " + std::to_string(i)).c_str());
        for (int i = 0; i < included; ++i) m_book.AddCalendar(("Other " + std::to_string(i)).c_str());
        ASSERT_TRUE(m_book.Load());
        std::vector<SectionInstance*> c = m_book.Calendars();
        ASSERT_EQ(c.size(), (size_t)included * 2 + 1);
        own = c.front();
        for (int i = 1; i <= included; ++i) {
            const DWORD flags = SECTION_FLAG_SUB_VIEW;
            ASSERT_TRUE(BackFieldSet(c[i]->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));
            // With included = 2, c[1] gets c[3] (Other 0) and c[2] gets c[4] (Other 1), so column
            // n stands for "Other n - 1".
            CalGetState(c[i])->owner = c[included + i];
        }
        CalendarState* state = CalGetState(own);
        state->options.displayMode = CAL_VIEW_DAY_MULTI;
        state->leftDate = state->rightDate = TesDay(2025, 6, 18);
        // The view cannot be built on a window without a menu, so the bar has to be attached
        // before the container is appended.
        bar = CreateMenu();
        SetMenu(m_book.Hwnd(), bar);
        struct PumpObjectAttributes a = {};
        a.type = 374;
        a.flags = 0x2000001;
        a.rect = {0, 0, 700, 520};
        a.keyData = (uintptr_t)state;
        a.selectionValue = (uintptr_t)own;
        container = PumpAppendChildObject(m_book.Hwnd(), nullptr, &a, nullptr, nullptr);
        ASSERT_TRUE(container) << UtilGetErrorCode();
        // keyData carried the CalendarState into the append call. Once the view is built, the same
        // field holds the view's own state.
        view = (CalDayViewState*)container->attributes->keyData;
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        if (container) PumpRemoveObject(m_book.Hwnd(), container);
        // The popup is attached to no window, so nothing else destroys it. The bar is detached
        // from the window before it is destroyed.
        if (menu) DestroyMenu(menu);
        if (bar) {
            SetMenu(m_book.Hwnd(), nullptr);
            DestroyMenu(bar);
        }
    }
    // The header strip's menu raised over a column's heading, as the book window raises it.
    int Raise(int column) {
        // A popup left from an earlier call is used again. A test that wants an empty one destroys
        // it and nulls the pointer first, which also keeps TearDown from destroying it twice.
        if (!menu) menu = CreatePopupMenu();
        // 40000 is the first free id offered to the handler. The request is a member because the
        // tests read nextId after Raise has returned.
        request = {menu, 40000, kEndMessage};
        PumpMsg msg = {};
        msg.window = m_book.Hwnd();
        msg.message = PUMP_MSG_CONTEXT_MENU;
        msg.lParam = (LPARAM)&request;
        const RECT& r = view->columnHeadings[column]->attributes->rect;
        // One pixel inside the heading's corner. The handler is given the strip, not the heading,
        // so this point is all that tells it which column is meant.
        msg.pt = {r.left + 1, r.top + 1};
        return CalHeaderBandMenu(&msg, view->headerStrip, view->headerStrip->attributes);
    }
    bool Shown(const char* name) {
        // The calendars are fetched anew on each call, so a deletion shows at once. A null name is
        // skipped, since a std::string cannot be made from it.
        for (SectionInstance* c : m_book.Calendars()) {
            auto text = (const char*)BackFieldGet(c->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
            if (text && std::string(text) == name) return true;
        }
        return false;
    }

    // Goes out in the request and is raised again by the test that ends the menu. Both must use
    // the same number for the commands to be taken back.
    static constexpr UINT kEndMessage = 0x7F31;
    TesCalendarBook m_book;
    SectionInstance* own = nullptr;
    PumpObject* container = nullptr;
    CalDayViewState* view = nullptr;
    HMENU bar = nullptr, menu = nullptr;
    PopupMenuRequest request = {};
};

}  // namespace

TEST_F(HeaderMenu, AnotherCalendarsColumnOffersRenameAndDeleteOnTheNextTwoIds) {
    Make(2);
    ASSERT_EQ(view->columnCount, 3);
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        if (menu) DestroyMenu(menu);
        menu = nullptr;
        ASSERT_EQ(Raise(column), PUMP_HANDLED) << UtilGetErrorCode();
        std::vector<GridMenuItem> items = GridMenuItems(menu);
        ASSERT_EQ(items.size(), 5u);
        EXPECT_EQ(items[0].id, 3010u);
        EXPECT_EQ(items[1].id, 3011u);
        EXPECT_EQ(items[2].text, "Re&name Calendar...");
        EXPECT_EQ(items[2].id, 40000u);
        EXPECT_TRUE(items[3].separator);
        // The item names the calendar the column stands for, not the included instance: column 1
        // gives "Other 0", not "Included 0".
        EXPECT_EQ(items[4].text, "&Delete Other " + std::to_string(column - 1));
        EXPECT_EQ(items[4].id, 40001u);
        EXPECT_EQ(request.nextId, 40002u);
        EXPECT_TRUE(PumpIsCommandRegistered(m_book.Hwnd(), 40000));
        EXPECT_TRUE(PumpIsCommandRegistered(m_book.Hwnd(), 40001));
        // The menu's end takes both commands back.
        PumpRaiseEventEvent(m_book.Hwnd(), kEndMessage, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 40000));
        EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 40001));
    }
}

TEST_F(HeaderMenu, TheViewsOwnColumnOffersNeitherRenameNorDelete) {
    Make(2);
    ASSERT_EQ(Raise(0), PUMP_HANDLED) << UtilGetErrorCode();
    std::vector<GridMenuItem> items = GridMenuItems(menu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 3010u);
    EXPECT_EQ(items[1].id, 3011u);
    // No id was used, so the next user of the menu still starts at 40000.
    EXPECT_EQ(request.nextId, 40000u);
    EXPECT_FALSE(PumpIsCommandRegistered(m_book.Hwnd(), 40000));
}

TEST_F(HeaderMenu, TheDeleteCommandTakesTheColumnsCalendarOutOfTheBook) {
    Make(2);
    ASSERT_EQ(Raise(1), PUMP_HANDLED) << UtilGetErrorCode();
    ASSERT_TRUE(Shown("Other 0"));
    // The command carries only the id, so the column has to be remembered from Raise.
    EXPECT_EQ(PumpRaiseEventEvent(m_book.Hwnd(), WM_COMMAND, 40001, 0, nullptr, nullptr), PUMP_HANDLED)
            << UtilGetErrorCode();
    EXPECT_FALSE(Shown("Other 0"));
    EXPECT_TRUE(Shown("Own")) << "the view's own calendar stays";
}

// The rename item runs the book's rename dialog for the column's calendar: Cancel keeps its
// name, OK with a new one renames that calendar and no other.
TEST_F(HeaderMenu, TheRenameCommandRenamesTheColumnsCalendarThroughTheRenameDialog) {
    Make(2);
    ASSERT_EQ(Raise(1), PUMP_HANDLED) << UtilGetErrorCode();
    const size_t calendars = m_book.Calendars().size();
    // Counts matches instead of stopping at the first, so a rename that touched two calendars
    // would give 2 and fail.
    auto named = [&](const char* name) {
        int count = 0;
        for (SectionInstance* c : m_book.Calendars()) {
            auto text = (const char*)BackFieldGet(c->sectionRecord, 3, nullptr);
            if (text && std::string(text) == name) ++count;
        }
        return count;
    };
    TesScriptedDialogs dialogs;
    // The answer is set before the command because the dialog opens and closes within the call
    // that raises it.
    dialogs.Answer(IDCANCEL);
    EXPECT_EQ(PumpRaiseEventEvent(m_book.Hwnd(), WM_COMMAND, 40000, 0, nullptr, nullptr), PUMP_HANDLED)
            << UtilGetErrorCode();
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(named("Renamed"), 0);
    dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_SECT_NEW_NAME, "Renamed"); });
    // The same id works a second time because the menu's end message has not been raised, so the
    // command is still registered.
    EXPECT_EQ(PumpRaiseEventEvent(m_book.Hwnd(), WM_COMMAND, 40000, 0, nullptr, nullptr), PUMP_HANDLED)
            << UtilGetErrorCode();
    EXPECT_EQ(dialogs.Count(), 2u);
    EXPECT_EQ(named("Renamed"), 1);
    EXPECT_EQ(m_book.Calendars().size(), calendars) << "nothing removed";
}
