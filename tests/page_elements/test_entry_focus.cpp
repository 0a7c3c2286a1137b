// Giving the focus from code: only focusable objects take it, through the book's focus
// rule; an entry shown on the pages is focused and selected on the object that stands for it
// (not on a keyed one that only shows it), one that is not becomes the focus record and is
// selected in its section's view.
#include "page_fixture.h"

#include "book_handlers.h"
#include "entry/entry_handlers.h"

namespace {

EntrySectionView* const kView = (EntrySectionView*)0x5ec7;

}  // namespace

// The view look-up belongs to the section views; this stands in for it.
EntrySectionView* EntryFindSectionView(HWND, BackRecord) { return kView; }

namespace {

class EntryFocusTest : public PageElementsTest {
protected:
    PumpObject* Focused() { return PumpGetFocusState(Hwnd())->focused; }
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
    EXPECT_EQ(Focused(), nullptr) << "an object that cannot take the focus is left alone";
    EXPECT_EQ(BookFocusObject(Hwnd(), focusable), 1);
    EXPECT_EQ(Focused(), focusable);
    EXPECT_EQ(BookSetFocusObject(Hwnd(), nullptr, 0), 1);
    EXPECT_EQ(Focused(), nullptr) << "no object clears the focus";
}

TEST_F(EntryFocusTest, AnEntryOnThePagesIsFocusedThereElseItBecomesTheFocusRecord) {
    BackRecord shown = NewEntry();
    BackRecord hidden = NewEntry();
    Add(0, shown);  // not focusable: passed over
    // Focusable but not selectable, so keyed: it shows the entry (as a group heading shows its
    // first entry) without standing for it, and is passed over.
    PumpObject* keyed = Add(PUMP_ATTR_FOCUSABLE, shown);
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(keyed->attributes->flags & PUMP_ATTR_KEY_FOCUS, 0u);
    PumpObject* bearer = Add(PUMP_ATTR_FOCUSABLE | PUMP_ATTR_SELECTABLE, shown);
    ASSERT_NE(bearer, nullptr);
    EXPECT_NE(BookSelectEntry(Hwnd(), shown), 0);
    EXPECT_EQ(Focused(), bearer) << "the focusable object of the shown entry takes the focus";
    EXPECT_TRUE(SelIsEntrySelected(Hwnd(), (uintptr_t)shown)) << "and the entry is the selection";
    SelClear(Hwnd(), nullptr);

    EXPECT_NE(BookSelectEntry(Hwnd(), hidden), 0);
    EXPECT_EQ(Focused(), nullptr) << "no object on the pages shows the other entry";
    EXPECT_EQ(PumpGetFocusState(Hwnd())->focusEntry, (uintptr_t)hidden);
    EXPECT_TRUE(SelIsEntrySelected(Hwnd(), (uintptr_t)hidden));
    SelClear(Hwnd(), nullptr);
    PumpSetFocusObject(Hwnd(), nullptr);
    BackRecClose(shown, 0);
    BackRecClose(hidden, 0);
}

}  // namespace
