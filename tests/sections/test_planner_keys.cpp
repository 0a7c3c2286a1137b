// The Planner's key labels kept in its key record: stored unique, read back, ignored when
// the stored list is not a full one, replaced through the section's deletion, and skipped
// when the Planner walks its events.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "framework_window.h"
#include "sections/sect_create.h"
#include "sections/sect_options.h"
#include "sections_fixture.h"

namespace {

// Follows a planner's fifteen key labels between a PlanKeyLabelSet in memory and one special
// record in the planner's own table, next to its events. SetLabels fills m_set, PlanSaveKeyLabels
// writes it, and StoredList reads the raw list back, while StoreRawList writes lists that a save
// would not produce. m_planner holds a table handle, so a test that reopens the book must build it
// again before using it. The last test adds a window handler that performs or refuses the deletion
// which replacing stored labels requires.
class PlannerKeyTest : public SectionsBookTest {
protected:
    void SetUp() override {
        SectionsBookTest::SetUp();
        int sequence = 1;
        ASSERT_TRUE(SectCreatePlannerSection(nullptr, m_file, m_sections, "Plans", "Plans", &sequence, nullptr, nullptr));
        m_planner = InstanceFor(Rows()[1]);
        ASSERT_GT(m_planner.sectionTable, 0);
    }
    void TearDown() override {
        // The set owns its label strings, so they are released before the base class takes the
        // book down.
        PlanFreeKeyLabels(&m_set);
        SectionsBookTest::TearDown();
    }
    // Replaces the whole set, freeing the old strings first so that repeated calls do not leak.
    // Missing labels are filled with "Blue": {"Mine"} gives "Mine" and fourteen times "Blue". The
    // strings come from LocalAlloc because PlanFreeKeyLabels releases them.
    void SetLabels(const std::vector<const char*>& labels) {
        PlanFreeKeyLabels(&m_set);
        for (size_t i = 0; i < PLAN_KEY_LABELS; ++i) {
            const char* text = i < labels.size() ? labels[i] : "Blue";
            m_set.labels[i] = (char*)LocalAlloc(LPTR, strlen(text) + 1);
            strcpy(m_set.labels[i], text);
        }
    }
    std::vector<std::string> Labels(const PlanKeyLabelSet& set) {
        std::vector<std::string> out;
        // A null label is shown as "(null)", since building a std::string from a null pointer is
        // undefined.
        for (const char* label : set.labels) out.push_back(label ? label : "(null)");
        return out;
    }
    // An event of the planner on a day of May.
    void AddEvent(int day, const char* subject) {
        BackRecord r = BackRecCreate(m_planner.sectionTable);
        TesDateTime start, end;
        UtilSetDateTime(&start, 2026, 5, day, 0, 0, 0, 0);
        // The event ends at midnight of the next day, so the day passed in must be below 31 for
        // the end to be a date in May.
        UtilSetDateTime(&end, 2026, 5, day + 1, 0, 0, 0, 0);
        ASSERT_TRUE(BackFieldSet(r, 7, &start, 1));
        ASSERT_TRUE(BackFieldSet(r, 8, &end, 1));
        ASSERT_TRUE(BackFieldSet(r, 9, subject, -1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    // Writes a key record holding the given list as it is; with none, the record has no labels field.
    void StoreRawList(const std::vector<std::string>& items, bool withList = true) {
        // The list is a run of zero-terminated strings closed by one more zero: "A" and "B" become
        // A, 0, B, 0, 0, five bytes. An empty item would therefore look like the end of the list.
        std::string list;
        for (const std::string& item : items) list += item + '\0';
        list += '\0';
        BackRecord r = BackRecCreate(m_planner.sectionTable);
        TesDateTime empty;
        // Cleared start and end times are what make this the key record, as it is found even when
        // it has no labels field. Events made by AddEvent have both times set.
        UtilClearDateTime(&empty);
        ASSERT_TRUE(BackFieldSet(r, 7, &empty, 1));
        ASSERT_TRUE(BackFieldSet(r, 8, &empty, 1));
        if (withList) {
            // The size is passed explicitly because the data contains zeros, and a length taken
            // from the text would stop after the first label.
            ASSERT_TRUE(BackFieldSet(r, 3, list.data(), (int)list.size()));
        }
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    std::vector<std::string> StoredList() {
        BackRecord key = PlanFindKeyRecord(&m_planner);
        EXPECT_GT(key, 0);
        // The labels are copied into strings before the record is closed, so the result does not
        // depend on the record's memory. Without a key record the result is empty and the failed
        // EXPECT reports it.
        std::vector<std::string> items;
        if (key <= 0) return items;
        const char* list = (const char*)BackFieldGet(key, 3, nullptr);
        for (const char* p = list; p && *p; p += strlen(p) + 1) items.emplace_back(p);
        BackRecClose(key, 0);
        return items;
    }
    long RecordCount() { return BackIndexGetCount(m_planner.sectionTable, 0); }

    SectionInstance m_planner{};
    PlanKeyLabelSet m_set{};
};

TEST_F(PlannerKeyTest, RepeatedLabelsAreStoredWithCountersAndReadBack) {
    AddEvent(3, "Holiday");
    // Ten more "Blue" labels follow these five. The second and third "Red" become "Red1" and
    // "Red2", so the literal "Red1" in fifth place is already taken and becomes "Red11". The tenth
    // "Blue" ends as "Blue9".
    SetLabels({"Red", "Red", "Red", "Green", "Red1"});
    ASSERT_TRUE(PlanSaveKeyLabels(nullptr, &m_planner, &m_set));
    std::vector<std::string> stored = StoredList();
    ASSERT_EQ(stored.size(), 15u);
    EXPECT_EQ(stored[0], "Red");
    EXPECT_EQ(stored[1], "Red1");
    EXPECT_EQ(stored[2], "Red2");
    EXPECT_EQ(stored[3], "Green");
    EXPECT_EQ(stored[4], "Red11") << "a label that clashes with a made one takes its own counter";
    EXPECT_EQ(stored[5], "Blue");
    EXPECT_EQ(stored[6], "Blue1");
    EXPECT_EQ(stored[14], "Blue9");

    Reopen();
    m_planner = InstanceFor(Rows()[1]);
    // A separate empty set is loaded, so the labels can have come from nowhere but the reopened
    // file. It owns its strings and is freed below.
    PlanKeyLabelSet loaded{};
    ASSERT_TRUE(PlanLoadKeyLabels(&m_planner, &loaded));
    EXPECT_EQ(Labels(loaded), stored);
    PlanFreeKeyLabels(&loaded);

    // Saving again rewrites the one key record.
    SetLabels({"One", "Two"});
    ASSERT_TRUE(PlanSaveKeyLabels(nullptr, &m_planner, &m_set));
    EXPECT_EQ(RecordCount(), 2) << "one event and one key record";
    EXPECT_EQ(StoredList()[1], "Two");
}

TEST_F(PlannerKeyTest, OnlyAListOfFourteenOrFifteenLabelsIsLoaded) {
    std::vector<std::string> thirteen, fourteen;
    for (int i = 0; i < 14; ++i) {
        std::string label = "K" + std::to_string(i);
        if (i < 13) thirteen.push_back(label);
        fourteen.push_back(label);
    }
    SetLabels({"Mine"});
    StoreRawList(thirteen);
    // The load succeeds even though the list is one label too short; the set just keeps what it
    // had.
    ASSERT_TRUE(PlanLoadKeyLabels(&m_planner, &m_set));
    EXPECT_EQ(Labels(m_set)[0], "Mine") << "a stored list of 13 is ignored";

    BackRecord key = PlanFindKeyRecord(&m_planner);
    ASSERT_GT(key, 0);
    // A record has to be locked before it can be deleted. Leaving the old one would put two key
    // records in the table, and the next search might find the list of thirteen.
    ASSERT_EQ(BackRecLock(key), 1);
    ASSERT_TRUE(BackRecDelete(key));
    BackRecClose(key, 0);
    StoreRawList(fourteen);
    ASSERT_TRUE(PlanLoadKeyLabels(&m_planner, &m_set));
    std::vector<std::string> expected = fourteen;
    expected.push_back(" ");
    EXPECT_EQ(Labels(m_set), expected) << "fourteen labels and one space";

    EXPECT_FALSE(PlanKeyLabelsValid(nullptr));
    // Sixteen labels are one more than a set holds, so validation must turn down a list that is
    // too long as well as a null one.
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += "L" + std::to_string(i) + '\0';
    sixteen += '\0';
    EXPECT_FALSE(PlanKeyLabelsValid(sixteen.data()));
}

TEST_F(PlannerKeyTest, WithoutAKeyRecordTheLabelsStayAsTheyAre) {
    AddEvent(4, "Trip");
    EXPECT_EQ(PlanFindKeyRecord(&m_planner), 0);
    SetLabels({"Mine"});
    // Having no key record is a normal state, so the load reports success and leaves the set as it
    // was.
    ASSERT_TRUE(PlanLoadKeyLabels(&m_planner, &m_set));
    EXPECT_EQ(Labels(m_set)[0], "Mine");
}

TEST_F(PlannerKeyTest, AKeyRecordWithoutItsLabelsFailsToLoadAndKeepsTheLabels) {
    SetLabels({"Mine"});
    StoreRawList({}, false);
    BackRecord key = PlanFindKeyRecord(&m_planner);
    ASSERT_GT(key, 0) << "the record without labels is still the key record";
    BackRecClose(key, 0);
    // Here the key record exists but its labels field does not, which fails, unlike a missing
    // record or a list of thirteen. In each of these cases the set is unchanged.
    EXPECT_FALSE(PlanLoadKeyLabels(&m_planner, &m_set));
    EXPECT_EQ(Labels(m_set)[0], "Mine");
}

TEST_F(PlannerKeyTest, WalkingEventsSkipsTheKeyRecord) {
    EXPECT_EQ(PlanFindEventSkipKey(m_planner.sectionTable, 7), 0);
    SetLabels({});
    ASSERT_TRUE(PlanSaveKeyLabels(nullptr, &m_planner, &m_set));
    EXPECT_EQ(PlanFindEventSkipKey(m_planner.sectionTable, 7), 0) << "the key record alone is no event";
    // The later event is written first, so finding "Sooner" shows that the walk follows the start
    // time in field 7 and not the order of writing.
    AddEvent(9, "Later");
    AddEvent(2, "Sooner");
    BackRecord first = PlanFindEventSkipKey(m_planner.sectionTable, 7);
    ASSERT_GT(first, 0);
    EXPECT_EQ(Text(first, 9), "Sooner");
    BackRecClose(first, 0);
    BackRecord key = PlanFindKeyRecord(&m_planner);
    ASSERT_GT(key, 0);
    EXPECT_EQ(Text(key, 9), "");
    BackRecClose(key, 0);
}

TEST_F(PlannerKeyTest, AReadOnlyBookKeepsItsLabelsButTheSaveSucceeds) {
    SetLabels({"Red"});
    ASSERT_TRUE(PlanSaveKeyLabels(nullptr, &m_planner, &m_set));
    CloseBook();
    VIRTUALFILE vf{};
    ASSERT_TRUE(PlatformFileToVF(&vf, nullptr, m_path.c_str()));
    m_file = BackFileOpenConvert(nullptr, 0, &vf, Tags(), 0, nullptr, 5, 64, nullptr);
    GlobalFree(vf.block);
    ASSERT_GT(m_file, 0);
    m_sections = BackTableOpen(m_file, "__SECTIONS");
    m_planner = InstanceFor(Rows()[1]);
    SetLabels({"Yellow"});
    // The save reports success without writing, so the label in the file is still "Red" once the
    // book is reopened.
    EXPECT_TRUE(PlanSaveKeyLabels(nullptr, &m_planner, &m_set));
    Reopen();
    m_planner = InstanceFor(Rows()[1]);
    EXPECT_EQ(StoredList()[0], "Red");
}

// The section that owns the key record answers the deletion request.
struct DeleteLog {
    // PUMP_FAIL makes the handler refuse and leave the record alone; another answer makes it
    // delete the record.
    int answer = PUMP_HANDLED;
    std::vector<PlanDeleteKeyRequest> requests;
};

// The first caller word points to the log, and lParam to the request. The request is logged by
// value so that the test can inspect it after the call has returned, and the record is locked
// before it is deleted.
int OnDelete(PumpMsg* msg, uintptr_t* data) {
    auto* log = (DeleteLog*)data[0];
    auto* request = (PlanDeleteKeyRequest*)msg->lParam;
    log->requests.push_back(*request);
    if (log->answer != PUMP_FAIL && BackRecLock(request->entry) == 1) BackRecDelete(request->entry);
    return log->answer;
}

TEST_F(PlannerKeyTest, SettingLabelsAsksTheSectionToDeleteTheStoredRecord) {
    TesFrameworkWindow window;
    ASSERT_TRUE(window.Attached());
    DeleteLog log;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&log};
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, words, OnDelete, nullptr));
    const char* next[PLAN_KEY_LABELS] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"};

    // No key record yet: nothing to delete, the labels are taken.
    SetLabels({"Red"});
    // With no key record stored, the labels are replaced without a deletion request, which the
    // empty log confirms.
    ASSERT_TRUE(PlanSetKeyLabels(window.Hwnd(), &m_planner, &m_set, next));
    EXPECT_TRUE(log.requests.empty());
    EXPECT_EQ(Labels(m_set)[14], "O");

    ASSERT_TRUE(PlanSaveKeyLabels(window.Hwnd(), &m_planner, &m_set));
    BackRecord stored = PlanFindKeyRecord(&m_planner);
    ASSERT_GT(stored, 0);
    // The id is eight raw bytes that may include zeros, hence the explicit length. It is copied
    // before the record is closed.
    const std::string storedId((const char*)BackFieldGet(stored, 0, nullptr), 8);
    BackRecClose(stored, 0);

    // The section refuses: the labels stay.
    log.answer = PUMP_FAIL;
    const char* refused[PLAN_KEY_LABELS] = {"x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"};
    {
        // The trap covers just the refused call. UtilClearError then drops the error it left, so
        // that later steps start without one.
        UtilTrap trap(1);
        EXPECT_FALSE(PlanSetKeyLabels(window.Hwnd(), &m_planner, &m_set, refused));
    }
    UtilClearError();
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].section, &m_planner);
    EXPECT_EQ(log.requests[0].noUndo, 1u) << "the key record goes without an Undo";
    EXPECT_EQ(Labels(m_set)[0], "A");

    // The section deletes it: new labels, stored as a new key record by the next save.
    log.answer = PUMP_HANDLED;
    const char* third[PLAN_KEY_LABELS] = {"P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "a", "b", "c", "d"};
    ASSERT_TRUE(PlanSetKeyLabels(window.Hwnd(), &m_planner, &m_set, third));
    ASSERT_EQ(log.requests.size(), 2u);
    // Setting labels changes the set in memory and removes the old record but stores nothing, so
    // there is no key record until the next save.
    EXPECT_EQ(PlanFindKeyRecord(&m_planner), 0) << "the section deleted the record";
    EXPECT_EQ(Labels(m_set)[0], "P");
    ASSERT_TRUE(PlanSaveKeyLabels(window.Hwnd(), &m_planner, &m_set));
    EXPECT_EQ(StoredList()[0], "P");
    BackRecord again = PlanFindKeyRecord(&m_planner);
    ASSERT_GT(again, 0);
    // A different id proves that the save made a new record instead of reviving the deleted one.
    EXPECT_NE(std::string((const char*)BackFieldGet(again, 0, nullptr), 8), storedId);
    BackRecClose(again, 0);
}

}  // namespace
