// Go To and type-ahead in the Address section of the running program: a typed text turns the
// book to the first contact whose name begins with it, a chosen row of the Go To list to that
// row's contact, and a text no contact begins with to the first contact of its letter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "program_book.h"
#include "sections/address/address.h"
#include "startup.h"
#include "tsutil.h"

#include <ctype.h>

namespace {

class GoToContactTest : public AddressProgramTest {
protected:
    // Raises the jump as the Go To dialog and type-ahead do; the message's result.
    LRESULT Jump(const char* text, int row) {
        TypeAheadJump jump = {};
        jump.section = Addresses();
        jump.kind = 6;
        jump.text = text;
        jump.row = row;
        PumpMsg answer = PumpMsg();
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, &answer), 0)
            << UtilGetErrorCode();
        PumpPending();
        return answer.result;
    }
    std::string Selected() {
        SelectionNode* node = nullptr;
        SelGetFirstEntry(m_window, nullptr, &node);
        const char* last = node ? (const char*)BackFieldGet((BackRecord)node->entry, ADDR_F_LAST_NAME, nullptr) : nullptr;
        return last ? last : "";
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> names = CardNames(0), right = CardNames(1);
        names.insert(names.end(), right.begin(), right.end());
        return names;
    }
    TesScriptedMessageBoxes boxes;
};

TEST_F(GoToContactTest, ATypedTextOrAChosenRowTurnsToItsContact) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Bob"}, {"Bannister", "Ben"}, {"Carter", "Cy"},
                             {"Miller", "Mo"}, {"Moore", "Max"}}));
    SectionInstance* section = Addresses();
    AddrGetViewState(section)->options.viewMode = 3;  // several small cards a page
    AddrGetViewState(section)->pageSize = 0;
    section->pageCount = -1;
    ASSERT_TRUE(TurnToEntry("Adams"));
    struct Case {
        const char* text;
        int row;
        const char* selected;
    } kCases[] = {
        {"Bak", -1, "Baker"},    {"ban", -1, "Bannister"}, {"Ba", -1, "Baker"},    {"Moo", -1, "Moore"},
        {"Mz", -1, "Miller"},
        {"", 3, "Carter"},       {"", 0, "Adams"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' row " << c.row);
        EXPECT_EQ(Jump(c.text, c.row), 1);
        EXPECT_EQ(Selected(), c.selected);
        std::vector<std::string> shown = Shown();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.selected), shown.end()) << "its page is shown";
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(GoToContactTest, UnderTheCategoryOrderTheEmptyCategorysTextFindsTheFirstEntryOfTheFirstTextTab) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Bob", nullptr, nullptr, nullptr, nullptr, "Business"},
                             {"Carter", "Cy", nullptr, nullptr, nullptr, nullptr, "Clients"}}));
    ASSERT_TRUE(TurnToEntry("Adams"));
    SendMessageA(m_window, WM_COMMAND, 3060 + 3, 0);  // sort by category
    PumpPending();
    ASSERT_EQ(AddrGetViewState(Addresses())->options.sortOrder, 3);
    char* empty = AppLoadString(UtilGetResourceModule(), 1511);
    ASSERT_TRUE(empty);
    std::string typed = empty;
    LocalFree(empty);
    for (char& c : typed) c = (char)toupper((unsigned char)c);  // in any case
    EXPECT_EQ(Jump(typed.c_str(), -1), 1);
    // The first tab with a text under the category order is "#", where the entries without a
    // category file: its first entry.
    EXPECT_EQ(Selected(), "Adams") << "the first entry under the first letter tab with a text";
    EXPECT_EQ(Jump("Bu", -1), 1);
    EXPECT_EQ(Selected(), "Baker");
    EXPECT_EQ(Jump("Cl", -1), 1);
    EXPECT_EQ(Selected(), "Carter");
}

}  // namespace

