// The Edit and Entry menus' commands in the running program as the selection and the focus
// change: which commands a selection binds, the linking of the selected entries as a chain
// or a star, and the link commands of a focused card or appointment.
#include "menu_program.h"

#include <string>
#include <utility>

#include "dialogs.h"
#include "entry/entry.h"
#include "entry/link_web_dialog_res.h"
#include "entry/links_dialog_res.h"
#include "sections/address/address.h"
#include "sections/address/address_cards.h"
#include "sections/calendar/pages/cal_pages.h"
#include "tsutil.h"

namespace {

// The selection made anew of these entries, in this list order.
void SelectInOrder(HWND window, const std::vector<BackRecord>& entries) {
    // Each entry joins at the head: add them last first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) SelAddEntry(window, (uintptr_t)*it, 0);
}

std::vector<BackRecord> ListOrder(HWND window) {
    std::vector<BackRecord> out;
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node))
        out.push_back((BackRecord)node->entry);
    return out;
}

void HoldShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class EditMenuProgram : public MenuProgramTest {
protected:
    // The pairs (by list position, 1-based) that are linked now.
    std::vector<std::pair<int, int>> LinkedPairs(const std::vector<BackRecord>& entries) {
        std::vector<std::pair<int, int>> pairs;
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                if (BackLinkExists(entries[a], entries[b], 1)) pairs.push_back({(int)a + 1, (int)b + 1});
        UtilClearError();
        return pairs;
    }
};

}  // namespace

