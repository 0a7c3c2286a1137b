// A filter applied in the running program: the Address spread shows only the contacts that
// match it, and clearing the filter (command 3004, which then ends) shows them all again.
#include "program_book.h"

#include <string>
#include <vector>

#include "bookfile/filters.h"
#include "bookfile/filters_res.h"
#include "sections/address/address.h"
#include "tsutil.h"

namespace filter_card_tests {

std::string Load(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

std::string List(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item + '\0';
    return list + '\0';
}

// A one-line filter on the Address section's head, stored as the definition dialog stores it.
BackRecord WriteCityFilter(AppData* app, SectionInstance* addresses, const char* city) {
    SectionInstance* head = nullptr;
    for (SectionInstance* s = app->SectionInstances; s && !head; s = s->next)
        if (s->leafWord && s->ownerData && ((SectionLeafData*)s->ownerData)->section == addresses) head = s;
    if (!head) return 0;
    BackRecord record = BackRecCreate(app->FilterTable);
    if (record <= 0) return 0;
    const std::string fields = List({std::to_string(ADDR_F_CITY)}), tests = List({Load(26046)}),
                      values = List({city}), ops = List({""});
    int16_t lines = 1;
    BOOL show = TRUE;
    bool ok = BackFieldSet(record, FILTER_FIELD_NAME, "City", -1) &&
              BackFieldSet(record, FILTER_FIELD_SECTION, head->storedId, 8) &&
              BackFieldSet(record, FILTER_FIELD_FIELD, fields.data(), (int)fields.size()) &&
              BackFieldSet(record, FILTER_FIELD_TEST, tests.data(), (int)tests.size()) &&
              BackFieldSet(record, FILTER_FIELD_VALUE, values.data(), (int)values.size()) &&
              BackFieldSet(record, FILTER_FIELD_OP, ops.data(), (int)ops.size()) &&
              BackFieldSet(record, FILTER_FIELD_NUM_LINES, &lines, 1) &&
              BackFieldSet(record, FILTER_FIELD_SHOW, &show, 1) && BackRecWrite(record, 1);
    if (!ok) {
        BackRecClose(record, 0);
        return 0;
    }
    return record;
}

TEST_F(AddressProgramTest, AnAddressFilterLeavesOnlyTheMatchingCardsOnTheSpread) {
    StartWithNewBook();
    // One letter's contacts, two cards to a spread at this size.
    ASSERT_TRUE(AddContacts({{"Sand", "Ann", "1 Quay", "Oslo"},
                             {"Scott", "Ben", "2 Road", "Bergen"},
                             {"Shaw", "Cid", "3 Lane", "oslo"},
                             {"Stone", "Dee", "4 Way", "Bergen"}}));
    ASSERT_TRUE(TurnToEntry("Sand"));
    const std::vector<std::string> unfiltered = {"Sand", "Scott"};
    ASSERT_EQ(SpreadNames(), unfiltered);

    BackRecord filter = WriteCityFilter(m_app, Addresses(), "Oslo");
    ASSERT_NE(filter, 0);
    ASSERT_EQ(FilterApplyRecord(m_window, filter), 1) << UtilGetErrorCode();
    BackRecClose(filter, 0);
    PumpPending();
    // The city compares ignoring case: "oslo" matches too, and moves up beside "Sand".
    EXPECT_EQ(SpreadNames(), (std::vector<std::string>{"Sand", "Shaw"}));
    EXPECT_FALSE(TurnToEntry("Scott")) << "a contact the filter hides is not found";
    EXPECT_TRUE(BackTableIsFiltered(Addresses()->sectionTable));
    ASSERT_TRUE(PumpIsCommandRegistered(m_window, FILTER_CMD_CLEAR));
    EXPECT_EQ(GetMenuState(GetMenu(m_window), FILTER_CMD_CLEAR, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Clearing shows everyone again, and the clear command ends with its own run.
    ASSERT_NE(PumpRaiseEventEvent(m_window, WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr), PUMP_FAIL);
    PumpPending();
    EXPECT_FALSE(PumpIsCommandRegistered(m_window, FILTER_CMD_CLEAR));
    EXPECT_FALSE(BackTableIsFiltered(Addresses()->sectionTable));
    ASSERT_TRUE(TurnToEntry("Sand"));
    EXPECT_EQ(SpreadNames(), unfiltered);
}

}  // namespace filter_card_tests
