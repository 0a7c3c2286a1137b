// The member links of an address group in the running program: which members a group can
// take to another section, the links to members out of the session's reach removed from it,
// a group dropped on another Address section's tab going with the members it can take, and
// the user's deletion of a group or of one of its members leaving no link behind on either
// side, in this book or in another book on disk.
#include "program_book.h"

#include <string>
#include <vector>

#include "bookfile/section_list.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "pump.h"
#include "pump_msgs.h"
#include "schema.h"
#include "sections/address/address.h"
#include "tsutil.h"

namespace {

// Group passes this value for both ends of a link, so the same walk over a group gives its members
// and over a contact gives its groups.
const DWORD kMemberLink = 0x40000;
// The far book's table has this one text field, under id 3. FarPerson writes that id and Members
// and FarMembers read it, so the three must change together.
const BackFieldRow kTitleRows[] = {{3, "Title", BACK_KIND_TEXT, 60}};

// Closes its handle at scope end, also when an ASSERT leaves the test early. A zero or negative
// handle is left alone, so the result of a failed find can be stored here directly. A copy would
// close the same handle twice.
struct OpenRecord {
    BackRecord record = 0;
    ~OpenRecord() {
        if (record > 0) BackRecClose(record, 0);
    }
};

// Records opened through the helpers stay open until TearDown, so a test can read a contact's
// links after the program has changed or deleted the record at the other end. The far book is
// built only when FarPerson is first called, and FarMembers relies on that having happened.
class GroupLinksTest : public AddressProgramTest {
protected:
    // Handles are released from the inside out: records, then the far table, then its file, and
    // only then the base class's own teardown. m_held mixes records of both books, so it has to be
    // emptied while both are still open.
    void TearDown() override {
        for (BackRecord r : m_held) BackRecClose(r, 0);
        m_held.clear();
        if (m_farTable > 0) BackTableClose(m_farTable, 0);
        if (m_far > 0) BackFileClose(m_far);
        AddressProgramTest::TearDown();
    }
    // The contact of that last name in the book's Address section, kept open for the test.
    BackRecord Contact(const char* last) {
        BackRecord r = BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, last, 1);
        EXPECT_GT(r, 0) << last;
        if (r > 0) m_held.push_back(r);
        return r;
    }
    // A group of that name, stored in the Address section, linked to the members both ways.
    BackRecord Group(const char* name, const std::vector<BackRecord>& members) {
        // The index fields are computed from the name with the book's alphabet, so the name has to
        // be set before them and the record written after them. The && chain stops at the first
        // step that fails.
        char alphabet[64] = "";
        EXPECT_TRUE(ConvGetLetterAlphabet(m_app->BookFile, alphabet));
        BackRecord group = BackRecCreateEntry(Addresses()->sectionTable);
        EXPECT_GT(group, 0);
        if (group <= 0) return 0;
        // Held before anything is written, so the handle is still closed if a later step fails its
        // expectation.
        m_held.push_back(group);
        int32_t one = 1;
        short selector = 0;
        EXPECT_TRUE(BackFieldSet(group, ADDR_F_LAST_NAME, name, -1) && BackFieldSet(group, ADDR_F_IS_GROUP, &one, 1) &&
                    BackFieldSet(group, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
                    ConvComputeAddressIndexFields(alphabet, group, 0) && BackRecWrite(group, 1));
        // Links are made in the order of the vector, after the group is stored. The tests compare
        // Members against that same order.
        for (BackRecord m : members) EXPECT_TRUE(BackLinkCreate(group, m, kMemberLink, kMemberLink));
        return group;
    }
    // A person in another book on disk that the program's session does not hold.
    BackRecord FarPerson(const char* name) {
        // Only the first call creates the file and its table. Later calls add another record to
        // the same table, so two people such as Far Fay and Far Gus share one book.
        if (!m_far) {
            m_farPath = m_dir.File("Elsewhere.TS6");
            VIRTUALFILE vf{};
            EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, m_farPath.c_str()));
            static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
            EXPECT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
            m_far = BackFileOpenTagged(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66);
            AppFreeVirtualFile(&vf);
            EXPECT_GT(m_far, 0);
            EXPECT_TRUE(BackTableCreate(m_far, "People", 256));
            m_farTable = BackTableOpen(m_far, "People");
            EXPECT_GT(m_farTable, 0);
            EXPECT_EQ(BackDefineFields(m_farTable, kTitleRows, 1), 1);
        }
        BackRecord r = BackRecCreate(m_farTable);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 3, name, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_held.push_back(r);
        return r;
    }
    // The names a record's member links lead to ("?" for one whose entry does not open).
    static std::vector<std::string> Members(BackRecord r) {
        // The names come in link order, and each opened destination and link is closed within its
        // own round of the loop.
        std::vector<std::string> names;
        for (BackLink link = BackLinkOpenFirst(r, kMemberLink); link > 0; link = BackLinkOpenNext(r)) {
            BackRecord dest = 0;
            // A destination that cannot be opened may show as an exception or as a handle that is
            // not positive. Both end as dest 0 and the name "?", so the broken link still counts
            // in the list instead of vanishing from it.
            try {
                dest = BackLinkOpenDestRecEx(link, 1);
            } catch (CTesException*) {
                dest = 0;
            }
            // A link that does not open is an answer here, so its error is cleared and cannot be
            // taken for a failure of the program's by a later check.
            if (dest <= 0) UtilClearError();
            std::string name = "?";
            if (dest > 0) {
                // Members of this book keep their name in the last name field, far people in field
                // 3. The table type of the opened record decides which one is read, and the text
                // is copied before the record is closed.
                bool contact = BackRecGetTableType(dest) == ADDR_TABLE_TYPE;
                const char* text = contact ? BackFieldGetText(dest, ADDR_F_LAST_NAME, 0) : (const char*)BackFieldGet(dest, 3, nullptr);
                name = text ? text : "";
            }
            names.push_back(name);
            if (dest > 0) BackRecClose(dest, 0);
            BackLinkClose(link);
        }
        return names;
    }
    // The member links of the far book's person of that title, read from that book alone.
    std::vector<std::string> FarMembers(const char* title) {
        // The record is found afresh through the far table. A missing one gives "(missing)" rather
        // than an empty list, which would pass for a person whose links were all removed.
        BackRecord r = BackRecFind(m_farTable, 3, title, 1);
        EXPECT_GT(r, 0) << title;
        OpenRecord held{r};
        return r > 0 ? Members(r) : std::vector<std::string>{"(missing)"};
    }
    // The entry of the card of that last name, the book turned to it: what the user selects.
    BackRecord ShownCard(const char* last) {
        // Group writes straight to the table, so the page count and the tab lists may date from
        // before the group existed. Both are reset before the book is turned to the name.
        Addresses()->pageCount = -1;
        AddrMarkTabListsStale(AddrGetViewState(Addresses()));
        EXPECT_TRUE(TurnToEntry(last)) << last;
        PumpPending();
        BackRecord shown = 0;
        std::vector<PumpObject*> cards = Cards(0), right = Cards(1);
        cards.insert(cards.end(), right.begin(), right.end());
        // The handle found belongs to the card on the page, so it is not put into m_held and the
        // caller must not close it.
        for (PumpObject* card : cards)
            if (ProgramFieldText((BackRecord)card->attributes->entry, ADDR_F_LAST_NAME) == last)
                shown = (BackRecord)card->attributes->entry;
        EXPECT_GT(shown, 0) << "no card of " << last << " on the spread";
        return shown;
    }
    // The entry becomes the book's whole selection.
    void SelectOnly(BackRecord entry) {
        SelectionNode* node = nullptr;
        // The comma expression fetches the first entry and then tests node, so the loop ends when
        // nothing is selected. A failed removal breaks out, as the same entry would otherwise come
        // back for ever; the count below then reports what was left.
        while (SelGetFirstEntry(m_window, nullptr, &node), node)
            if (!SelRemoveEntry(m_window, nullptr, node->entry)) break;
        EXPECT_TRUE(SelAddEntry(m_window, (uintptr_t)entry, 0));
        EXPECT_EQ(SelCountEntries(m_window), 1);
    }
    // The user's Delete on the card of that last name.
    int DeleteCard(const char* last) {
        BackRecord shown = ShownCard(last);
        // The delete message carries no entry, so what it acts on is set by the selection made
        // here.
        SelectOnly(shown);
        int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_DELETE_SELECTED, 0, 0, nullptr, nullptr);
        PumpPending();
        return answer;
    }

    // A second Address section of the book, and the group of that name dropped on its tab
    // (the book's own move of the selection): the drop's answer.
    SectionInstance* AddClients() {
        EXPECT_TRUE(SectAddSection(m_window, "Clients", ADDR_TABLE_TYPE, SectNewSectionPosition(m_window, nullptr)));
        PumpPending();
        // Leaf entries and sections without a table are passed over, and so is the book's first
        // Address section, which leaves the one just added.
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == ADDR_TABLE_TYPE && !s->leafWord && s->sectionTable > 0 && s != Addresses()) return s;
        ADD_FAILURE() << "no second Address section";
        return nullptr;
    }
    int DropOnTab(SectionInstance* target, const char* last) {
        BackRecord entry = ShownCard(last);
        struct PumpObjectAttributes attr = {};
        // A tab stands for a leaf entry of the section list, not for the section itself. The leaf
        // whose data points at the target is the one put into kindWord.
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next) {
            const SectionLeafData* leaf = s->leafWord ? (const SectionLeafData*)s->ownerData : nullptr;
            if (leaf && leaf->section == target) attr.kindWord = (uintptr_t)s;
        }
        EXPECT_TRUE(attr.kindWord) << "the section has a tab";
        // Ctrl and Shift are cleared in the thread's key state, so a key held down while the tests
        // run cannot change what the drop does.
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        SelectOnly(entry);
        PumpObject tab = {};
        PumpMsg msg = {};
        msg.window = m_window;
        int answer = EntryDeleteCommand(&msg, &tab, &attr);
        PumpPending();
        return answer;
    }
    // The group of that name in a section, or none; kept open for the test.
    BackRecord GroupIn(SectionInstance* section, const char* name) {
        // Not finding the group is an expected result after a move, so the error is cleared and 0
        // returned without a test failure.
        BackRecord r = BackRecFind(section->sectionTable, ADDR_F_LAST_NAME, name, 1);
        if (r <= 0) {
            UtilClearError();
            return 0;
        }
        m_held.push_back(r);
        return r;
    }

    // One entry for each record the helpers opened, closed once each in TearDown. The same group
    // may be opened by Group and again by GroupIn.
    std::vector<BackRecord> m_held;
    std::string m_farPath;
    // Zero until FarPerson has made the book, which is how it knows whether to create it.
    BackFile m_far = 0;
    BackTable m_farTable = 0;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(GroupLinksTest, AGroupGoesWholeOnlyWhenEveryMemberOpensInTheSession) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abel", "Ann"}, {"Baker", "Ben"}}));
    BackRecord abel = Contact("Abel"), baker = Contact("Baker");
    BackRecord elsewhere = FarPerson("Far Fay");
    struct Case {
        const char* name;
        std::vector<BackRecord> members;
        BOOL whole;
    } cases[] = {
        {"Empty", {}, TRUE},
        {"Local", {abel, baker}, TRUE},
        {"Mixed", {abel, elsewhere, baker}, FALSE},
        {"Remote", {elsewhere}, FALSE},
    };
    for (const Case& c : cases) {
        BackRecord group = Group(c.name, c.members);
        // Starts at a value none of the checks below accepts, so a call that leaves it unset is
        // noticed.
        int state = -1;
        EXPECT_EQ(AddrCountGroupLinks(m_window, group, &state), c.whole) << c.name;
        EXPECT_FALSE(UtilIsErrorPending()) << c.name << ": a member out of reach is an answer, not an error";
        if (c.members.empty()) {
            EXPECT_EQ(state, 2) << c.name;
        }
        // The state is compared only for groups that go whole: 2 for one without members,
        // otherwise the number the directory cache holds for the members' table. For Mixed and
        // Remote only the FALSE answer counts.
        if (c.whole && !c.members.empty()) {
            DWORD table = 0;
            ASSERT_TRUE(BackDirCacheLookup(m_app->DirectoryCache, Addresses()->sectionTable, &table));
            EXPECT_EQ(state, (int)table) << c.name << ": the directory's answer for the members' table";
        }
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(GroupLinksTest, RemovingAGroupsLinksTakesOnlyThoseOutOfReachAndTheirFarSideToo) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abel", "Ann"}, {"Baker", "Ben"}}));
    BackRecord abel = Contact("Abel"), baker = Contact("Baker");
    BackRecord fay = FarPerson("Far Fay"), gus = FarPerson("Far Gus");
    // Far and local members alternate, so links one and three must go while two and four stay. A
    // walk that lost its place after a removal would leave a far link or drop a local one.
    BackRecord group = Group("Choir", {fay, abel, gus, baker});
    ASSERT_EQ(Members(group), (Names{"Far Fay", "Abel", "Far Gus", "Baker"}));

    EXPECT_TRUE(AddrRemoveGroupLinks(m_window, group));
    EXPECT_EQ(Members(group), (Names{"Abel", "Baker"})) << "the members in this book stay, in their order";
    EXPECT_EQ(FarMembers("Far Fay"), Names{}) << "the other book's side of the link went with it";
    EXPECT_EQ(FarMembers("Far Gus"), Names{});
    EXPECT_EQ(Members(abel), Names{"Choir"});
    EXPECT_TRUE(AddrCountGroupLinks(m_window, group, nullptr)) << "what is left goes whole";

    // A second call finds only reachable members; it must still succeed and leave both links
    // alone.
    EXPECT_TRUE(AddrRemoveGroupLinks(m_window, group)) << "nothing more to remove";
    EXPECT_EQ(Members(group), (Names{"Abel", "Baker"}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(GroupLinksTest, ADeletedGroupLeavesNoMemberLinkBehindInThisBookOrAnother) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abel", "Ann"}, {"Baker", "Ben"}, {"Cole", "Cy"}}));
    BackRecord abel = Contact("Abel"), baker = Contact("Baker"), cole = Contact("Cole");
    BackRecord fay = FarPerson("Far Fay");
    Group("Choir", {abel, fay, baker});
    // Baker is in both groups, so deleting Choir has to take one of Baker's two links and keep the
    // other.
    BackRecord band = Group("Band", {baker, cole});
    ASSERT_EQ(FarMembers("Far Fay"), Names{"Choir"});

    EXPECT_EQ(DeleteCard("Choir"), PUMP_HANDLED) << UtilGetErrorCode();
    OpenRecord gone{BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, "Choir", 1)};
    EXPECT_LE(gone.record, 0) << "the group is deleted";
    // The search that found nothing may leave an error pending, which is cleared before the links
    // are read.
    UtilClearError();
    EXPECT_EQ(Members(abel), Names{});
    EXPECT_EQ(Members(baker), Names{"Band"}) << "another group's link stays";
    EXPECT_EQ(FarMembers("Far Fay"), Names{}) << "no link to the deleted group in the other book";
    EXPECT_EQ(Members(band), (Names{"Baker", "Cole"}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(GroupLinksTest, ADeletedMemberLeavesTheGroupsOtherLinks) {
    TesScriptedMessageBoxes boxes;
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abel", "Ann"}, {"Baker", "Ben"}, {"Cole", "Cy"}}));
    BackRecord abel = Contact("Abel"), baker = Contact("Baker"), cole = Contact("Cole");
    BackRecord fay = FarPerson("Far Fay");
    // Baker stands between other members here and first in Band, so the removal is checked in the
    // middle and at the head of a link list.
    BackRecord choir = Group("Choir", {abel, fay, baker, cole});
    BackRecord band = Group("Band", {baker, cole});

    EXPECT_EQ(DeleteCard("Baker"), PUMP_HANDLED) << UtilGetErrorCode();
    OpenRecord gone{BackRecFind(Addresses()->sectionTable, ADDR_F_LAST_NAME, "Baker", 1)};
    EXPECT_LE(gone.record, 0) << "the member is deleted";
    UtilClearError();
    EXPECT_EQ(Members(choir), (Names{"Abel", "Far Fay", "Cole"}));
    EXPECT_EQ(Members(band), Names{"Cole"});
    EXPECT_EQ(Members(abel), Names{"Choir"});
    EXPECT_EQ(Members(cole), (Names{"Choir", "Band"}));
    EXPECT_EQ(FarMembers("Far Fay"), Names{"Choir"}) << "the other book's member keeps its group";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST_F(GroupLinksTest, AGroupDroppedOnAnotherAddressSectionTakesTheMembersItCanWhenTheUserSaysSo) {
    StartWithNewBook();
    ASSERT_TRUE(AddContacts({{"Abel", "Ann"}, {"Baker", "Ben"}}));
    BackRecord abel = Contact("Abel"), baker = Contact("Baker");
    BackRecord fay = FarPerson("Far Fay");
    SectionInstance* clients = AddClients();
    ASSERT_TRUE(clients);
    struct Case {
        const char* group;
        std::vector<BackRecord> members;
        // Choir is given IDNO although no question is expected: if one were asked, the refusal
        // would be counted and the group would stay.
        int answer;              // to the question whether it goes without some members
        bool asked, moved;
        Names linksAfter;        // of the group where it is after the drop
    } const cases[] = {
        {"Choir", {abel, baker}, IDNO, false, true, {"Abel", "Baker"}},
        {"Band", {abel, fay, baker}, IDNO, true, false, {"Abel", "Far Fay", "Baker"}},
        {"Team", {baker, fay}, IDYES, true, true, {"Baker"}},
    };
    for (const Case& c : cases) {
        // A new set of boxes for each case makes Count start from zero and gives each drop its own
        // answer.
        TesScriptedMessageBoxes boxes;
        boxes.Answer(c.answer);
        Group(c.group, c.members);
        EXPECT_NE(DropOnTab(clients, c.group), PUMP_FAIL) << c.group << ": " << UtilGetErrorCode();
        EXPECT_EQ(boxes.Count(), c.asked ? 1u : 0u) << c.group;
        // When a question is expected, box 0 is that question and only the ones after it are
        // reported. Otherwise every box is.
        for (size_t i = c.asked ? 1 : 0; i < boxes.Count(); ++i) ADD_FAILURE() << c.group << ": " << boxes.Shown()[i];
        // Looked up in both sections, so a group that was copied, or lost altogether, fails as
        // clearly as one that did not move.
        BackRecord there = GroupIn(clients, c.group), here = GroupIn(Addresses(), c.group);
        EXPECT_EQ(there > 0, c.moved) << c.group;
        EXPECT_EQ(here > 0, !c.moved) << c.group;
        BackRecord now = c.moved ? there : here;
        if (now > 0) {
            EXPECT_EQ(Members(now), c.linksAfter) << c.group;
        }
    }
    // Abel was in Choir, which moved, and in Band, which stayed after the IDNO. Baker was in all
    // three. Fay was in Band and Team, and Team moved without her, so only Band is left on her
    // side.
    EXPECT_EQ(Members(abel), (Names{"Choir", "Band"})) << "each link once, the moved group's from its new place";
    EXPECT_EQ(Members(baker), (Names{"Choir", "Band", "Team"}));
    EXPECT_EQ(FarMembers("Far Fay"), Names{"Band"}) << "the moved group's link into the other book is gone";
}
