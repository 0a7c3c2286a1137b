// Task rows on the To Do pages of the running program: groups and headings, what a row shows
// by the section's options, the status colours on real pixels, and the completion box.
#include "todo_screen.h"

#include "book/book_input.h"
#include "pixels.h"

TEST_F(TodoOnScreen, OnlyAGroupsFirstTaskShowsItsHeading) {
    // Viewed by status (the default): one overdue task, two current ones.
    Add("Overdue", TesDate(2025, 6, 1), TesDate(2025, 6, 10), 0);
    Add("Current one", TesDate(2025, 6, 17), TesDate(2025, 6, 20), 1);
    Add("Current two", TesDate(2025, 6, 16), TesDate(2025, 6, 19), 1);
    m_state->options.options = 0x122;  // no page break between groups
    Show();
    PumpObject* area = m_app->RightPageBody;
    ASSERT_TRUE(area);
    std::vector<PumpObject*> groups = All(area, TODO_CLASS_GROUP);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(All(area, TODO_CLASS_ROW).size(), 3u);
    EXPECT_EQ(All(area, TODO_CLASS_HEADING).size(), 2u) << "one heading per status";
    EXPECT_EQ(All(groups[0], TODO_CLASS_HEADING).size(), 1u);
    EXPECT_EQ(All(groups[1], TODO_CLASS_HEADING).size(), 1u);
    EXPECT_EQ(All(groups[2], TODO_CLASS_HEADING).size(), 0u) << "the second current task continues the group";
}
