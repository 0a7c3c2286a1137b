// Reaching a call in the running program: the letter tabs on the page edge, a date asked for,
// the Go To dialog's list and jump, and the keys that move the focus between the calls of
// the spread.
#include <algorithm>
#include <climits>

#include "book/edge_tabs.h"
#include "book/goto_res.h"
#include "calls_screen.h"
#include "entry/entry.h"
#include "goto_window.h"
#include "sections/calls/calls_private.h"

namespace {

// What a test chooses about a call; AddNamed fills in the rest. The name is only pointed to, so it
// must outlive the write, as the string literals used here do.
struct Named {
    const char* last;
    int completed;
    TesDateTime start;
};

class CallsNavigation : public CallsOnScreen {
protected:
    // Does for chosen names and times what AddCalls does for generated ones, also in a single
    // write. The numbers count up from "7946 0000", so calls of the same name still differ.
    void AddNamed(const std::vector<Named>& calls) {
        BackTable table = m_calls->sectionTable;
        ASSERT_TRUE(BackTableBeginWrite(table));
        int n = 0;
        for (const Named& c : calls) {
            BackRecord r = BackRecCreate(table);
            ASSERT_GT(r, 0);
            TesDateTime end = c.start;
            UtilAddToDateTime(&end, 0, 0, 0, 0, 10, 0, 0);
            // The field is set through a pointer, so the value goes into an int32_t first, the
            // type AddCalls hands over as well.
            const int32_t completed = c.completed;
            char number[16];
            wsprintfA(number, "7946 %04d", n++);
            EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_START, &c.start, 1));
            EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_END, &end, 1));
            EXPECT_TRUE(BackFieldSet(r, CALL_FIELD_COMPLETED, &completed, 1));
            SetText(r, CALL_FIELD_FIRST_NAME, "Ann");
            SetText(r, CALL_FIELD_LAST_NAME, c.last);
            SetText(r, CALL_FIELD_NUMBER, number);
            EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
            BackRecClose(r, 0);
        }
        ASSERT_TRUE(BackTableEndWrite(table, 1));
    }
    // The letter tab of the strips beside the section's pages.
    EdgeTabNode* LetterTab(const char* text) {
        // Looks at both sides, since either strip may belong to another section; keyData tells
        // whose it is. The text must match exactly, and side 0 wins if both strips have the tab.
        // The node belongs to the strip, so look it up again after the book has turned.
        for (int side = 0; side < 2; ++side) {
            PumpObject* strip = EdgeTabSetOf(m_window, side);
            if (!strip || (SectionInstance*)strip->attributes->keyData != m_calls) continue;
            for (PumpObject* tab = strip->firstChild; tab; tab = tab->next) {
                auto* node = (EdgeTabNode*)tab->attributes->kindWord;
                if (!PumpIsObjectRemoved(tab) && node && node->text && strcmp(node->text, text) == 0) return node;
            }
        }
        return nullptr;
    }
    // Compares record ids and not the handles, because the caller's record was opened separately
    // from the one the item holds.
    bool OnSpread(BackRecord call) {
        for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody})
            for (PumpObject* item : Items(body))
                if (BackRecGetId((BackRecord)item->attributes->entry) == BackRecGetId(call)) return true;
        return false;
    }
    // A page number alone does not say whose page lies on that side, so the section is checked
    // with it.
    bool SpreadShowsPage(int page) {
        return (m_app->LeftSection == m_calls && m_state->leftPage == page) ||
               (m_app->RightSection == m_calls && m_state->rightPage == page);
    }
    // The first call by the sort order from the position on that the test accepts.
    template <class Accept>
    BackRecord FirstFrom(long position, Accept accept, long* at) {
        // Positions start at 1 and run up to and including the count. A record that is turned down
        // is closed here; the one returned stays open and the caller must close it. The result 0
        // means none was accepted or one failed to open, and then *at is left as it was.
        const long total = BackIndexGetCount(m_calls->sectionTable, m_state->sortField);
        for (; position <= total; ++position) {
            BackRecord r = BackRecOpenAt(m_calls->sectionTable, m_state->sortField, position);
            if (r <= 0) return 0;
            if (accept(r)) {
                *at = position;
                return r;
            }
            BackRecClose(r, 0);
        }
        return 0;
    }
    // Pending messages are handled before returning, so a test sees the book after the new order
    // has taken effect.
    void SortBy(UINT command) {
        BookSendSectionCommand(m_window, command, m_calls);
        PumpPendingMessages();
    }
};

