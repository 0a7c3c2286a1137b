// The view-format menu button of a page heading: eight items, the current format checked,
// its name on the button, and each item's command one of the format commands.
#include <gtest/gtest.h>

#include <string>

#include "calendar_fixture.h"
#include "render/menu_buttons.h"

TEST(CalendarViewFormatMenu, TheButtonListsTheEightFormatsWithTheCurrentOneCheckedAndNamed) {
    TesCalendarBook book;
    book.AddCalendar("Work");
    ASSERT_TRUE(book.Load());
    SectionInstance* calendar = book.Calendars().at(0);
    // Indexed by format number, which is also the item's position in the menu, so one table checks
    // both the button text and the items. The ampersands are part of the compared text.
    const char* names[] = {"&Day (Two Pages)", "Day (&One Page)", "Day with &Calendars", "&Week (Two Pages)",
                           "Week (O&ne Page)", "Week with &Time Grid", "&Month", "&Year"};
    for (int format : {3, 6}) {
        CalGetState(calendar)->options.displayMode = (int16_t)format;
        RECT pane = {10, 5, 400, 25};
        PumpObject* button = nullptr;
        ASSERT_EQ(CalBuildViewFormatMenu(book.Hwnd(), nullptr, &pane, 0, 0, &button, (uintptr_t)calendar), 1)
            << UtilGetErrorCode();
        ASSERT_TRUE(button);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
        EXPECT_EQ(attr->id, 1000u);
        // Requires all the bits in the mask and ignores any others.
        EXPECT_EQ(attr->flags & 0x0A008002u, 0x0A008002u);
        EXPECT_EQ(attr->rect.left, 10);
        EXPECT_LT(attr->rect.right, 400) << "as wide as its longest name, not the whole pane";
        MenuButtonData* data = RenderMenuButtonData(button);
        ASSERT_TRUE(data && data->menu);
        EXPECT_STREQ(data->text, names[format]);
        // Must stop the test on a mismatch: GetMenuState returns -1 for a missing item, which
        // would read as checked below.
        ASSERT_EQ(GetMenuItemCount(data->menu), 8);
        for (int i = 0; i < 8; ++i) {
            // Commands run in format order from 3050, so format 6 is command 3056.
            EXPECT_EQ(GetMenuItemID(data->menu, i), (UINT)(3050 + i));
            // Starts empty, so a failed read compares as an empty string.
            char text[64] = "";
            GetMenuStringA(data->menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, names[i]);
            const bool checked = (GetMenuState(data->menu, (UINT)i, MF_BYPOSITION) & MF_CHECKED) != 0;
            EXPECT_EQ(checked, i == format) << "item " << i << " with format " << format;
        }
        // The next pass builds its button in the same window with the same id, 1000, so this one
        // is removed first.
        EXPECT_TRUE(PumpRemoveObject(book.Hwnd(), button));
    }
}
