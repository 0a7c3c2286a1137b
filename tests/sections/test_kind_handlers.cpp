// The seven kinds' start routines on a real framework window: their creation handlers make
// a new book's default sections in registration order and answer an added section only for
// their own kind.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "bookfile/bookfile.h"
#include "bookfile/section_list.h"
#include "framework_window.h"
#include "section_class.h"
#include "sections/address/address.h"
#include "sections/anniversary/anniversary.h"
#include "sections/calendar/calendar.h"
#include "sections/calls/calls.h"
#include "sections/notepad/notepad.h"
#include "sections/planner/planner.h"
#include "sections/sect_create.h"
#include "sections/todo/todo.h"
#include "sections_fixture.h"

namespace {

// One row per kind. The name serves as the class record's name and as the expected name of both
// the default section's tab row and its table; the type is what the start routine must leave in
// the record, and also the type of that table.
struct KindStart {
    SectionStartProc start;
    const char* name;
    DWORD type;
};

// Not the program's order, so that the test sees the registration order at work.
const KindStart kStarts[] = {
    {TodoSectionStart, "To Do", 768},        {CalSectionStart, "Calendar", 256},
    {AddrRegisterSection, "Contacts", 1024}, {CallSectionClassInit, "Calls", 1792},
    {PlanSectionStart, "Planner", 512},      {NotepadClassInit, "Notepad", 1296},
    {AnnSectionStart, "Anniversary", 1536},
};

// What the Calendar asked the in-tray for.
struct InTrayCall {
    // In the new-book request the event's wParam is a text pointer, so it is copied here as a
    // string. The added-section request in the hosted-mode tests carries a plain number there
    // instead.
    std::string wParamName;
    BackFile file;
    BackTable sections;
    int sequence;
    DWORD type;
    std::string name;
    std::string tableName;
};

// Holds the framework window, the class records and what the in-tray stub was asked. The handlers
// keep raw pointers to the records and to the fixture, so both must outlive the window's event
// chains.
class KindHandlerTest : public SectionsBookTest {
protected:
    void SetUp() override {
        SectionsBookTest::SetUp();
        ASSERT_TRUE(m_window.Attached());
    }
    void TearDown() override {
        // The window goes first: its chains still hold the record pointers that the loop below
        // frees. The book is closed last, by the base class.
        m_window.Destroy();
        for (SectionClass* record : m_records) {
            LocalFree(record->name);
            delete record;
        }
        SectionsBookTest::TearDown();
    }
    SectionClass* NewRecord(const char* name) {
        auto* record = new SectionClass{};
        record->tag = SECTION_CLASS_TAG;
        // Allocated with LocalAlloc because TearDown releases the name with LocalFree; the record
        // itself is paired with delete.
        record->name = (char*)LocalAlloc(LPTR, strlen(name) + 1);
        strcpy(record->name, name);
        // Listed before any start routine runs, so TearDown frees the record even when its start
        // fails.
        m_records.push_back(record);
        return record;
    }
    // The order of kStarts becomes both the order of the handlers in the chains and the order of
    // m_records. A failed ASSERT leaves only this helper; a test that must stop then wraps the
    // call in ASSERT_NO_FATAL_FAILURE.
    void StartAll() {
        for (const KindStart& kind : kStarts) {
            SectionClass* record = NewRecord(kind.name);
            ASSERT_TRUE(kind.start(m_window.Hwnd(), record)) << kind.name;
            EXPECT_EQ(record->type, kind.type) << kind.name;
        }
    }
    // The answer is read from the fixture at each call, not stored in the chain. Only the first
    // caller word is used, to lead the static handler back to this fixture.
    void ListenInTray(int answer) {
        m_inTrayAnswer = answer;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        ASSERT_TRUE(PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_CREATE_INTRAY, PUMP_APPEND, words, OnInTray, nullptr));
    }
    static int OnInTray(PumpMsg* msg, uintptr_t* data) {
        auto* self = (KindHandlerTest*)data[0];
        auto* request = (SectCreateRequest*)msg->lParam;
        // The strings are copied before the title is overwritten, so the later checks do not
        // depend on buffers that belong to the sender.
        self->m_inTray.push_back({(const char*)msg->wParam, request->file, request->sectionsTable, request->sequence,
                                  request->type, request->name, request->tableName});
        // The in-tray may write its user name into the title buffer.
        memset(request->title, 'x', 259);
        // With 259 letters and the terminator, a buffer of 260 characters is filled to its end. A
        // sender that gave a shorter title, or one whose text it still needs, would be damaged
        // here.
        request->title[259] = '\0';
        return self->m_inTrayAnswer;
    }
    // Raises the new-book event with the numbering starting at 1 and returns the chain's answer.
    // The record stays with the caller, whose sequence field then shows how far the kinds got:
    // each one that succeeds moves it on by 2.
    int NewFile(FileNewFileRecord* record) {
        record->file = m_file;
        record->sectionsTable = m_sections;
        record->sequence = 1;
        record->path = "C:\\Temp\\TS1234.TS6";
        return PumpRaiseEventEvent(m_window.Hwnd(), PUMP_MSG_NEW_FILE, 0, (LPARAM)record, nullptr, nullptr);
    }