// A full hour in May 2025. The weekday, the last value, is left at 0.
TesDateTime Day(int day, int hour) { return TesDateTime{2025, 5, (uint8_t)day, (uint8_t)hour, 0, 0, 0}; }

// Makes 28 calls under five names, 7 of them completed. By last name the positions are Adams 1 to
// 6, Baker 7 to 12, Mason 13 to 16, Miller 17 to 22 and Young 23 to 28, which the tests below
// build on.
std::vector<Named> LettersLog() {
    std::vector<Named> calls;
    struct Group {
        const char* last;
        int count;
        int completedFirst;  // this many of the group's first calls are completed
    };
    const Group groups[] = {{"Adams", 6, 0}, {"Baker", 6, 0}, {"Mason", 4, 4}, {"Miller", 6, 3}, {"Young", 6, 0}};
    int hour = 0;
    // The day starts again at 1 for each name, while the hour runs on through the groups and wraps
    // from 17 back to 8: Adams has 8 to 13 o'clock, Baker 14 to 17 and then 8 and 9.
    for (const Group& g : groups)
        for (int i = 0; i < g.count; ++i) calls.push_back({g.last, i < g.completedFirst, Day(1 + i, 8 + hour++ % 10)});
    return calls;
}

// Mason comes first under M but has only completed calls, and these are hidden. The tab must
// therefore pass positions 13 to 16 and the completed calls of Miller.
TEST_F(CallsNavigation, ALetterTabTurnsToTheFirstOpenCallFromItsLetterAndTheHashTabToTheFirstPage) {
    ASSERT_NO_FATAL_FAILURE(AddNamed(LettersLog()));
    // Letter tabs, completed calls hidden, calls running on.
    m_state->layout = (int32_t)(CALL_PREF_EDGE_TABS | CALL_PREF_HIDE_COMPLETED | CALL_PREF_GROUP_NONE);
    ASSERT_NO_FATAL_FAILURE(Show(0));
    EdgeTabNode* m = LetterTab("M");
    ASSERT_TRUE(m) << "the strip beside the pages has the letter tabs";
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)m, nullptr, nullptr), PUMP_HANDLED)
        << UtilGetErrorCode();
    PumpPendingMessages();
    long position = 0;
    // The expected call is found by walking the sort index, independently of the tab's own search.
    // The index still holds the hidden calls, so the position counts them too and falls between 17
    // and 22.
    BackRecord expected = FirstFrom(
        1,
        [](BackRecord r) {
            const char* last = (const char*)BackFieldGet(r, CALL_FIELD_LAST_NAME, nullptr);
            BOOL completed = FALSE;
            return last && last[0] >= 'M' && CallIsCompleted(r, &completed) && !completed;
        },
        &position);
    ASSERT_GT(expected, 0);
    EXPECT_STREQ((const char*)BackFieldGet(expected, CALL_FIELD_LAST_NAME, nullptr), "Miller")
        << "Mason's calls are all completed";
    // A negative answer means the position is on no page laid out so far, hence the check before
    // the page is used.
    const int page = CallFindPageOfPosition(m_state, position);
    ASSERT_GE(page, 0);
    EXPECT_TRUE(SpreadShowsPage(page)) << page;
    EXPECT_TRUE(OnSpread(expected));
    BackRecClose(expected, 0);

    EdgeTabNode* hash = LetterTab("#");
    ASSERT_TRUE(hash);
    // If the M tab had already led to page 0, the "#" tab would have nothing to move and the test
    // would prove nothing, so the book is first turned elsewhere.
    if (page == 0) {
        ASSERT_NO_FATAL_FAILURE(Show(3));
    }
    // The tab is looked up again and not taken from hash, since Show may have turned the book in
    // between.
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)LetterTab("#"), nullptr, nullptr),
              PUMP_HANDLED);
    PumpPendingMessages();
    // Page 0 is a right-hand page, so only that side is checked.
    EXPECT_EQ(m_app->RightSection, m_calls);
    EXPECT_EQ(m_state->rightPage, 0);
}

