// The Anniversary class on a real book window and real book: each section gets its state
// with the stored or default options and the indexes its view reads kept current, the state
// goes with the section, and the section answers the book's questions about itself.
#include <gtest/gtest.h>

#include <string>

#include "ann_fixture.h"
#include "refresh.h"
#include "bookfile/show_thru.h"
#include "clock.h"
#include "section_class.h"

namespace {

// One row of the index test: a view and the state expected of five indexes while that view is
// stored.
struct IndexCase {
    int view;
    // Indexes 3, 7, 8, 18 and 20: 1 kept current, 0 deferred.
    int current[5];
};

// Same order as the columns of IndexCase::current, since the test walks both arrays with one
// counter.
const int kIndexes[] = {ANN_F_CATEGORIES, ANN_F_START, ANN_F_END, ANN_F_KEY, ANN_F_SIGN};

// Asks the section for one of its texts. On PUMP_FAIL the answer is "size N", with N read back
// from the request, so a caller can check the room the handler asked for. Otherwise the text ends
// at the first zero byte, which drops the unused rest of the buffer.
std::string Text(TesAnnBook& book, SectionInstance* section, uintptr_t kind, uintptr_t size, int* answer) {
    std::string buffer(size, '\0');
    ObjectTextRequest request{(uintptr_t)section, kind, size ? &buffer[0] : nullptr, size};
    *answer = book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&request);
    if (*answer == PUMP_FAIL) return "size " + std::to_string(request.size);
    return buffer.c_str();
}

}  // namespace

// Checks the state made when no options row names the section. The layout value 18 is 0x12, that
// is 2 for the group break rule plus 0x10 for the edge tabs. Both pages and the page count start
// at -1, meaning not known yet.
TEST(AnnClass, ASectionWithoutAnOptionsRecordOpensByQuarterWithDatesGroupBreaksAndEdgeTabs) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section) << UtilGetErrorCode();
    AnnSectionState* state = AnnGetState(section);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->view, ANN_VIEW_QUARTER);
    EXPECT_EQ(state->displayFlags, 0x40000u) << "dates shown, no line limit";
    EXPECT_EQ(state->layoutFlags, 18u) << "group break rule 2, edge tabs on";
    EXPECT_EQ(state->textColour, 0x02000080u);
    EXPECT_EQ(state->leftPage, -1);
    EXPECT_EQ(state->rightPage, -1);
    EXPECT_EQ(state->owner, section);
    EXPECT_EQ(section->pageCount, -1) << "the binder leaves the count to be asked for";
    BackTable options = BackTableOpen(book.File(), "AnniversaryOptions");
    EXPECT_GT(options, 0) << "the options table was made for the book";
    if (options > 0) BackTableClose(options, 0);
}

// Stores options for the second of two sections only, so the first shows that a row is matched to
// its own section and doesn't leak into the other. A new book for each view keeps one case's row
// away from the next.
TEST(AnnClass, EachSectionReadsItsOwnOptionsAndKeepsTheIndexesItsViewReads) {
    const IndexCase cases[] = {
        {ANN_VIEW_QUARTER, {0, 0, 0, 1, 0}},
        {ANN_VIEW_HALF_YEAR, {0, 0, 0, 1, 0}},
        {ANN_VIEW_ZODIAC, {0, 0, 0, 0, 1}},
        {ANN_VIEW_CATEGORY, {1, 0, 0, 0, 0}},
    };
    for (const IndexCase& c : cases) {
        TesAnnBook book;
        book.AddSection("Birthdays");
        book.AddSection("Holidays");
        ASSERT_TRUE(book.Load());
        std::vector<SectionInstance*> all = book.Anniversaries();
        ASSERT_EQ(all.size(), 2u);
        book.WriteOptions(all[1], (int16_t)c.view, 0x30005, 0x1f4, 0x02112233);
        // The options row could only be written after the first load, because it needs the
        // instance's storedId. The second load builds new states, and those read the row; the list
        // of instances must be fetched again as well.
        book.FreeInstances();
        ASSERT_TRUE(book.Load());
        all = book.Anniversaries();
        ASSERT_EQ(all.size(), 2u);
        AnnSectionState* first = AnnGetState(all[0]);
        AnnSectionState* second = AnnGetState(all[1]);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->view, ANN_VIEW_QUARTER) << "the other section keeps the defaults";
        EXPECT_EQ(second->view, c.view);
        EXPECT_EQ(second->displayFlags, 0x30005u);
        EXPECT_EQ(second->layoutFlags, 0x1f4u);
        EXPECT_EQ(second->textColour, 0x02112233u);
        // The table says 1 for current while BackIndexIsDeferred says 1 for the opposite, hence
        // the swap. For the category view, {1, 0, 0, 0, 0} expects 0 for ANN_F_CATEGORIES and 1
        // for the other four.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(BackIndexIsDeferred(all[1]->sectionTable, kIndexes[i]), c.current[i] ? 0 : 1)
                << "view " << c.view << " index " << kIndexes[i];
    }
}