    TesFrameworkWindow m_window;
    std::vector<SectionClass*> m_records;
    std::vector<InTrayCall> m_inTray;
    int m_inTrayAnswer = PUMP_CONTINUE;
};

TEST_F(KindHandlerTest, StartRoutinesAppendTheirHandlersWithTheirClassRecord) {
    StartAll();
    // Each handler's first caller word must be the class record it was started with, so comparing
    // the words with m_records checks the order and the pairing at once.
    std::vector<uintptr_t> expected;
    for (SectionClass* record : m_records) expected.push_back((uintptr_t)record);
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_NEW_FILE), expected);
    EXPECT_EQ(TesChainWords(m_window.Hwnd(), TES_TABLE_MESSAGE, PUMP_MSG_ADD_SECTION), expected);
}

TEST_F(KindHandlerTest, ANewBooksDefaultSectionsTakeOneThreeFiveInRegistrationOrder) {
    StartAll();
    ListenInTray(PUMP_CONTINUE);
    FileNewFileRecord record{};
    EXPECT_EQ(NewFile(&record), PUMP_CONTINUE);
    // Seven kinds from 1 in steps of 2 take 1, 3, 5, 7, 9, 11 and 13, which leaves 15 as the next
    // free number.
    EXPECT_EQ(record.sequence, 15);

    std::vector<SectRow> tabs;
    for (const SectRow& row : Rows()) {
        // This type marks a tab row. It is written before the rows of its kind, so any other row
        // belongs to the last tab row seen; that is why the list must not be empty below.
        if (row.type == 0xfefffffc) {
            tabs.push_back(row);
            continue;
        }
        ASSERT_FALSE(tabs.empty());
        EXPECT_EQ(row.sequence, tabs.back().sequence) << "a kind's rows share its tab row's number";
        EXPECT_EQ(row.name, tabs.back().name) << "the kind's name is also its table's";
    }
    ASSERT_EQ(tabs.size(), 7u);
    for (size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].name, kStarts[i].name);
        EXPECT_EQ(tabs[i].associated, kStarts[i].type);
        EXPECT_EQ(tabs[i].sequence, (int)(1 + 2 * i)) << kStarts[i].name;
        EXPECT_EQ(TableType(kStarts[i].name), kStarts[i].type) << kStarts[i].name;
    }
    EXPECT_EQ(TableType("Calendar_DN"), 259u);

    // The Calendar asked once for its in-tray, at the number after its own.
    ASSERT_EQ(m_inTray.size(), 1u);
    EXPECT_EQ(m_inTray[0].wParamName, "Calendar");
    EXPECT_EQ(m_inTray[0].file, m_file);
    EXPECT_EQ(m_inTray[0].sections, m_sections);
    // The Calendar is second in kStarts: it takes 3, moves the number to 5 and only then asks. The
    // stub makes no section, so Contacts takes 5 afterwards.
    EXPECT_EQ(m_inTray[0].sequence, 5);
    EXPECT_EQ(m_inTray[0].type, 256u);
    EXPECT_EQ(m_inTray[0].name, "Calendar");
    EXPECT_EQ(m_inTray[0].tableName, "Calendar");
    EXPECT_STREQ(record.path, "C:\\Temp\\TS1234.TS6") << "the new book's path is not the in-tray's buffer";
}