// The letters of the tabs marked in the strips beside the section's pages.
std::vector<std::string> MarkedTabs(HWND window, SectionInstance* section) {
    // Bit 1 of a tab's flags is the mark. Both strips are gathered into one list, side 0 first, so
    // a letter marked on both sides appears twice.
    std::vector<std::string> marked;
    for (int side = 0; side < 2; ++side) {
        PumpObject* strip = EdgeTabSetOf(window, side);
        if (!strip || (SectionInstance*)strip->attributes->keyData != section) continue;
        for (PumpObject* tab = strip->firstChild; tab; tab = tab->next) {
            auto* node = (EdgeTabNode*)tab->attributes->kindWord;
            if (!PumpIsObjectRemoved(tab) && (tab->attributes->flags & 1) && node && node->text) marked.push_back(node->text);
        }
    }
    return marked;
}

TEST_F(CallsNavigation, ThePageOnShowMarksTheLetterTabOfItsFirstCall) {
    std::vector<Named> calls = LettersLog();
    // "#" has a lower character code than "A", so this call sorts ahead of Adams and opens page 0.
    calls.push_back({"#5 Club", 0, Day(9, 9)});
    ASSERT_NO_FATAL_FAILURE(AddNamed(calls));
    m_state->layout = (int32_t)(CALL_PREF_EDGE_TABS | CALL_PREF_GROUP_NONE);
    ASSERT_NO_FATAL_FAILURE(Show(0));
    // Page 0 opens with the club, whose name starts below "A".
    EXPECT_EQ(MarkedTabs(m_window, m_calls), std::vector<std::string>{"#"});
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)LetterTab("Y"), nullptr, nullptr),
              PUMP_HANDLED);
    PumpPendingMessages();
    // The spread with Young's first call: the tab of one of its pages' first calls.
    std::vector<std::string> firsts;
    // Collects at most two letters, one for each page. A page without calls is skipped, because
    // front() needs at least one item.
    for (PumpObject* body : {m_app->LeftPageBody, m_app->RightPageBody}) {
        const std::vector<PumpObject*> items = Items(body);
        if (items.empty()) continue;
        const char* last = (const char*)BackFieldGet((BackRecord)items.front()->attributes->entry, CALL_FIELD_LAST_NAME, nullptr);
        firsts.push_back(std::string(1, last[0]));
    }
    // Both strips show the section: each marks the same tab.
    const std::vector<std::string> marked = MarkedTabs(m_window, m_calls);
    ASSERT_FALSE(marked.empty());
    for (const std::string& m : marked) EXPECT_EQ(m, marked[0]);
    // Either page's first call may decide the mark, so the test accepts both letters and does not
    // demand "Y": the spread with Young's first call can open with Miller.
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), marked[0]), firsts.end()) << marked[0];
    // Shows that the mark has moved on from the one page 0 had.
    EXPECT_NE(marked[0], "#");
}

TEST_F(CallsNavigation, TheDateTabsSpan1800To2100WhenSortedByDateAndNoTabsShowWithoutTheOption) {
    ASSERT_NO_FATAL_FAILURE(AddNamed(LettersLog()));
    m_state->layout = (int32_t)(CALL_PREF_EDGE_TABS | CALL_PREF_GROUP_NONE);
    ASSERT_NO_FATAL_FAILURE(Show(0));
    // A sort command, the layout bits to set with it and the kind of tabs the section should then
    // ask for.
    struct Row {
        UINT command;
        int32_t layout;
        int kind;
    };
    // Orders by a name ask for letters, the order by date for months, and those by number and by
    // completion for none. The last row repeats 3050 without the option, so there it is the option
    // and not the order that removes the tabs.
    const Row rows[] = {{3050, CALL_PREF_EDGE_TABS, EDGE_TABS_LETTERS_2}, {3051, CALL_PREF_EDGE_TABS, EDGE_TABS_LETTERS_2},
                        {3052, CALL_PREF_EDGE_TABS, EDGE_TABS_MONTHS_VERTICAL}, {3054, CALL_PREF_EDGE_TABS, EDGE_TABS_LETTERS_2},
                        {3055, CALL_PREF_EDGE_TABS, EDGE_TABS_NONE}, {3056, CALL_PREF_EDGE_TABS, EDGE_TABS_NONE},
                        {3050, 0, EDGE_TABS_NONE}};
    for (const Row& row : rows) {
        SortBy(row.command);
        // Set after the sort and without turning the page: the request below is answered from the
        // layout as it stands at that moment.
        m_state->layout = (int32_t)(row.layout | CALL_PREF_GROUP_NONE);
        // Zeroed anew for each row, so no kind, date or tab of the row before can pass for an
        // answer.
        EdgeTabRequest request = {};
        request.section = m_calls;
        request.side = 1;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_EDGE_TABS, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        EXPECT_EQ(request.kind, row.kind) << row.command << " " << row.layout;
        if (row.kind == EDGE_TABS_MONTHS_VERTICAL) {
            EXPECT_EQ(request.firstDate.year, 1800);
            EXPECT_EQ(request.firstDate.month, 1);
            EXPECT_EQ(request.lastDate.year, 2100);
            EXPECT_EQ(request.lastDate.month, 12);
            EXPECT_EQ(request.lastDate.day, 31);
        }
        // Nodes that the answer hung on the request are released here, once for each row, as the
        // request itself is only a local.
        EdgeTabFreeNodes(&request.tabs);
    }
}

