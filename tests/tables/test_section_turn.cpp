// The current section and where Ctrl+Page Up/Down turn: through the divider leaves of the
// book order to the neighbouring section's chosen page, or to a cover; and F5 in hosted mode.
#include "tables_fixture.h"

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "refresh.h"
#include "refresh_handlers.h"
#include "startup.h"
#include "startup_res.h"

namespace {

// Front cover, leaf A, A, leaf B, B, back cover: the order a book with two sections has.
class SectionTurnTest : public testing::Test {
protected:
    void SetUp() override {
        SectionInstance* order[] = {&front, &leafA, &a, &leafB, &b, &back};
        for (size_t i = 0; i < 6; ++i) {
            order[i]->tag = SECTION_INSTANCE_TAG;
            order[i]->prev = i ? order[i - 1] : nullptr;
            order[i]->next = i + 1 < 6 ? order[i + 1] : nullptr;
        }
        front.type = SECTION_TYPE_FRONT_COVER;
        back.type = SECTION_TYPE_BACK_COVER;
        leafA.type = leafB.type = SECTION_TYPE_DIVIDER_LEAF;
        leafA.leafWord = leafB.leafWord = TRUE;
        a.type = b.type = 768;
        dataA.section = &a;
        dataB.section = &b;
        leafA.ownerData = &dataA;
        leafB.ownerData = &dataB;
        window.Data()->SectionInstances = &front;
        ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_TURN_TARGET, PUMP_APPEND, nullptr, AnswerTarget,
                                      nullptr));
        g_refuse = false;
    }
    void TearDown() override {
        AppData* app = window.Data();
        app->SectionInstances = app->LeftSection = app->RightSection = nullptr;
    }
    void Show(SectionInstance* left, SectionInstance* right) {
        window.Data()->LeftSection = left;
        window.Data()->RightSection = right;
    }

    // Section B opens at its third page; the others where they are asked.
    static int AnswerTarget(PumpMsg* msg, uintptr_t*) {
        if (g_refuse) return PUMP_FAIL;
        auto* target = (AppTurnTarget*)msg->lParam;
        if (target->section && target->section->type == 768 && target->section->next &&
            target->section->next->type == SECTION_TYPE_BACK_COVER)
            target->page = 3;
        return PUMP_CONTINUE;
    }

    static bool g_refuse;
    TesBookWindow window;
    SectionInstance front{}, leafA{}, a{}, leafB{}, b{}, back{};
    SectionLeafData dataA{}, dataB{};
};
bool SectionTurnTest::g_refuse = false;

TEST_F(SectionTurnTest, TheCurrentSectionIsTheLeftPagesSectionReadThroughItsLeaf) {
    HWND w = window.Hwnd();
    struct Row {
        SectionInstance* left;
        SectionInstance* right;
        SectionInstance* current;
    } rows[] = {
        {nullptr, nullptr, nullptr},
        {nullptr, &leafA, &leafA},  // nothing on the left: the right page's instance
        {&front, &leafA, &front},   // the front cover on the left
        {&back, nullptr, &back},    // nothing on the right
        {&leafA, &a, &a},           // a leaf is read as the section it stands before
        {&a, &a, &a},
        {&b, &b, &b},
    };
    for (const Row& row : rows) {
        Show(row.left, row.right);
        EXPECT_EQ(BookGetCurrentSection(w), row.current);
    }
}

TEST_F(SectionTurnTest, APageWithoutALeafBeforeItIsAnUnexpectedState) {
    leafA.leafWord = FALSE;  // A's pages now follow the front cover directly
    Show(&a, &a);
    UtilTrap trap(1);
    EXPECT_EQ(BookGetCurrentSection(window.Hwnd()), nullptr);
    EXPECT_EQ(trap.Hits(), 1);
    UtilClearError();
}