TEST_F(KindHandlerTest, AnInTrayThatHandlesTheRequestDoesNotStopTheOtherKinds) {
    StartAll();
    ListenInTray(PUMP_HANDLED);
    FileNewFileRecord record{};
    // The in-tray's answer ends only its own event. Were the Calendar to return it as its answer,
    // the new-book chain would stop there with the sequence at 5.
    EXPECT_EQ(NewFile(&record), PUMP_CONTINUE);
    EXPECT_EQ(record.sequence, 15) << "every kind after the Calendar made its section";
}

TEST_F(KindHandlerTest, AFailedInTrayFailsTheNewBook) {
    StartAll();
    ListenInTray(PUMP_FAIL);
    FileNewFileRecord record{};
    EXPECT_EQ(NewFile(&record), PUMP_FAIL);
    // To Do moves the number from 1 to 3 and the Calendar from 3 to 5 before it asks, so the
    // refusal does not take back the Calendar's own step.
    EXPECT_EQ(record.sequence, 5) << "the kinds after the Calendar did not run";
}

TEST_F(KindHandlerTest, AKindThatCannotMakeItsSectionStopsTheNewBook) {
    StartAll();
    // Contacts is third in kStarts, so two kinds succeed before the clash. No in-tray listens in
    // this test, and the Calendar gets past its request all the same.
    ASSERT_TRUE(BackTableCreate(m_file, "Contacts", 1024));  // the Address kind's table name is taken
    FileNewFileRecord record{};
    int answer;
    {
        UtilTrap trap(87);
        UtilTrap trap1(1);
        answer = NewFile(&record);
    }
    UtilClearError();
    EXPECT_EQ(answer, PUMP_FAIL);
    EXPECT_EQ(record.sequence, 5) << "To Do and Calendar made theirs; the Address put its number back";
    // The associated field of a tab row holds its kind's type, so this shows that the Contacts tab
    // row is gone too, not just the row of type 1024.
    for (const SectRow& row : Rows()) EXPECT_NE(row.associated, 1024u);
    EXPECT_EQ(TableType("NotepadOptions"), 0u) << "the kinds after the Address never ran";
}

TEST_F(KindHandlerTest, AnAddedSectionIsMadeOnlyByTheKindAskedFor) {
    StartAll();
    // Set to listen after StartAll, so it stands behind the seven handlers and counts only
    // requests that all of them passed on.
    TesEventRecorder after(m_window.Hwnd());
    after.Listen(PUMP_MSG_ADD_SECTION);
    char title[260] = "Book";
    SectCreateRequest request{};
    request.file = m_file;
    request.sectionsTable = m_sections;
    request.sequence = 9;
    request.type = 768;
    // The display name and the table name differ on purpose: the tab row must carry "Jobs", while
    // the kind's row and the table carry "Jobs0".
    request.name = "Jobs";
    request.title = title;
    request.tableName = "Jobs0";
    // To Do is registered first: the kinds after it never see the request.
    EXPECT_EQ(PumpRaiseEventEvent(m_window.Hwnd(), PUMP_MSG_ADD_SECTION, 0, (LPARAM)&request, nullptr, nullptr),
              PUMP_HANDLED);
    EXPECT_EQ(after.Count(PUMP_MSG_ADD_SECTION), 0u);
    EXPECT_EQ(request.sequence, 11);
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Jobs");
    EXPECT_EQ(rows[1].type, 768u);
    EXPECT_EQ(rows[1].name, "Jobs0");
    EXPECT_EQ(TableType("Jobs0"), 768u);

    // Every other kind passes a request on, whoever is first.
    for (const KindStart& kind : kStarts) {
        if (kind.type == 768) continue;
        SectionClass* record = NewRecord(kind.name);
        // A window of its own makes this kind the only handler in the chain, so its answer cannot
        // be hidden by To Do, which comes first on the shared window.
        TesFrameworkWindow window;
        ASSERT_TRUE(kind.start(window.Hwnd(), record));
        request.type = 768;
        EXPECT_EQ(PumpRaiseEventEvent(window.Hwnd(), PUMP_MSG_ADD_SECTION, 0, (LPARAM)&request, nullptr, nullptr),
                  PUMP_CONTINUE)
            << kind.name;
    }
    EXPECT_EQ(Rows().size(), 2u);

    // A kind none of them is: passed on by all, nothing written.
    request.type = 2304;
    EXPECT_EQ(PumpRaiseEventEvent(m_window.Hwnd(), PUMP_MSG_ADD_SECTION, 0, (LPARAM)&request, nullptr, nullptr),
              PUMP_CONTINUE);
    // The recorder saw just this request; the one for 768 ended at To Do, and those in the loop
    // went to other windows.
    EXPECT_EQ(after.Count(PUMP_MSG_ADD_SECTION), 1u);
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(KindHandlerTest, AnAddedCalendarIsMadeWithItsDayNotes) {
    StartAll();
    SectCreateRequest request{};
    char title[260] = "Book";
    request.file = m_file;
    request.sectionsTable = m_sections;
    request.sequence = 4;
    request.type = 256;
    request.name = "Work";
    request.title = title;
    request.tableName = "Work";
    EXPECT_EQ(PumpRaiseEventEvent(m_window.Hwnd(), PUMP_MSG_ADD_SECTION, 0, (LPARAM)&request, nullptr, nullptr),
              PUMP_HANDLED);
    // The rows come in the order written: the tab row, the 258 row and the 256 row, which is why
    // index 2 is the one that names the day notes.
    std::vector<SectRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const SectRow& row : rows) EXPECT_EQ(row.sequence, 4);
    EXPECT_EQ(rows[2].secondary, "Work_DN");
    EXPECT_EQ(TableType("Work"), 256u);
    EXPECT_EQ(TableType("Work_DN"), 259u);
    EXPECT_EQ(request.sequence, 6);
}

}  // namespace