TEST_F(CallsNavigation, GoingToADateTurnsToItsFirstCallAndADateAfterEveryCallLeavesTheBookWhereItIs) {
    std::vector<Named> calls;
    // One call at 9 o'clock on each day from 1 to 30 May. They share a name, so only the date
    // tells them apart.
    for (int day = 1; day <= 30; ++day) calls.push_back({"Adams", 0, Day(day, 9)});
    ASSERT_NO_FATAL_FAILURE(AddNamed(calls));
    m_state->layout = (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(0));
    SortBy(3052);
    ASSERT_EQ(m_state->sortField, CALL_FIELD_START);
    // Shown again after the sort, so the pages remembered below are those of the order by date.
    ASSERT_NO_FATAL_FAILURE(Show(0));
    const int left = m_state->leftPage, right = m_state->rightPage;
    // The last call is on 30 May, so nothing lies on or after 1 July. The event still counts as
    // handled, but neither page may change.
    EdgeTabGoToDate late{m_calls, TesDateTime{2025, 7, 1, 0, 0, 0, 0}, 0};
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&late, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_EQ(m_state->leftPage, left);
    EXPECT_EQ(m_state->rightPage, right);
    // A time of day on the 25th still finds the call of 9 o'clock.
    EdgeTabGoToDate day{m_calls, TesDateTime{2025, 5, 25, 17, 30, 0, 0}, 0};
    // By 17:30 the call of 9:00 on the 25th is already past. A search for the first call at or
    // after that moment would land on the 26th, so the section has to go by the day alone.
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&day, nullptr, nullptr), PUMP_HANDLED)
        << UtilGetErrorCode();
    PumpPendingMessages();
    long position = 0;
    // With one call a day the match is at position 25. Comparing the day is enough, because the
    // calls are all in May.
    BackRecord expected = FirstFrom(
        1,
        [](BackRecord r) {
            const TesDateTime* d = (const TesDateTime*)BackFieldGet(r, CALL_FIELD_START, nullptr);
            return d && d->day == 25;
        },
        &position);
    ASSERT_GT(expected, 0);
    EXPECT_TRUE(OnSpread(expected));
    EXPECT_TRUE(SpreadShowsPage(CallFindPageOfPosition(m_state, position)));
    BackRecClose(expected, 0);
    // Sorted by name, a date is not the section's to go to.
    SortBy(3050);
    // The same request that was handled a moment ago is now passed on, so only the sort order can
    // have made the difference.
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&day, nullptr, nullptr), PUMP_CONTINUE);
}