// Builds a show-through cache first, so the state has something to release when its section goes.
// After PUMP_MSG_SECTION_GONE only section->sectionData is read; the saved state pointer must not
// be used any more.
TEST(AnnClass, TheStateGoesWithItsSection) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    AnnSectionState* state = AnnGetState(section);
    ASSERT_TRUE(state);
    // A show-through cache holds record references: they go with the state.
    book.Put(section, "Kept", TesDay(2001, 5, 2), true);
    // The range of 1 to 7 May 2001 takes in the entry stored on 2 May. Collecting it fills
    // state->dayLists, which the assertion below confirms before the section is dropped.
    CalShowThruRequest prepare{};
    prepare.source = section;
    prepare.start = TesDay(2001, 5, 1);
    prepare.end = TesDay(2001, 5, 7);
    ASSERT_EQ(book.Raise(CAL_MSG_SHOWTHRU_COLLECT, (LPARAM)&prepare), PUMP_CONTINUE);
    ASSERT_TRUE(state->dayLists);
    EXPECT_EQ(book.Raise(PUMP_MSG_SECTION_GONE, (LPARAM)section), PUMP_HANDLED);
    EXPECT_EQ(section->sectionData, nullptr);
}

TEST(AnnClass, TheClassRecordNamesTheKindAndItsPictures) {
    // With false the fixture doesn't start the class, so the test can call AnnSectionStart itself
    // and look at the record it fills.
    TesAnnBook book(false);
    SectionClass* record = book.Class();
    ASSERT_TRUE(AnnSectionStart(book.Hwnd(), record));
    EXPECT_EQ(record->type, (DWORD)ANN_SECTION_TYPE);
    EXPECT_EQ(record->nameStringId, 114u);
    EXPECT_EQ(record->resourceIds[0], 106u);
    EXPECT_EQ(record->resourceIds[8], 186u);
    EXPECT_EQ(record->resourceId, 513u);
    ASSERT_TRUE(record->kindText);
    char noun[128] = "";
    // Read from the same resource module as the class uses, so the comparison doesn't depend on
    // the wording of the string. It is the string the section also gives as its text of kind 4.
    LoadStringA(UtilGetResourceModule(), 74, noun, sizeof noun);
    EXPECT_STREQ(record->kindText, noun);
}

// Each kind is asked for twice, once with ample room and once with 3 bytes. The short request must
// fail with error 80 and report the full length plus one for the terminator.
TEST(AnnRequests, TheSectionsTextsByKind) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    const struct {
        uintptr_t kind;
        UINT id;
    } rows[] = {{1, 3703}, {2, 3702}, {3, 3704}, {4, 74}, {5, 25084}, {6, 84}, {7, 94}, {8, 3710}};
    for (const auto& row : rows) {
        char want[512] = "";
        // A missing or empty string would make the comparison below pass on two empty texts, so it
        // ends the test here.
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), row.id, want, sizeof want), 0) << row.id;
        int answer = 0;
        EXPECT_EQ(Text(book, section, row.kind, 512, &answer), want) << row.kind;
        EXPECT_EQ(answer, PUMP_CONTINUE) << row.kind;
        // Too small a buffer asks for the room the text needs.
        std::string failed;
        try {
            failed = Text(book, section, row.kind, 3, &answer);
        } catch (CTesException*) {
        }
        EXPECT_EQ(answer, PUMP_FAIL) << row.kind;
        EXPECT_EQ(failed, "size " + std::to_string(strlen(want) + 1)) << row.kind;
        EXPECT_EQ(UtilGetErrorCode(), 80) << row.kind;
        // Clears error 80 so that the next row starts without it.
        UtilClearError();
    }
    int answer = 0;
    EXPECT_EQ(Text(book, section, 9, 512, &answer), "") << "a kind without a text gives none";
    EXPECT_EQ(answer, PUMP_CONTINUE);
}