// The Go To dialog over the Address section names what its list is ordered by.
TEST_F(AddressProgramTest, GoToNamesTheSortOrderOverItsNameList) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}, {"Baker", "Bob"}}));
    ASSERT_TRUE(TurnToEntry("Adams"));
    const struct {
        int sortOrder;
        const char* label;
    } cases[] = {{0, "Last name:"}, {1, "First name:"}, {2, "Company:"}, {3, "Categories:"}, {4, "E-mail:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SendMessageA(m_window, WM_COMMAND, 3060 + c.sortOrder, 0);
        PumpPending();
        ASSERT_EQ(AddrGetViewState(Addresses())->options.sortOrder, c.sortOrder);
        SendMessageA(m_window, WM_COMMAND, 2015, 0);
        PumpPending();
        HWND dialog = TesFindShownWindow("Go To");
        ASSERT_TRUE(dialog) << UtilGetErrorCode();
        char label[64] = "";
        GetDlgItemTextA(dialog, IDC_GOTO_LABEL, label, sizeof label);
        EXPECT_STREQ(label, c.label);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        PumpPending();
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

// With the Address section on show the View menu lists its sort orders, each sorting the
// section when chosen.
TEST_F(AddressProgramTest, TheViewMenuListsTheSortOrdersOfTheAddressSection) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Adams", "Ann"}}));
    ASSERT_TRUE(TurnToEntry("Adams"));
    HMENU view = GetSubMenu(GetMenu(m_window), 2);
    ASSERT_TRUE(view);
    const char* const kOrders[] = {"Last name", "First name", "Company", "Category", "E-mail"};
    for (int order = 0; order < 5; ++order) {
        SCOPED_TRACE(kOrders[order]);
        char text[128] = "";
        ASSERT_GT(GetMenuStringA(view, 3060 + order, text, sizeof text, MF_BYCOMMAND), 0) << "the item is there";
        std::string shown;
        for (const char* c = text; *c; ++c)
            if (*c != '&') shown += *c;
        EXPECT_NE(shown.find(kOrders[order]), std::string::npos) << shown;
    }
    // Each numbered item has a number of its own, "More..." too.
    std::map<int, std::string> numbers;
    for (int i = 0; i < GetMenuItemCount(view); ++i) {
        char text[128] = "";
        GetMenuStringA(view, (UINT)i, text, sizeof text, MF_BYPOSITION);
        const char* c = text[0] == '&' ? text + 1 : text;
        char* end = nullptr;
        const long n = strtol(c, &end, 10);
        if (end == c || *end != ' ') continue;
        EXPECT_FALSE(numbers.count((int)n)) << "number " << n << ": \"" << numbers[(int)n] << "\" and \"" << text << "\"";
        numbers[(int)n] = text;
    }
    EXPECT_GE(numbers.size(), 5u);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

// New Group is an Address command: the Entry menu offers it while an Address section is the
// current one and greys it in the other sections.
TEST_F(AddressProgramTest, NewGroupIsOfferedOnlyInTheAddressSection) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    SectionInstance* address = Addresses();
    ASSERT_TRUE(address);
    std::vector<SectionInstance*> others;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (!s->leafWord && s->sectionTable > 0 && s->type != ADDR_TABLE_TYPE && !s->parent) others.push_back(s);
    ASSERT_FALSE(others.empty());
    auto offered = [&](SectionInstance* section) {
        EXPECT_TRUE(BookTurnTo(m_window, 8, section, 0, 1)) << UtilGetErrorCode();
        PumpPending();
        HMENU bar = GetMenu(m_window);
        SendMessageA(m_window, WM_INITMENU, (WPARAM)bar, 0);
        return !(GetMenuState(bar, 4011, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    };
    for (SectionInstance* other : others) {
        EXPECT_FALSE(offered(other)) << "section type " << other->type;
        EXPECT_TRUE(offered(address)) << "and again in the Address section";
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}
