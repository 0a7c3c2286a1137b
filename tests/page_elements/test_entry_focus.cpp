// Giving the focus from code: only focusable objects take it, through the book's focus
// rule; an entry shown on the pages is focused there, one that is not becomes the focus
// record and is selected in its section's view.
#include "page_fixture.h"

#include <vector>

#include "book_handlers.h"
#include "entry/entry_handlers.h"

namespace {

struct FocusCall {
    PumpObject* object;
    int extend;
    int add;
};
std::vector<FocusCall> g_focusCalls;
EntrySectionView* const kView = (EntrySectionView*)0x5ec7;

}  // namespace

// The focus rule and the view look-up belong to other parts; these stand in for them.
int BookFocusAndSelect(HWND, PumpObject* object, int extend, int add) {
    g_focusCalls.push_back({object, extend, add});
    return 1;
}

EntrySectionView* EntryFindSectionView(HWND, BackRecord) { return kView; }

namespace {

class EntryFocusTest : public PageElementsTest {
protected:
    void SetUp() override {
        PageElementsTest::SetUp();
        g_focusCalls.clear();
    }
    PumpObject* Add(DWORD flags, BackRecord entry = 0) {
        struct PumpObjectAttributes a = {};
        a.type = 0x7e5b;
        a.flags = flags;
        a.entry = (uintptr_t)entry;
        a.rect = {10, 10, 20, 20};
        return PumpAppendChildObject(Hwnd(), Data()->RightPageBody, &a, nullptr, nullptr);
    }
};

TEST_F(EntryFocusTest, OnlyFocusableObjectsGoThroughTheFocusRule) {
    PumpObject* plain = Add(0);
    PumpObject* focusable = Add(PUMP_ATTR_FOCUSABLE);
    ASSERT_TRUE(plain && focusable);
    EXPECT_EQ(BookSetFocusObject(Hwnd(), plain, 1), 1);
    EXPECT_TRUE(g_focusCalls.empty()) << "an object that cannot take the focus is left alone";
    EXPECT_EQ(BookFocusObject(Hwnd(), focusable), 1);
    EXPECT_EQ(BookSetFocusObject(Hwnd(), nullptr, 0), 1);
    ASSERT_EQ(g_focusCalls.size(), 2u);
    EXPECT_EQ(g_focusCalls[0].object, focusable);
    EXPECT_EQ(g_focusCalls[0].extend, 0);
    EXPECT_EQ(g_focusCalls[0].add, 0);
    EXPECT_EQ(g_focusCalls[1].object, nullptr) << "no object clears the focus";
}

TEST_F(EntryFocusTest, AnEntryOnThePagesIsFocusedThereElseItBecomesTheFocusRecord) {
    BackRecord shown = NewEntry();
    BackRecord hidden = NewEntry();
    Add(0, shown);  // not focusable: passed over
    PumpObject* bearer = Add(PUMP_ATTR_FOCUSABLE, shown);
    ASSERT_NE(bearer, nullptr);
    EXPECT_NE(BookSelectEntry(Hwnd(), shown), 0);
    ASSERT_EQ(g_focusCalls.size(), 1u);
    EXPECT_EQ(g_focusCalls[0].object, bearer);

    g_focusCalls.clear();
    EXPECT_NE(BookSelectEntry(Hwnd(), hidden), 0);
    EXPECT_TRUE(g_focusCalls.empty());
    EXPECT_EQ(PumpGetFocusState(Hwnd())->focusEntry, (uintptr_t)hidden);
    EXPECT_TRUE(SelIsEntrySelected(Hwnd(), (uintptr_t)hidden));
    SelClear(Hwnd(), nullptr);
    PumpSetFocusObject(Hwnd(), nullptr);
    BackRecClose(shown, 0);
    BackRecClose(hidden, 0);
}

}  // namespace
