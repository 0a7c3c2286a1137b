// The View menu of the running program while a Calls page is shown: its first items are the
// section's seven orders, numbered, at the commands of the sort button; the order by category
// picked there lays the calls out once per category.
#include <string>
#include <vector>

#include "calls_screen.h"
#include "sections/calls/calls_res.h"

namespace {

std::vector<std::string> SortNames() {
    char all[512] = "";
    EXPECT_GT(LoadStringA(UtilGetResourceModule(), IDS_CALL_SORT_NAMES, all, sizeof all), 0);
    std::vector<std::string> names;
    std::string text = all;
    for (size_t at = 0;;) {
        const size_t comma = text.find(',', at);
        names.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return names;
}

std::string ItemText(HMENU menu, UINT id) {
    char text[260] = "";
    if (GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0) return "";
    return text;
}

TEST_F(CallsOnScreen, TheViewMenuListsTheSevenOrdersOfTheCallsShownAtTheSortCommands) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(6, 3));
    ASSERT_NO_FATAL_FAILURE(Show(0));
    ASSERT_TRUE(m_app->LeftSection == m_calls || m_app->RightSection == m_calls);
    HMENU view = GetSubMenu(GetMenu(m_window), 2);
    ASSERT_TRUE(view);
    SendMessageA(m_window, WM_INITMENUPOPUP, (WPARAM)view, MAKELPARAM(2, FALSE));
    PumpPendingMessages();
    const std::vector<std::string> names = SortNames();
    ASSERT_EQ(names.size(), 7u);
    for (UINT i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        const UINT id = 3050 + i;
        EXPECT_EQ(ItemText(view, id), "&" + std::to_string(i + 1) + " " + names[i]);
        EXPECT_EQ(GetMenuItemID(view, (int)i), id) << "at the top, in command order";
        EXPECT_FALSE(GetMenuState(view, id, MF_BYCOMMAND) & MF_GRAYED) << "the section takes it";
    }
    EXPECT_EQ(GetMenuState(view, 3057, MF_BYCOMMAND), (UINT)-1) << "seven and no more";
    // The menu's item is the section's order: picked, it re-sorts the calls.
    SendMessageA(m_window, WM_COMMAND, 3053, 0);
    PumpPendingMessages();
    EXPECT_EQ(m_state->sortField, CALL_FIELD_CATEGORIES);
}

TEST_F(CallsOnScreen, SortedByCategoryTheSpreadShowsEachCallUnderEachOfItsCategoriesWithoutAnError) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(6, 3));
    // Two calls with two categories each, one with one: the rest have none.
    BackTable table = m_calls->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    const std::string lists[] = {std::string("Sales\0Support", 13), std::string("Sales\0Urgent", 12), "Support"};
    for (int i = 0; i < 3; ++i) {
        BackRecord r = BackRecOpenAt(table, CALL_FIELD_LAST_NAME, i + 1);
        ASSERT_GT(r, 0);
        ASSERT_EQ(BackRecLock(r), 1);
        std::string list = lists[i];
        list.append(2, '\0');
        EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_CATEGORIES, list.data(), (int)list.size()));
        EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
        BackRecClose(r, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    m_state->layout = (m_state->layout & ~(int32_t)CALL_PREF_GROUP_MASK) | (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(0));
    BookSendSectionCommand(m_window, 3053, m_calls);
    PumpPendingMessages();
    ASSERT_EQ(m_state->sortField, CALL_FIELD_CATEGORIES);
    ASSERT_NO_FATAL_FAILURE(Show(0));
    // Five category entries and three calls without one: eight items from page 0 on.
    long items = 0;
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody})
        if ((body == m_app->LeftPageBody ? m_app->LeftSection : m_app->RightSection) == m_calls)
            items += (long)Items(body).size();
    EXPECT_EQ(BackIndexGetCount(table, CALL_FIELD_CATEGORIES), 8);
    EXPECT_EQ(items, 8) << "every entry of the category index is one item";
    EXPECT_FALSE(UtilIsErrorPending()) << UtilGetErrorCode();
}

}  // namespace