TEST_F(CallsNavigation, GoToListsEachKeyOnceAndTurnsToTheFirstCallOfTheKeyChosen) {
    ASSERT_NO_FATAL_FAILURE(AddNamed(LettersLog()));
    m_state->layout = (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(0));
    {
        // The block ends the window's life before the sort below and before the second window is
        // made.
        TesGoToWindow go(m_window);
        GoToSetupRequest setup{m_calls, go.combo, 1, nullptr};
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_SETUP, 0, (LPARAM)&setup, nullptr, nullptr), PUMP_FAIL)
            << UtilGetErrorCode();
        // Completed calls are not hidden in this layout, so Mason is listed too, and 28 calls
        // shrink to five entries.
        EXPECT_EQ(go.Items(), (std::vector<std::string>{"Adams", "Baker", "Mason", "Miller", "Young"}));
        EXPECT_EQ(go.Label(), "&Name:");
    }
    {
        SortBy(3056);
        TesGoToWindow go(m_window);
        GoToSetupRequest setup{m_calls, go.combo, 4, nullptr};
        ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_SETUP, 0, (LPARAM)&setup, nullptr, nullptr), PUMP_FAIL);
        // The order by completion has just two keys, so 28 calls give two entries. Their item data
        // is the value of the key itself, which is checked instead of the wording.
        const std::vector<std::string> items = go.Items();
        ASSERT_EQ(items.size(), 2u) << "open and completed";
        EXPECT_EQ(SendMessageA(go.combo, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendMessageA(go.combo, CB_GETITEMDATA, 0, 0), 0) << "open calls come first, value 0";
        EXPECT_EQ(SendMessageA(go.combo, CB_GETITEMDATA, 1, 0), 1);
        // Back to the order by last name, without which the "Mil" sought below would not be
        // compared with names.
        SortBy(3050);
    }
    Show(0);
    // Kind 1 is the one the name list was set up with. "Mil" is only the start of a key: Mason
    // sorts before it, so Miller is the first name that fits.
    TypeAheadJump jump = {};
    jump.section = m_calls;
    jump.kind = 1;
    jump.text = "Mil";
    PumpMsg answer = PumpMsg();
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, &answer), PUMP_HANDLED)
        << UtilGetErrorCode();
    PumpPendingMessages();
    // A result of 1 means a key was found. The return value cannot tell, as the event is handled
    // in both cases.
    EXPECT_EQ(answer.result, 1);
    long position = 0;
    // Completed calls are on show here, so Miller's first call counts whether it is completed or
    // not, unlike in the letter tab test. The name is compared without a null check because
    // AddNamed gave one to each call.
    BackRecord expected = FirstFrom(
        1, [](BackRecord r) { return strcmp((const char*)BackFieldGet(r, CALL_FIELD_LAST_NAME, nullptr), "Miller") == 0; },
        &position);
    ASSERT_GT(expected, 0);
    EXPECT_TRUE(OnSpread(expected));
    EXPECT_TRUE(SpreadShowsPage(CallFindPageOfPosition(m_state, position)));
    BackRecClose(expected, 0);
    // Past every key: the first page, nothing found.
    jump.text = "Zz";
    // Cleared so that the 1 from the jump before cannot stay behind where 0 is expected.
    answer = PumpMsg();
    ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, &answer), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(m_state->rightPage, 0);
    // A link's text is not a key: answered, nothing moves.
    ASSERT_NO_FATAL_FAILURE(Show(3));
    // The text is still "Zz", which as kind 1 sent the book to page 0. Staying on page 3, a
    // left-hand page, shows that this kind is not looked up among the keys.
    jump.kind = 5;
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, nullptr), PUMP_HANDLED);
    EXPECT_EQ(m_state->leftPage, 3);
}

// The focusable objects under a page's list, in tree order.
void Focusables(PumpObject* under, std::vector<PumpObject*>* out) {
    // An object comes before its children, so a call's heading precedes the call's box if it is
    // the earlier child. Removed objects are skipped with their whole subtree, while one that is
    // empty or cannot take the focus is left out itself but still searched.
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        const RECT& r = c->attributes->rect;
        if ((c->attributes->flags & PUMP_ATTR_FOCUSABLE) && r.right > r.left && r.bottom > r.top) out->push_back(c);
        Focusables(c, out);
    }
}

bool IsHeading(PumpObject* o) { return o->attributes->type == 1894u; }