// The dated views cover the 300 years from 1801 to 2100, with two pages beyond the dated ones: 4 *
// 300 + 2 = 1202 by quarter and 2 * 300 + 2 = 602 by half-year. With the clock held at 16 December
// 2026, today's page is 4 * 225 + 4 = 904 in the first and 2 * 225 + 2 = 452 in the second.
TEST(AnnRequests, ThePageCountGoToKindAndTodaysPageFollowTheView) {
    TesFixedClock clock(TesDay(2026, 12, 16));
    const struct {
        int view;
        int pages;
        int goToKind;
        WPARAM goToWParam;
        int today;  // -1: a list view leaves the turn alone
    } rows[] = {
        {ANN_VIEW_QUARTER, 1202, 3, 0, 4 * (2026 - 1801) + 4},
        {ANN_VIEW_HALF_YEAR, 602, 2, 3, 2 * (2026 - 1801) + 2},
        {ANN_VIEW_ZODIAC, 2, 4, 0, -1},
        {ANN_VIEW_CATEGORY, 2, 1, 0, -1},
    };
    for (const auto& row : rows) {
        TesAnnBook book;
        SectionInstance* section = book.LoadOne();
        ASSERT_TRUE(section);
        // Set straight in the state, so no options row or second load is needed. The requests
        // below work from the state's view at the time they are raised.
        AnnGetState(section)->view = (WORD)row.view;
        EXPECT_EQ(book.Raise(PUMP_MSG_PAGE_COUNT, (LPARAM)section), PUMP_HANDLED);
        EXPECT_EQ(section->pageCount, row.pages) << row.view;
        EXPECT_EQ(book.Raise(PUMP_MSG_REFRESH_SECTION, (LPARAM)section), PUMP_CONTINUE);
        EXPECT_EQ(section->pageCount, -1) << "changed entries ask for the count again";

        PumpMsg msg{};
        EXPECT_EQ(book.Raise(PUMP_MSG_JUMP_KIND, (LPARAM)section, 0, &msg), PUMP_HANDLED);
        EXPECT_EQ(msg.result, row.goToKind) << row.view;
        EXPECT_EQ(msg.wParam, row.goToWParam) << row.view;

        // Page 77 is none of the expected answers, so finding it afterwards shows that a list view
        // left the target alone. The message gives PUMP_CONTINUE in both cases, so only the page
        // tells them apart.
        AppTurnTarget target{section, 77};
        EXPECT_EQ(book.Raise(PUMP_MSG_TURN_TARGET, (LPARAM)&target), PUMP_CONTINUE);
        EXPECT_EQ(target.page, row.today < 0 ? 77 : row.today) << row.view;
    }
}

