// A call's context menu in the running program: the right click makes the call the selection
// (a call that heads its group carries the heading along with it), so that the menu's
// Completed item acts on the call that was right-clicked.
#include "menu_program.h"

#include "entry/entry.h"
#include "sections/calls/calls.h"

namespace {

const UINT kMenuCallItemClass = 1895;
const UINT kCallCompletedText = 25322;

int CallStoredInt(BackRecord record, int field) {
    BackRecord stored = BackRecOpenAttached(record);
    if (stored <= 0) return -1;
    const void* value = BackFieldGet(stored, field, nullptr);
    const int result = value ? *(const int32_t*)value : 0;
    BackRecClose(stored, 0);
    return result;
}

class CallMenuProgram : public MenuProgramTest {
protected:
    SectionInstance* Calls() const { return SectionOfType(CALL_SECTION_TYPE); }
    // An open call of the clock's day at the hour, stored; open until tear-down.
    BackRecord AddCall(const char* last, int hour) {
        SectionInstance* section = Calls();
        if (!section || !BackFileBeginWrite(m_app->BookFile)) return 0;
        BackRecord r = BackRecCreateEntry(section->sectionTable);
        TesDateTime start = m_clock.Now();
        start.hour = (uint8_t)hour;
        start.minute = 0;
        TesDateTime end = start;
        end.minute = 15;
        const int32_t open = 0;
        bool ok = r > 0 && BackFieldSet(r, CALL_FIELD_START, &start, 1) && BackFieldSet(r, CALL_FIELD_END, &end, 1) &&
                  BackFieldSet(r, CALL_FIELD_LAST_NAME, last, -1) && BackFieldSet(r, CALL_FIELD_NUMBER, "555 0100", -1) &&
                  BackFieldSet(r, CALL_FIELD_COMPLETED, &open, 1) && BackRecWrite(r, 1);
        BackFileEndWrite(m_app->BookFile, ok ? 1 : 0);
        if (!ok) return 0;
        m_open.push_back(r);
        return r;
    }
    // The entries of the selection that are the call.
    int TimesSelected(BackRecord call) {
        int count = 0;
        SelectionNode* node = nullptr;
        for (SelGetFirstEntry(m_window, nullptr, &node); node; SelGetNextEntry(m_window, nullptr, &node))
            count += PumpSameEntry(node->entry, (uintptr_t)call) ? 1 : 0;
        return count;
    }
    // The selection before the click: none, the other call or the clicked call itself.
    void SelectBefore(BackRecord call) {
        ClearSelection();
        if (call) {
            ASSERT_TRUE(BookSelectEntry(m_window, call));
        }
        Pump();
    }
};

}  // namespace

// Whatever was selected before, the right click selects the call under the pointer alone, and
// Completed chosen on its menu marks that call and no other.
TEST_F(CallMenuProgram, CompletedActsOnTheRightClickedCall) {
    enum Before { kNothing, kOtherCall, kClickedCall };
    const struct {
        Before before;
        const char* name;
    } rows[] = {{kNothing, "nothing selected"}, {kOtherCall, "another call selected"},
                {kClickedCall, "the call itself selected"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BackRecord other = AddCall("Other", 9);
        BackRecord clicked = AddCall("Clicked", 10);
        ASSERT_GT(other, 0);
        ASSERT_GT(clicked, 0);
        TurnTo(Calls());
        const BackRecord before = row.before == kOtherCall ? other : row.before == kClickedCall ? clicked : 0;
        ASSERT_NO_FATAL_FAILURE(SelectBefore(before));
        PumpObject* item = ObjectOf(kMenuCallItemClass, clicked);
        ASSERT_TRUE(item) << "the clicked call is on show";
        int completedAt = -1;
        MenuScript look;
        look.whileShown = [&] {
            EXPECT_EQ(TimesSelected(clicked), 1) << "the menu is up with the clicked call selected";
            EXPECT_EQ(TimesSelected(other), 0);
        };
        MenuResult seen = RightClick(item, look);
        ASSERT_TRUE(seen.shown) << "a right click on a call opens its menu";
        for (size_t i = 0; i < seen.items.size(); ++i)
            if (FindItem({seen.items[i]}, ResText(kCallCompletedText))) completedAt = (int)i;
        ASSERT_GE(completedAt, 0) << DescribeMenu(seen.items);

        ASSERT_NO_FATAL_FAILURE(SelectBefore(before));
        item = ObjectOf(kMenuCallItemClass, clicked);
        ASSERT_TRUE(item);
        MenuScript choose;
        choose.choose = completedAt;
        ASSERT_TRUE(RightClick(item, choose).shown);
        EXPECT_EQ(CallStoredInt(clicked, CALL_FIELD_COMPLETED), 1) << "the right-clicked call is completed";
        EXPECT_EQ(CallStoredInt(other, CALL_FIELD_COMPLETED), 0) << "the other call stays open";
        ClearSelection();
        TurnTo(Calendar());
    }
}