// Sixty calls for four contacts make groups of fifteen. Page 1 lies on the left and page 2 on the
// right, so both lists have calls to move between.
TEST_F(CallsNavigation, TheKeysMoveTheFocusAcrossTheCallsAndHeadingsOfTheSpread) {
    ASSERT_NO_FATAL_FAILURE(AddCalls(60, 4));
    m_state->layout = (int32_t)CALL_PREF_GROUP_NONE;
    ASSERT_NO_FATAL_FAILURE(Show(1));
    std::vector<PumpObject*> L, R;
    Focusables(PumpGetObjectFromID(m_window, 0x80000222), &L);
    Focusables(PumpGetObjectFromID(m_window, 0x80000223), &R);
    // The rows below use L[0] to L[2] and need the right page's first and last objects to be
    // different ones.
    ASSERT_GE(L.size(), 4u);
    ASSERT_GE(R.size(), 4u);
    ASSERT_TRUE(IsHeading(L[0])) << "a left page repeats its heading";
    ASSERT_FALSE(IsHeading(L[1]));
    auto firstOf = [](const std::vector<PumpObject*>& v, bool heading) -> PumpObject* {
        for (PumpObject* o : v)
            if (IsHeading(o) == heading) return o;
        return nullptr;
    };
    auto lastOf = [](const std::vector<PumpObject*>& v, bool heading) -> PumpObject* {
        for (auto it = v.rbegin(); it != v.rend(); ++it)
            if (IsHeading(*it) == heading) return *it;
        return nullptr;
    };
    // Starts after the given index and does not wrap round; null means the list has no further
    // heading.
    auto nextHeading = [](const std::vector<PumpObject*>& v, size_t from) -> PumpObject* {
        for (size_t i = from + 1; i < v.size(); ++i)
            if (IsHeading(v[i])) return v[i];
        return nullptr;
    };
    // The object of a list nearest in height to a point.
    auto nearest = [](const std::vector<PumpObject*>& v, int y) {
        PumpObject* best = nullptr;
        // Starts at the largest value, so the first object is taken whatever its distance. With a
        // strict comparison the earlier of two equally near objects wins.
        long distance = LONG_MAX;
        for (PumpObject* o : v) {
            const RECT& r = o->attributes->rect;
            const long d = labs(y - (r.top + (r.bottom - r.top) / 2));
            if (d < distance) {
                distance = d;
                best = o;
            }
        }
        return best;
    };
    // L[0] is the heading, so this is the left page's first call. The other starting point is the
    // last object of the right page, where a move onward has nowhere to go.
    PumpObject* start = L[1];
    PumpObject* startRight = R.back();
    const int y = (start->attributes->rect.top + start->attributes->rect.bottom) / 2;
    const int yRight = (startRight->attributes->rect.top + startRight->attributes->rect.bottom) / 2;
    // Null when the group that opens the left page fills it to the end. The next heading is then
    // expected on the right page, as the first row of kind 11 allows for.
    PumpObject* nextOnLeft = nextHeading(L, 1);
    struct Row {
        int kind;
        PumpObject* from;
        PumpObject* expected;
    };
    // Kinds 0 and 1 go to the two ends of the spread, 2 and 3 to the left and right page at the
    // nearest height, 4 and 5 one object back or on, 10 and 11 to the heading before or after, and
    // 13 and 14 to the spread's first and last call. Kinds 6 to 9 answer with null.
    const Row rows[] = {
        {0, start, L.front()},
        {1, start, R.back()},
        {2, start, start},                  // already on the left page
        {2, startRight, nearest(L, yRight)},
        {3, start, nearest(R, y)},
        {3, startRight, startRight},        // already on the right page
        {4, start, L[0]},
        {5, start, L[2]},
        {5, startRight, startRight},        // nothing after it: stays
        {6, start, nullptr},
        {7, start, nullptr},
        {8, start, nullptr},
        {9, start, nullptr},
        {10, start, L[0]},
        {10, R[0], lastOf(L, true)},        // none before it on the right page
        {11, start, nextOnLeft ? nextOnLeft : firstOf(R, true)},
        {11, startRight, startRight},       // no heading after it on the right page
        {12, L[2], L[0]},
        {13, startRight, firstOf(L, false)},
        {14, start, lastOf(R, false)},
    };
    // Each row names its own starting object and gets a fresh message, so no row depends on where
    // the one before ended.
    for (const Row& row : rows) {
        PumpMsg msg = PumpMsg();
        ASSERT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_NAVIGATE, (WPARAM)row.kind, 0, row.from, &msg), 0)
            << row.kind;
        // The handler gives the object to move to as the message's result, so the test compares
        // that pointer and does not ask where the focus is.
        EXPECT_EQ((PumpObject*)msg.result, row.expected) << "kind " << row.kind;
    }
}

}  // namespace