// Layouts 10, 11, 31 and 32 have a picture for each variant, while layout 4 gives 2480 for both.
// The same table is checked twice, through the lookup function and through the message that loads
// the bitmap.
TEST(AnnRequests, PrintLayoutPicturesAndTheRangeQuestion) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    const struct {
        int layout;
        BOOL variant;
        UINT id;
    } rows[] = {{10, TRUE, 2460}, {10, FALSE, 2461}, {11, TRUE, 2470}, {11, FALSE, 2471}, {31, TRUE, 2480},
                {31, FALSE, 2481}, {32, TRUE, 2530}, {32, FALSE, 2531}, {4, TRUE, 2480}, {4, FALSE, 2480}};
    for (const auto& row : rows) {
        EXPECT_EQ(AnnLayoutBitmapId(row.layout, row.variant), row.id) << row.layout;
        HBITMAP bitmap = nullptr;
        AnnLayoutBitmapRequest request{&bitmap, ANN_SECTION_TYPE, row.layout, row.variant};
        EXPECT_EQ(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&request), PUMP_HANDLED) << row.layout;
        ASSERT_TRUE(bitmap) << row.layout;
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 48) << row.id;
        EXPECT_EQ(info.bmHeight, 64) << row.id;
        // The bitmap handed back through the request belongs to the asker, which has to delete it.
        DeleteObject(bitmap);
    }
    HBITMAP none = nullptr;
    // Layout 10 has a picture in this class, so only the foreign type 768 can be the reason for
    // leaving the handle null.
    AnnLayoutBitmapRequest other{&none, 768, 10, TRUE};
    EXPECT_EQ(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&other), PUMP_CONTINUE);
    EXPECT_FALSE(none) << "another kind's layout";

    // The answer starts at 0, so a row that expects 0 is told apart by its result: layout 5 is
    // handled with the answer 0, whereas a set flag or another type is passed on without an
    // answer.
    const struct {
        uintptr_t layout;
        uintptr_t type;
        uintptr_t flag;
        int answer;
        int result;
    } queries[] = {
        {0, ANN_SECTION_TYPE, 0, 1, PUMP_HANDLED},
        {5, ANN_SECTION_TYPE, 0, 0, PUMP_HANDLED},
        {0, ANN_SECTION_TYPE, 1, 0, PUMP_CONTINUE},
        {0, 768, 0, 0, PUMP_CONTINUE},
    };
    for (const auto& q : queries) {
        int answer = 0;
        AnnLayoutQueryRequest request{q.layout, q.type, q.flag, &answer};
        EXPECT_EQ(book.Raise(PUMP_MSG_FRAME_STYLE_QUERY, (LPARAM)&request), q.result) << q.layout << "/" << q.type;
        EXPECT_EQ(answer, q.answer) << q.layout << "/" << q.type << "/" << q.flag;
    }
}

// Both requests go to the same list box. The count stays 0 after type 768 and becomes 1 after type
// 256, so the single line can only come from the second request.
TEST(AnnRequests, TheSectionIsOfferedToShowThroughIntoCalendarsOnly) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    HWND list = CreateWindowA("LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, book.Hwnd(), nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(list);
    ShowThruListRequest toDo{list, 768, nullptr};
    EXPECT_EQ(book.Raise(PUMP_MSG_LIST_SHOW_THRU, (LPARAM)&toDo), PUMP_CONTINUE);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    ShowThruListRequest calendar{list, 256, nullptr};
    EXPECT_EQ(book.Raise(PUMP_MSG_LIST_SHOW_THRU, (LPARAM)&calendar), PUMP_CONTINUE);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
    DestroyWindow(list);
}

namespace {

// File-wide because the hook is a plain function and can't carry data of its own. g_refuse is the
// registration to turn down, and g_asked is one more than the number last offered.
int g_refuse = -1;
int g_asked = 0;
BOOL RefuseOne(int registration) {
    g_asked = registration + 1;
    return registration == g_refuse;
}

}  // namespace

// Refuses registration 0, then 1, and so on, each time with a new book, until a start succeeds. If
// a start made six registrations, numbered 0 to 5, the pass with refuse = 6 would end with g_asked
// = 6, and 6 <= 6 stops the loop.
TEST(AnnClass, AClassStartThatFailsPartWayLeavesNoHandlerBehind) {
    for (int refuse = 0;; ++refuse) {
        TesAnnBook book(false);
        g_refuse = refuse;
        g_asked = 0;
        AnnRegisterFaultProc old = AnnSetRegisterFaultHook(RefuseOne);
        BOOL started = FALSE;
        try {
            started = AnnSectionStart(book.Hwnd(), book.Class());
        } catch (CTesException*) {
        }
        // Put back before any check, so that a failed assertion can't leave RefuseOne installed
        // for later tests.
        AnnSetRegisterFaultHook(old);
        UtilClearError();
        if (g_asked <= refuse) {
            EXPECT_TRUE(started) << "no registration was refused";
            EXPECT_GT(refuse, 4) << "the class registers its five messages and the print rows";
            break;
        }
        EXPECT_FALSE(started) << refuse;
        // Loading a section gives any handler still registered the chance to make its state. A
        // null sectionData therefore shows that the registrations made before the refused one were
        // taken back.
        book.AddSection("Anniversaries");
        ASSERT_TRUE(book.Load());
        std::vector<SectionInstance*> all = book.Anniversaries();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->sectionData, nullptr) << "refused at " << refuse << ": no state was made";
    }
}