TEST_F(SectionTurnTest, EachSectionTurnGoesToTheNeighbouringSectionOrACover) {
    HWND w = window.Hwnd();
    struct Row {
        const char* where;
        SectionInstance* left;
        SectionInstance* right;
        BOOL forward;
        int mode;
        SectionInstance* target;
        int page;
        int side;
    } rows[] = {
        {"front cover, on", &front, &leafA, TRUE, 8, &a, 0, 1},
        {"front cover, back", &front, &leafA, FALSE, 6, nullptr, 0, 1},
        {"first section, on", &a, &a, TRUE, 8, &b, 3, 0},  // B asks for page 3: the left side
        {"first section, back", &a, &a, FALSE, 6, nullptr, 0, 1},
        {"last section, back", &b, &b, FALSE, 8, &a, 0, 1},
        {"last section, on", &b, &b, TRUE, 7, nullptr, 0, 0},
        {"back cover, back", &back, nullptr, FALSE, 8, &b, 3, 0},
        {"back cover, on", &back, nullptr, TRUE, 7, nullptr, 0, 0},
    };
    for (const Row& row : rows) {
        Show(row.left, row.right);
        AppSectionTurn turn = {-1, nullptr, -1, -1};
        ASSERT_TRUE(AppFindSectionTurn(w, row.forward, &turn)) << row.where;
        EXPECT_EQ(turn.mode, row.mode) << row.where;
        EXPECT_EQ(turn.target, row.target) << row.where;
        EXPECT_EQ(turn.page, row.page) << row.where;
        EXPECT_EQ(turn.side, row.side) << row.where;
    }
}

TEST_F(SectionTurnTest, ASectionThatRefusesToSayWhereStopsTheTurn) {
    Show(&a, &a);
    g_refuse = true;
    AppSectionTurn turn = {-1, nullptr, -1, -1};
    EXPECT_FALSE(AppFindSectionTurn(window.Hwnd(), TRUE, &turn));
    EXPECT_EQ(turn.mode, -1);
    EXPECT_TRUE(AppFindSectionTurn(window.Hwnd(), FALSE, &turn)) << "the front cover asks no section";
    EXPECT_EQ(turn.mode, 6);
}

// F5 in hosted mode: only the press without modifiers, only in store mode 1; an open editor
// keeps the book from being minimised.
TEST_F(SectionTurnTest, F5MinimisesOnlyInHostedModeAndNotWhileAnEditorIsOpen) {
    HWND w = window.Hwnd();
    ShowWindow(w, SW_SHOW);
    SetActiveWindow(w);
    HWND editor = CreateWindowExA(0, "STATIC", "editor", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(AppAddModeless(editor, 0, 1));
    int savedMode = g_App.StoreMode;
    struct Row {
        int storeMode;
        LPARAM flags;
        size_t boxes;
    } rows[] = {
        {1, 0x00000001, 1},          // the press in hosted mode: told why not
        {1, (LPARAM)0xC0000001, 0},  // the release does nothing
        {2, 0x00000001, 0},          // standalone: F5 is not the hide key
    };
    for (const Row& row : rows) {
        TesScriptedMessageBoxes boxes;
        g_App.StoreMode = row.storeMode;
        AppKeyboardHook(HC_ACTION, VK_F5, row.flags);
        EXPECT_EQ(boxes.Count(), row.boxes) << row.storeMode << " " << std::hex << row.flags;
        EXPECT_FALSE(IsIconic(w));
        EXPECT_FALSE(window.Data()->MinimizedByKey);
    }
    g_App.StoreMode = savedMode;
    AppRemoveModeless(editor);
    DestroyWindow(editor);

    // Already minimised by the key: nothing more, no message.
    window.Data()->MinimizedByKey = TRUE;
    {
        TesScriptedMessageBoxes boxes;
        EXPECT_FALSE(AppMinimizeBookByKey(w));
        EXPECT_EQ(boxes.Count(), 0u);
    }
    window.Data()->MinimizedByKey = FALSE;
}

}  // namespace