namespace {

// Tasks and cards are dragged with their kind's cursors: one moved, several moved, one and
// several copied, each in the library under every cursor set the preferences offer.
TEST_F(KindHandlerTest, TasksAndCardsHaveTheirDragCursorsInTheLibrary) {
    ASSERT_NO_FATAL_FAILURE(StartAll());
    for (const char* name : {"To Do", "Contacts"}) {
        SCOPED_TRACE(name);
        // Stays null when no record has exactly this name, and the ASSERT after the loop stops the
        // test before it is used.
        const SectionClass* record = nullptr;
        for (const SectionClass* r : m_records)
            if (strcmp(r->name, name) == 0) record = r;
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->resourceModule);
        const UINT ids[] = {record->moveCursorId, record->resourceIds[0], record->resourceIds[1],
                            record->resourceIds[2]};
        for (UINT id : ids) {
            ASSERT_NE(id, 0u) << "every drag has its cursor";
            for (int set : {0, 1, 2}) {
                // The record holds one id per drag; the resource to load depends on the cursor set
                // as well, so each id is looked up once for each of the three sets.
                int resource = PrefsCursorResource(set, (int)id);
                // LR_SHARED leaves the cursor's lifetime to the system, so the handle must not be
                // destroyed here. With sizes of 0, LR_DEFAULTSIZE picks the system's cursor size.
                HANDLE cursor = LoadImageA(record->resourceModule, MAKEINTRESOURCEA(resource), IMAGE_CURSOR, 0, 0,
                                           LR_DEFAULTSIZE | LR_SHARED);
                EXPECT_TRUE(cursor) << "cursor " << resource << " of kind " << id << " in set " << set;
            }
        }
    }
}

}  // namespace

namespace {

// Lists of links show an entry with the small picture of its kind, found through one of the
// kind's two picture slots as the link menu and the Links dialog look for it.
TEST_F(KindHandlerTest, EveryKindNamesASmallPictureForItsEntriesInListsOfLinks) {
    ASSERT_NO_FATAL_FAILURE(StartAll());
    for (const SectionClass* record : m_records) {
        SCOPED_TRACE(record->name);
        HBITMAP picture = nullptr;
        // Despite its name, secondStringId is tried as a bitmap id, and before resourceId. The
        // second slot is used only when the first is 0 or does not load.
        for (UINT id : {record->secondStringId, record->resourceId})
            if (!picture && id) picture = UtilLoadBitmap(record->resourceModule, id, 0);
        EXPECT_TRUE(picture) << "no picture beside the kind's entries";
        // Each picture is loaded anew for this check, so it is released before the next kind.
        if (picture) DeleteObject(picture);
    }
}

}  // namespace