// Five selected entries linked without Shift make a chain from the last one back to the first;
// with Shift a star around the last one.
TEST_F(EditMenuProgram, LinkingFiveSelectedEntriesMakesAChainOrWithShiftAStar) {
    const struct {
        bool shift;
        std::vector<std::pair<int, int>> linked;
    } kCases[] = {
        {false, {{2, 1}, {3, 2}, {4, 3}, {5, 4}}},
        {true, {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.shift ? "shift" : "plain");
        std::vector<BackRecord> entries = AddContacts({"Abel", "Baker", "Cole", "Dunn", "Eyre"});
        ASSERT_EQ(entries.size(), 5u);
        ClearSelection();
        SelectInOrder(m_window, entries);
        ASSERT_EQ(ListOrder(m_window), entries);
        ASSERT_TRUE(Registered(4007)) << "two writable entries selected offer Link Selected Entries";
        HoldShift(c.shift);
        SendMessageA(m_window, WM_COMMAND, 4007, 0);
        HoldShift(false);
        Pump();
        EXPECT_EQ(LinkedPairs(entries), c.linked);
        EXPECT_EQ(m_boxes.Count(), 0u);
        ClearSelection();
    }
}

// A link that is there already is passed over without a word; an entry that is no longer
// stored is told once; the walk goes on in both cases.
TEST_F(EditMenuProgram, ADoubledLinkIsSilentAMissingEntryIsToldAndTheWalkGoesOn) {
    const struct {
        const char* why;
        bool doubled, missing;
        size_t boxes;
    } kCases[] = {{"doubled", true, false, 0}, {"missing", false, true, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<BackRecord> entries = AddContacts({"Abel", "Baker", "Cole", "Dunn", "Eyre"});
        ASSERT_EQ(entries.size(), 5u);
        if (c.doubled) {
            ASSERT_TRUE(BackLinkCreate(entries[4], entries[3], 1, 1)) << "5-4 linked beforehand";
        }
        std::vector<BackRecord> selection = entries;
        if (c.missing) {
            // The third selected entry is one the book does not hold.
            selection[2] = BackRecCreateEntry(Addresses()->sectionTable);
            ASSERT_GT(selection[2], 0);
            m_open.push_back(selection[2]);
        }
        ClearSelection();
        SelectInOrder(m_window, selection);
        ASSERT_TRUE(Registered(4007));
        const size_t before = m_boxes.Count();
        HoldShift(true);
        SendMessageA(m_window, WM_COMMAND, 4007, 0);
        HoldShift(false);
        Pump();
        std::string shown;
        for (const std::string& text : m_boxes.Shown()) shown += text + "\n";
        EXPECT_EQ(m_boxes.Count() - before, c.boxes) << shown;
        for (int earlier : {0, 1, 3})
            EXPECT_TRUE(BackLinkExists(entries[4], entries[earlier], 1)) << "the walk went on to " << earlier + 1;
        EXPECT_EQ(UtilGetErrorCode(), 0) << "no error is left behind";
        UtilClearError();
        ClearSelection();
    }
}

// A writable entry offers Cut, Copy, Clear, Copy Special and, with a second writable entry,
// Link Selected Entries; a read-only one only Copy and Copy Special; a read-only second entry
// takes Link Selected Entries away.
TEST_F(EditMenuProgram, ReadOnlyEntriesOfferOnlyCopyAndCopySpecial) {
    std::vector<BackRecord> entries = AddContacts({"Abel", "Baker"});
    ASSERT_EQ(entries.size(), 2u);
    BackRecord readOnly = BackRecOpenAttached(entries[0]);
    BackRecord readOnlySecond = BackRecOpenAttached(entries[1]);
    ASSERT_GT(readOnly, 0);
    ASSERT_GT(readOnlySecond, 0);
    m_open.push_back(readOnly);
    m_open.push_back(readOnlySecond);
    ASSERT_LT(BackRecGetAccess(readOnly), 3);
    const struct {
        const char* why;
        std::vector<BackRecord> selection;
        bool cut, copy, clear, special, link;
    } kCases[] = {
        {"two writable", {entries[0], entries[1]}, true, true, true, true, true},
        {"one writable", {entries[0]}, true, true, true, true, false},
        {"read only first", {readOnly, entries[1]}, false, true, false, true, false},
        {"read only second", {entries[0], readOnlySecond}, true, true, true, true, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearSelection();
        SelectInOrder(m_window, c.selection);
        EXPECT_EQ(Registered(2002), c.cut);
        EXPECT_EQ(Registered(2003), c.copy);
        EXPECT_EQ(Registered(2005), c.clear);
        EXPECT_EQ(Registered(2006), c.special);
        EXPECT_EQ(Registered(4007), c.link);
        HMENU bar = GetMenu(m_window);
        EXPECT_EQ((GetMenuState(bar, 2002, MF_BYCOMMAND) & MF_GRAYED) == 0, c.cut) << "the menu follows";
    }
    ClearSelection();
    EXPECT_FALSE(Registered(2003)) << "an empty selection offers nothing";
}

// Cut is a copy followed by a clear, and it clears only what the copy took: an address group,
// which the copy leaves out, stays in the book while the contact cut with it goes. Clear takes
// both. The two cards are on show, as the user selects them.
TEST_F(EditMenuProgram, CutClearsOnlyWhatItsCopyTookAndLeavesAnAddressGroup) {
    const struct {
        const char* why;
        UINT command;
        const char* contactName;
        const char* groupName;
        bool groupKept;
    } kCases[] = {
        {"cut", 2002, "Abel", "Abbey club", true},
        {"clear", 2005, "Cole", "Chess club", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<BackRecord> made = AddContacts({c.contactName, c.groupName});
        ASSERT_EQ(made.size(), 2u);
        BackRecord contact = made[0], group = made[1];
        ASSERT_EQ(BackRecLock(group), 1);
        const int32_t one = 1;
        ASSERT_TRUE(BackFieldSet(group, ADDR_F_IS_GROUP, &one, 1) && BackRecWrite(group, 1));
        BackRecUnlock(group);
        auto keyOf = [](BackRecord r) {
            const BYTE* id = (const BYTE*)BackFieldGet(r, 0, nullptr);
            return id ? std::vector<BYTE>(id, id + 8) : std::vector<BYTE>();
        };
        const std::vector<BYTE> contactKey = keyOf(contact), groupKey = keyOf(group);
        ASSERT_EQ(contactKey.size(), 8u);
        ASSERT_EQ(groupKey.size(), 8u);
        // The page both cards fall on, on the left of the spread.
        const int page = AddrEntryPage(AddrGetViewState(Addresses()), group);
        ASSERT_TRUE(BookTurnTo(m_window, 8, Addresses(), page, 0));
        Pump();
        ASSERT_TRUE(ObjectOf(ADDR_TYPE_CARD, contact)) << "the contact's card is on show";
        ASSERT_TRUE(ObjectOf(ADDR_TYPE_CARD, group)) << "the group's card is on show";
        ClearSelection();
        SelectInOrder(m_window, {contact, group});
        ASSERT_TRUE(Registered(c.command));
        SendMessageA(m_window, WM_COMMAND, c.command, 0);
        Pump();
        auto stored = [&](const std::vector<BYTE>& key) {
            BackRecord found = BackRecFind(Addresses()->sectionTable, 0, key.data(), 1);
            if (found > 0) BackRecClose(found, 0);
            return found > 0;
        };
        EXPECT_FALSE(stored(contactKey)) << "the contact went";
        EXPECT_EQ(stored(groupKey), c.groupKept);
        EXPECT_EQ(UtilGetErrorCode(), 0);
        EXPECT_EQ(m_boxes.Count(), 0u);
        UtilClearError();
        ClearSelection();
    }
}

// A focused card offers the annotated file link besides the file and web links; a focused
// appointment the file and web links only.
TEST_F(EditMenuProgram, OnlyAnAddressEntryOffersTheAnnotatedFileLink) {
    std::vector<BackRecord> contacts = AddContacts({"Abel"});
    ASSERT_EQ(contacts.size(), 1u);
    TurnToContact(contacts[0]);
    PumpObject* card = ObjectOf(ADDR_TYPE_CARD, contacts[0]);
    ASSERT_TRUE(card) << "the contact's card is on show";
    ASSERT_TRUE(PumpSetFocusObject(m_window, card));
    Pump();
    EXPECT_TRUE(Registered(4008));
    EXPECT_TRUE(Registered(4009));
    EXPECT_TRUE(Registered(4010));
    EXPECT_TRUE(Registered(2013)) << "a stored writable entry can be edited";

    BackRecord appointment = AddAppointment("Dentist", 10);
    ASSERT_GT(appointment, 0);
    TurnTo(Calendar());
    PumpObject* row = ObjectOf(CAL_CLASS_ROW, appointment);
    ASSERT_TRUE(row) << "the appointment is on show";
    ASSERT_TRUE(PumpSetFocusObject(m_window, row));
    Pump();
    EXPECT_TRUE(Registered(4008));
    EXPECT_TRUE(Registered(4009));
    EXPECT_FALSE(Registered(4010));
    // A focus on nothing withdraws them.
    PumpSetFocusObject(m_window, nullptr);
    Pump();
    EXPECT_FALSE(Registered(4008));
    EXPECT_FALSE(Registered(4010));
}


// Filling the section menu again (a page turn does) leaves the commands of the focused entry
// bound: only a change of the focus ends them.
TEST_F(EditMenuProgram, FillingTheSectionMenuKeepsTheFocusedEntrysCommands) {
    std::vector<BackRecord> contacts = AddContacts({"Abel"});
    ASSERT_EQ(contacts.size(), 1u);
    TurnToContact(contacts[0]);
    PumpObject* card = ObjectOf(ADDR_TYPE_CARD, contacts[0]);
    ASSERT_TRUE(card);
    ASSERT_TRUE(PumpSetFocusObject(m_window, card));
    Pump();
    const UINT kCommands[] = {2013, 4008, 4009, 4010};
    for (UINT command : kCommands) ASSERT_TRUE(Registered(command)) << command;
    ASSERT_TRUE(EntryFillSectionMenu(m_window)) << UtilGetErrorCode();
    for (UINT command : kCommands) EXPECT_TRUE(Registered(command)) << command << " stays bound";
    PumpSetFocusObject(m_window, nullptr);
    Pump();
    for (UINT command : kCommands) EXPECT_FALSE(Registered(command)) << command << " ends with the focus";
}

// The link commands of a focused appointment run their dialogs: Link to Web Page links the page,
// and then Links lists it.
TEST_F(EditMenuProgram, TheFocusedEntrysLinkCommandsRunTheWebLinkAndLinksDialogs) {
    BackRecord appointment = AddAppointment("Dentist", 10);
    ASSERT_GT(appointment, 0);
    TurnTo(Calendar());
    PumpObject* row = ObjectOf(CAL_CLASS_ROW, appointment);
    ASSERT_TRUE(row) << "the appointment is on show";
    ASSERT_TRUE(PumpSetFocusObject(m_window, row));
    Pump();
    ASSERT_TRUE(Registered(4009));
    EXPECT_FALSE(Registered(2009)) << "Links waits for a link";
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) {
        SetDlgItemTextA(d, IDC_WEBLINK_DESCRIPTION, "Practice");
        SetDlgItemTextA(d, IDC_WEBLINK_URL, "http://dentist.example/");
    });
    SendMessageA(m_window, WM_COMMAND, 4009, 0);
    Pump();
    ASSERT_TRUE(BackRecHasLinks(appointment, 1)) << "the web page is linked";
    ASSERT_TRUE(Registered(2009)) << "an entry with links offers Links";
    int lines = -1;
    std::string description;
    dialogs.Answer(IDOK, [&](HWND d) {
        lines = (int)SendDlgItemMessageA(d, IDC_LINKS_LIST, LB_GETCOUNT, 0, 0);
        char text[256] = "";
        GetDlgItemTextA(d, IDC_LINKS_DESCRIPTION, text, sizeof text);
        description = text;
    });
    SendMessageA(m_window, WM_COMMAND, 2009, 0);
    EXPECT_EQ(dialogs.Count(), 2u);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(description, "Practice");
}
