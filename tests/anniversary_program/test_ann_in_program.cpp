// The running program with a new book: its Anniversary section shows a quarter spread of month
// blocks with their anniversaries, the year over the right page only, turns to a date's month
// with its header focused, and keeps its entries through File Close and a command-line open.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "book/page_elements.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "dialogs.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "sections/anniversary/ann_options_res.h"
#include "sections/sect_options.h"
#include "message_boxes.h"
#include "pixels.h"
#include "bookfile/command_line_book.h"
#include "render/elements.h"
#include "render/menu_buttons.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/anniversary/ann_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// The ids of the two page areas and of the two strips above them. PumpGetObjectFromID finds one
// object by id, so tests fetch an area again after a turn instead of keeping an old pointer.
const UINT kLeftArea = 0x80000222u, kRightArea = 0x80000223u;
const UINT kLeftHeader = 0x80000226u, kRightHeader = 0x80000228u;

// Walks the app's linked list and returns the first instance of the Anniversary type whose
// leafWord is zero, or null when there is none. The pointer belongs to the app. After a book has
// been closed and opened again the lookup has to be repeated.
SectionInstance* FindAnniversary(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == ANN_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

// Stores one entry directly in the section's table, without the dialog. The record is created,
// filled, written and closed between BackTableBeginWrite and BackTableEndWrite. Pages already
// built do not learn of it here, so tests add entries before they turn to the page or refresh it.
// An ASSERT that fails in here leaves only this helper, and the calling test goes on.
void Add(SectionInstance* section, const char* subject, const TesDateTime& date, bool yearly) {
    BackTable table = section->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord entry = BackRecCreate(table);
    ASSERT_GT(entry, 0);
    EXPECT_TRUE(BackFieldSetText(entry, ANN_F_SUBJECT, 0, subject, -1));
    // The subject is the one field set by hand. What depends on the date is left to the section's
    // own function, so that the entry can be found along the ANN_F_KEY index that FindEntry walks.
    EXPECT_TRUE(AnnWriteDateFields(entry, date, yearly));
    EXPECT_TRUE(BackRecWrite(entry, 1));
    BackRecClose(entry, 0);
    EXPECT_TRUE(BackTableEndWrite(table, 1));
}

// The entry of the section with that subject; the caller releases it.
BackRecord FindEntry(SectionInstance* section, const char* subject) {
    // Position -1 opens the first record of the index and -2 the one after it. A record that does
    // not match is closed before the next is opened, so at most one is open at a time. The match
    // is returned still open, and 0 means that no entry has the subject.
    for (BackRecord r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -1); r > 0;
         r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -2)) {
        const char* text = BackFieldGetText(r, ANN_F_SUBJECT, 0);
        if (text && strcmp(text, subject) == 0) return r;
        BackRecClose(r, 0);
    }
    return 0;
}

// Copies the date out of the record, so the result stays good after the record is closed. A field
// without a value gives a date of zeros, which Stamp prints as 0000-00-00 00:00:00 and which
// therefore matches no expected date.
TesDateTime DateField(BackRecord record, int field) {
    TesDateTime d{};
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&d, value, sizeof d);
    return d;
}

// Year first and zero padded, so the first ten characters are the date alone: substr(0, 10) of
// "2001-12-31 23:59:59" is "2001-12-31". Tests that do not care about the time compare only that
// part.
std::string Stamp(const TesDateTime& d) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

// Looks at direct children only and keeps their order. A null parent gives an empty list, so a
// page area that was not found shows up as a wrong size in the caller's check and not as a crash.
std::vector<PumpObject*> ChildrenOfType(PumpObject* parent, UINT type) {
    std::vector<PumpObject*> out;
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == type) out.push_back(c);
    return out;
}

// The entries of a month block, in order, wherever the block holds them.
void CollectEntries(PumpObject* parent, std::vector<PumpObject*>* out) {
    // Goes down through whatever lies between a block and its entries, such as the scroll area,
    // depth first, so the order on the page is kept. An entry itself is not searched further,
    // since its children are the rows that draw it.
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == ANN_CLASS_ENTRY) out->push_back(c);
        else CollectEntries(c, out);
    }
}

// The form the tests use: a flat list of a block's entries, those scrolled out of sight included.
// The pointers hold only until the page is built again.
std::vector<PumpObject*> EntriesOf(PumpObject* block) {
    std::vector<PumpObject*> out;
    CollectEntries(block, &out);
    return out;
}

// What a page shows: per block, the header's month and the subjects of its entries.
std::vector<std::string> Shown(HWND window, UINT areaId) {
    // Gives one string for each block, the name of the header's key, a colon, and then a space and
    // the subject for each entry. An empty month ends in the colon, and a March with one entry
    // reads as its short date followed by ": Spring". A header without a key gives "?", which no
    // expected text contains.
    std::vector<std::string> out;
    PumpObject* area = PumpGetObjectFromID(window, areaId);
    for (PumpObject* block : ChildrenOfType(area, ANN_CLASS_BLOCK)) {
        std::string line;
        for (PumpObject* header : ChildrenOfType(block, ANN_CLASS_HEADER))
            line += header->attributes->key ? header->attributes->key->name : "?";
        line += ":";
        for (PumpObject* entry : EntriesOf(block)) {
            const char* text = BackFieldGetText((BackRecord)entry->attributes->entry, ANN_F_SUBJECT, 0);
            line += std::string(" ") + (text ? text : "");
        }
        out.push_back(line);
    }
    return out;
}

// Expected month names are made with the formatter UtilFormatDate and not written out, so the
// comparisons do not depend on the short date format in force. A header's key is named after the
// first day of its month, which is why callers pass day 1.
std::string ShortDate(int y, int m, int d) {
    TesDateTime t = TesAt(y, m, d);
    char text[64] = "";
    UtilFormatDate(&t, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    return text;
}

// Shared base of the tests. StartNewBook fills m_window and m_app, and the other helpers use them,
// so it has to come first. Tests shut the program down themselves at their end; TearDown covers
// those that stopped early at an ASSERT.
class AnnInProgram : public testing::Test {
protected:
    // Looks the window up instead of trusting m_window, because a test may keep its window in a
    // local variable, and because after a normal end the window may be gone already. StartCleanUp
    // runs in both cases.
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    // Starts the program on a new book; its Anniversary section.
    SectionInstance* StartNewBook(const std::string& path) {
        // If the start fails, m_app is still null and the result is null as well, so the
        // ASSERT_TRUE(ann) in each test is enough to stop it there.
        StartProgramWithNewBook(path, &m_window, &m_app);
        return m_app ? FindAnniversary(m_app) : nullptr;
    }
    // The view stored in the section's options record, or -1.
    int StoredView(SectionInstance* section) {
        // Reads the view back from the book file, while state->view is the value in memory; tests
        // compare both to see that a change was stored. The row is the one that carries the
        // section's storedId. No table, no row and no value all end as -1, and the row and the
        // table are closed on the way out.
        BackTable table = BackTableOpen(m_app->BookFile, SECT_ANNIVERSARY_OPTIONS);
        if (table <= 0) return -1;
        int view = -1;
        BackRecord row = BackRecFind(table, 3, section->storedId, 1);
        if (row > 0) {
            if (const void* value = BackFieldGet(row, 4, nullptr)) view = *(const int16_t*)value;
            BackRecClose(row, 0);
        }
        BackTableClose(table, 0);
        return view;
    }
    // The section's pointer travels in lParam. The scripted answer for the dialog has to be
    // registered before this call, because the dialog is run inside the raise. The messages it
    // leaves behind are handled before returning, so the caller sees the finished state.
    int OpenOptions(SectionInstance* section) {
        int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_SECTION_OPTIONS, 0, (LPARAM)section, nullptr, nullptr);
        PumpPendingMessages();
        return answer;
    }
    // Both are null until StartNewBook has run. The app is owned by the running program, not by
    // the fixture.
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

// The fault hook takes no argument, so whether writes fail has to be kept in a global. The test
// that sets it puts it back to FALSE before it checks its results, so that no other test inherits
// it.
BOOL g_failWrites = FALSE;
BOOL FailWrites() { return g_failWrites; }

}  // namespace

// One long run over the same book, in which each step starts from the spread the step before it
// left. It keeps its own window and app variables and does not use the fixture's. The order
// matters: the page is put back after the paint comparison, and the view is put back to quarter
// before the book is closed.
TEST_F(AnnInProgram, AQuarterSpreadShowsItsMonthsWithTheirAnniversariesAndGoToFocusesTheMonth) {
    // A fixed clock, so that nothing that depends on today's date changes from one run to the
    // next. The locals are destroyed in reverse order, which means the temporary folder outlives
    // the message box script and goes before the clock.
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    std::string path = dir.File("Dates.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    // An ASSERT inside the start helper returns only from that helper. Without this check the test
    // would carry on with a null window and app.
    ASSERT_FALSE(HasFatalFailure());

    SectionInstance* ann = FindAnniversary(app);
    ASSERT_TRUE(ann) << "a new book has an Anniversary section";
    AnnSectionState* state = AnnGetState(ann);
    ASSERT_TRUE(state);
    // The four entries cover the cases of the month blocks. A yearly one and a one-off of the year
    // shown must appear. A one-off of 2002 must not. A yearly one that began in 1750 must appear
    // although its own year is far away.
    Add(ann, "Spring", TesAt(2001, 3, 15), true);
    Add(ann, "Once in May", TesAt(2001, 5, 2), false);
    Add(ann, "Once in 2002", TesAt(2002, 5, 2), false);
    Add(ann, "Old birthday", TesAt(1750, 2, 1), true);

    // 15 March 2001 is on the quarter view's page 801; its spread ends with June on 802.
    ASSERT_TRUE(BookTurnTo(window, 8, ann, 801, 0));
    // Quarter pages count from 1801, four to a year: 4 * (2001 - 1801) + 1 = 801 for January to
    // March, and 802 for April to June. The turn leaves messages in the queue, and they have to be
    // handled before the pages are read.
    PumpPendingMessages();
    EXPECT_EQ(app->LeftSection, ann);
    EXPECT_EQ(state->leftPage, 801);
    EXPECT_EQ(state->rightPage, 802);
    // The comparison is exact, so it also proves that January is empty and that nothing is listed
    // twice. "Once in 2002" is in neither list.
    EXPECT_EQ(Shown(window, kLeftArea),
              (std::vector<std::string>{ShortDate(2001, 1, 1) + ":", ShortDate(2001, 2, 1) + ": Old birthday",
                                        ShortDate(2001, 3, 1) + ": Spring"}));
    EXPECT_EQ(Shown(window, kRightArea),
              (std::vector<std::string>{ShortDate(2001, 4, 1) + ":", ShortDate(2001, 5, 1) + ": Once in May",
                                        ShortDate(2001, 6, 1) + ":"}));

    // The year is drawn over the right page only: its strip's pixels follow the page's year.
    PumpObject* rightStrip = PumpGetObjectFromID(window, kRightHeader);
    PumpObject* leftStrip = PumpGetObjectFromID(window, kLeftHeader);
    ASSERT_TRUE(rightStrip && leftStrip && rightStrip->paint);
    EXPECT_NE(leftStrip->paint, rightStrip->paint) << "no year over the left page";
    RECT client{};
    // The canvases get the size of the whole client area because the strip paints at its own
    // rectangle in window coordinates. With a canvas only as large as the strip, the drawing would
    // land outside it.
    GetClientRect(window, &client);
    const RECT strip = rightStrip->attributes->rect;
    ASSERT_GT(strip.bottom - strip.top, 4);
    TesCanvas first(client.right, client.bottom), second(client.right, client.bottom);
    ASSERT_TRUE(rightStrip->paint(window, first.Dc(), rightStrip, rightStrip->attributes));
    // The page number is changed behind the program's back so that only the year differs between
    // the two paintings. Page 806 is 4 * (2002 - 1801) + 2, the second quarter of 2002. The number
    // is put back right after the painting, because the Go To below starts from the spread in the
    // state.
    state->rightPage = 806;  // a page of 2002
    ASSERT_TRUE(rightStrip->paint(window, second.Dc(), rightStrip, rightStrip->attributes));
    state->rightPage = 802;
    // A rule across the strip alone gives about as many black pixels as the strip is wide. A strip
    // of 300 pixels has to show more than 298, and the digits of the year come on top of that.
    EXPECT_GT(first.CountColour(RGB(0, 0, 0), strip), strip.right - strip.left - 2) << "the year and the rule";
    EXPECT_GT(first.CountDifferences(second), 10) << "another year draws other digits";

    // Go To 10 November 2001: the quarter's spread turns and November's header has the focus.
    EdgeTabGoToDate go{ann, TesAt(2001, 11, 10), 0};
    // The request lies on the stack and is passed by address. That works because the raise handles
    // it before it returns; only follow-up work is left to the message queue. October to December
    // is page 804, the right half of the spread 803 and 804.
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&go, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_EQ(state->leftPage, 803);
    EXPECT_EQ(state->rightPage, 804);
    // The focus is checked in two steps, first that it is on some month header, then by the key's
    // name that the header is November's. The second block of the right page is meant, not the
    // first one of the new spread.
    const PumpFocusState* focus = PumpGetFocusState(window);
    ASSERT_TRUE(focus && focus->focused);
    EXPECT_EQ(focus->focused->attributes->type, (UINT)ANN_CLASS_HEADER);
    ASSERT_TRUE(focus->focused->attributes->key);
    EXPECT_EQ(std::string(focus->focused->attributes->key->name), ShortDate(2001, 11, 1));

    // A yearly entry of 1750 is shown from 1801: a date of its year turns to its month there.
    EdgeTabGoToDate old{ann, TesAt(1750, 2, 1), 1};
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&old, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    // The first page of the quarter view: 4 * (1801 - 1801) + 1 = 1. Dates before 1801 have no
    // page of their own.
    EXPECT_EQ(state->leftPage, 1);
    EXPECT_EQ(Shown(window, kLeftArea)[1], ShortDate(1801, 2, 1) + ": Old birthday");

    // Showing the 1750 birthday turns to its month in 1801 and selects it.
    BackRecord oldEntry = FindEntry(ann, "Old birthday");
    ASSERT_GT(oldEntry, 0);
    // The spread is already the one of 1801 from the step before. Turning away to 2001 first makes
    // sure that showing the entry really has to turn.
    ASSERT_TRUE(BookTurnTo(window, 8, ann, 801, 0));
    PumpPendingMessages();
    // The request carries the section and the open record as plain integers. The record stays open
    // until the selection has been checked and is closed after that.
    BookShowEntryRecord show{(uintptr_t)ann, (uintptr_t)oldEntry, 0};
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&show, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    EXPECT_EQ(state->leftPage, 1);
    EXPECT_TRUE(SelIsEntrySelected(window, oldEntry));
    BackRecClose(oldEntry, 0);

    // Go To: a year in the half-year view, and a typed text that is no date does not turn.
    state->view = ANN_VIEW_HALF_YEAR;
    // The kind of a jump decides which of its other members is read: 2 uses number, 5 uses text,
    // and 4, in a later test, uses listData. The rest stays zero from the initialiser.
    TypeAheadJump year{};
    year.section = ann;
    year.kind = 2;
    year.number = 2010;
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_JUMP, 0, (LPARAM)&year, nullptr, nullptr), PUMP_HANDLED);
    PumpPendingMessages();
    // The half-year view has two pages to a year, so the first half of 2010 is 2 * (2010 - 1801) +
    // 1 = 419, which is the same as 2 * 2010 - 3601.
    EXPECT_EQ(state->leftPage, 2 * 2010 - 3601);
    TypeAheadJump typed{};
    typed.section = ann;
    typed.kind = 5;
    typed.text = "not a date";
    int answer = -1;
    try {
        answer = PumpRaiseEventEvent(window, PUMP_MSG_JUMP, 0, (LPARAM)&typed, nullptr, nullptr);
    } catch (CTesException*) {
    }
    // The refused text leaves an error pending in the utility library. It is cleared here so that
    // it is not reported by a later step that has nothing to do with it.
    UtilClearError();
    EXPECT_EQ(answer, PUMP_FAIL);
    PumpPendingMessages();
    // Still 419, the page the year jump reached. A jump that fails must leave the spread as it is.
    EXPECT_EQ(state->leftPage, 2 * 2010 - 3601) << "no turn";
    state->view = ANN_VIEW_QUARTER;

    // File Close, then the book from the command line: the entries are still there.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    // The section is looked up again because the old instance belonged to the book that was
    // closed. For the same reason the state pointer from above is not used any more.
    ann = FindAnniversary(app);
    ASSERT_TRUE(ann);
    ASSERT_TRUE(BookTurnTo(window, 8, ann, 801, 0));
    PumpPendingMessages();
    EXPECT_EQ(Shown(window, kLeftArea)[2], ShortDate(2001, 3, 1) + ": Spring");
    // The script collects the text of message boxes. None is expected in this run, so each one
    // that came up is reported as a failure together with its text. The same loop closes most of
    // the tests below.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    // Shut down while the temporary folder still exists, so that the book file is let go before
    // the folder is removed.
    AppShutdown(GetModuleHandleA(nullptr), window);
}

// The alarm's description of a yearly anniversary gives the year of the Anniversary page on
// show, as it gives the Calendar's year on a Calendar page; a one-off keeps its own year.
TEST_F(AnnInProgram, AnAlarmDescribesAYearlyAnniversaryInTheYearOfThePageOnShow) {
    // The clock says 2026 and the entries are from 2001, so the two years cannot be mixed up in
    // the descriptions.
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Alarms.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Spring", TesAt(2001, 3, 15), true);
    Add(ann, "Once in March", TesAt(2001, 3, 20), false);
    // AnnDateViewPage turns the view, year and month into a page. For March 2026 in the quarter
    // view that is 4 * (2026 - 1801) + 1 = 901, an odd number and so a left page, which the check
    // of LeftSection relies on.
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, AnnDateViewPage(ANN_VIEW_QUARTER, 2026, 3), 0));
    PumpPendingMessages();
    ASSERT_EQ(m_app->LeftSection, ann);
    // Each row names the year that must be in the text and the year that must not. For "Spring"
    // 2026 has to replace its own 2001, and for the one-off the other way round, so a description
    // that gives both years fails as well.
    const struct {
        const char* subject;
        int year;
        const char* notYear;
    } rows[] = {{"Spring", 2026, "2001"}, {"Once in March", 2001, "2026"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subject);
        BackRecord entry = FindEntry(ann, row.subject);
        ASSERT_GT(entry, 0);
        // The date handed over is the entry's stored start, in 2001 for both rows. The year 2026
        // in the yearly description can therefore only come from the page on show or the clock,
        // not from the caller.
        TesDateTime date = DateField(entry, ANN_F_START);
        char text[512] = "";
        EXPECT_TRUE(AlarmEntryDescription(m_window, entry, &date, text, sizeof text)) << UtilGetErrorCode();
        BackRecClose(entry, 0);
        EXPECT_NE(std::string(text).find(std::to_string(row.year)), std::string::npos) << text;
        EXPECT_EQ(std::string(text).find(row.notYear), std::string::npos) << text;
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Sends the view commands as the menu would and checks three things after each: the view in
// memory, the view stored in the book, and the page the book turned to.
TEST_F(AnnInProgram, TheViewCommandsKeepTheMonthInSightAndTheListViewsOpenOnTheirFirstPage) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Views.TS6"));
    ASSERT_TRUE(ann);
    AnnSectionState* state = AnnGetState(ann);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 803, 0));  // July to December 2001
    PumpPendingMessages();
    // The commands 3050 to 3053 are the four views in the order quarter, half year, zodiac sign
    // and category. A zero high word of wParam marks the message as a menu command.
    SendMessageA(m_window, WM_COMMAND, 3051, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->view, ANN_VIEW_HALF_YEAR);
    EXPECT_EQ(StoredView(ann), ANN_VIEW_HALF_YEAR);
    // July 2001 lies in the second half of its year, which is page 2 * (2001 - 1801) + 2 = 402.
    // Even pages are on the right, so it is the right page that is checked and not the left one.
    // Such a page holds six month blocks.
    EXPECT_EQ(state->rightPage, 402) << "July 2001 stays in sight: the half year from July";
    EXPECT_EQ(Shown(m_window, kRightArea).size(), 6u);
    SendMessageA(m_window, WM_COMMAND, 3052, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->view, ANN_VIEW_ZODIAC);
    EXPECT_EQ(StoredView(ann), ANN_VIEW_ZODIAC);
    // The list views count their pages from 0, and page 0 is a right page like the other even
    // ones. A first page therefore has to be looked for in rightPage.
    EXPECT_EQ(state->rightPage, 0) << "the list's first page";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Runs the dialog four times on the same section: a line limit, no limit, a write that fails, and
// a new view while the section is not on show. Each run starts from the flags the one before it
// left.
TEST_F(AnnInProgram, TheOptionsDialogWritesItsChoicesAndAFailedWriteKeepsItOpen) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    SectionInstance* ann = StartNewBook(dir.File("Options.TS6"));
    ASSERT_TRUE(ann);
    AnnSectionState* state = AnnGetState(ann);

    // A limit of 0 opens with "all lines" and 1; limiting with 7 stores 7, "all lines" 0.
    bool allLines = false;
    char number[8] = "";
    // The script runs while the dialog is open and before IDOK ends it. It first reads what the
    // dialog showed on opening and only then makes its changes; the other way round it would read
    // its own values.
    dialogs.Answer(IDOK, [&](HWND dialog) {
        allLines = IsDlgButtonChecked(dialog, IDC_ANNOPT_ALL_LINES) == BST_CHECKED;
        GetDlgItemTextA(dialog, IDC_ANNOPT_LINE_COUNT, number, sizeof number);
        CheckRadioButton(dialog, IDC_ANNOPT_ALL_LINES, IDC_ANNOPT_LIMIT_LINES, IDC_ANNOPT_LIMIT_LINES);
        SetDlgItemTextA(dialog, IDC_ANNOPT_LINE_COUNT, "7");
        CheckDlgButton(dialog, IDC_ANNOPT_COST_CODES, BST_CHECKED);
    });
    EXPECT_EQ(OpenOptions(ann), PUMP_HANDLED);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_TRUE(allLines);
    EXPECT_STREQ(number, "1");
    // The low 16 bits of displayFlags hold the line limit, here 7, and the bits above them say
    // which parts are shown. Comparing the whole word also proves that no other part was switched
    // on.
    EXPECT_EQ(state->displayFlags, 0x40000u | 0x80000u | 7u);
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // The number box gets a 9 although "all lines" is chosen. The radio button decides, so the
        // low 16 bits must be 0 and not 9.
        SetDlgItemTextA(dialog, IDC_ANNOPT_LINE_COUNT, "9");
        CheckRadioButton(dialog, IDC_ANNOPT_ALL_LINES, IDC_ANNOPT_LIMIT_LINES, IDC_ANNOPT_ALL_LINES);
    });
    OpenOptions(ann);
    EXPECT_EQ(state->displayFlags & 0xffff, 0u) << "all lines stores 0 whatever the number says";

    // A write that fails is reported and the dialog stays open with the choices made.
    g_failWrites = TRUE;
    // Puts the failing hook in and remembers the one before it. Both the hook and the flag are put
    // back straight after the dialog, before the checks, so a failed check cannot leave writes
    // failing.
    AnnWriteFaultProc old = AnnSetWriteFaultHook(FailWrites);
    bool stillOpen = false, kept = false, shownBefore = false;
    // The script answers with Cancel because OK is pressed by hand inside it and must not end the
    // dialog. Cancel then closes it, so the loop of the dialog ends.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        // Shown now, so that an ended dialog is seen to go (ending it hides it).
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        shownBefore = IsWindowVisible(dialog) != FALSE;
        CheckDlgButton(dialog, IDC_ANNOPT_DATES, BST_UNCHECKED);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        // An ended modal dialog is hidden at once but still exists as a window until its loop
        // returns. IsWindow alone would be true in both cases, so the visibility has to be asked
        // for too.
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        kept = IsDlgButtonChecked(dialog, IDC_ANNOPT_DATES) == BST_UNCHECKED;
    });
    OpenOptions(ann);
    AnnSetWriteFaultHook(old);
    g_failWrites = FALSE;
    EXPECT_TRUE(shownBefore);
    EXPECT_TRUE(stillOpen) << "the failed write keeps the dialog open";
    EXPECT_TRUE(kept) << "with the choices made";
    EXPECT_EQ(boxes.Count(), 1u) << "the failure is reported";
    // The box for the dates was cleared in the dialog and OK was pressed, yet the section's flag
    // must still be set. The state may change only once the write has succeeded.
    EXPECT_TRUE(state->displayFlags & ANN_SHOW_DATES) << "the section keeps what it had";

    // With the section not on show, a new view is stored without a turn.
    ASSERT_TRUE(BookTurnTo(m_window, 25094, nullptr, 0, 1));
    PumpPendingMessages();
    // Remembers what is on the left after turning away from the section. Comparing with it later
    // shows that storing the new view did not bring the Anniversary pages back.
    SectionInstance* left = m_app->LeftSection;
    // CB_SETCURSEL does not notify the parent, so the dialog has to read the combo box when OK is
    // pressed. Index 1 is the second view, the half year.
    dialogs.Answer(IDOK, [](HWND dialog) { SendDlgItemMessageA(dialog, IDC_ANNOPT_VIEW, CB_SETCURSEL, 1, 0); });
    OpenOptions(ann);
    PumpPendingMessages();
    EXPECT_EQ(state->view, ANN_VIEW_HALF_YEAR);
    EXPECT_EQ(StoredView(ann), ANN_VIEW_HALF_YEAR);
    EXPECT_EQ(m_app->LeftSection, left) << "the book did not turn";
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// Recognises the entry dialog by the controls it contains and not by its title. It gives null when
// no such dialog is open, which tests use to show that a click opened nothing.
HWND EntryDialog() { return TesFindDialogWith({105, 103, 111}); }

// Control 103 wraps the date box. It is asked for its inner window because the messages that get
// and set the date go to that one.
HWND DateOf(HWND dialog) { return (HWND)SendDlgItemMessageA(dialog, 103, UTIL_FIELD_INNER, 0, 0); }

}  // namespace

// Opens a new entry while the header of March has the focus, looks at what the dialog suggests,
// then stores a different date as a one-off and reads the record back from the table.
TEST_F(AnnInProgram, ANewEntryOnAMonthHeaderStartsOnItsFirstDayAndIsStoredWithItsKey) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Dialog.TS6"));
    ASSERT_TRUE(ann);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    PumpObject* area = PumpGetObjectFromID(m_window, kLeftArea);
    std::vector<PumpObject*> blocks = ChildrenOfType(area, ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<PumpObject*> headers = ChildrenOfType(blocks[2], ANN_CLASS_HEADER);
    ASSERT_EQ(headers.size(), 1u);
    // The third block of page 801 is March 2001. The date the new entry starts with comes from the
    // header that has the focus, so this has to be done before the request is raised.
    ASSERT_TRUE(BookFocusObject(m_window, headers[0]));

    // Only the section is filled in. The entry member stays zero, which asks for a new entry;
    // another test below passes a record there to open a stored one.
    SectionOpenEntryRequest open{};
    open.section = ann;
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "the entry dialog is open";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "and on screen";
    TesDateTime shown{};
    // The control writes the date through the pointer in lParam. It starts as zeros, so a control
    // that did not answer would give 0000-00-00 and fail the comparison.
    SendMessageA(DateOf(dialog), UTIL_DATE_GET, 0, (LPARAM)&shown);
    EXPECT_EQ(Stamp(shown).substr(0, 10), "2001-03-01") << "the third block's month, from its first day";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "no text, no OK";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 108)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_CHECKED) << "a new entry comes back every year";
    UtilHelpRequest help{};
    EXPECT_EQ(SendMessageA(dialog, UtilGetHelpMessage(), 0, (LPARAM)&help), 500) << "a new entry's help topic";

    SetDlgItemTextA(dialog, 102, "Year end");
    // The change notification is sent by hand, so the dialog learns of the new text whatever the
    // edit control sends for a text set by program. OK and Add stay disabled until a notification
    // comes with some text.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    CheckDlgButton(dialog, 105, BST_UNCHECKED);
    const TesDateTime eve = TesAt(2001, 12, 31);
    SendMessageA(DateOf(dialog), UTIL_DATE_SET, 0, (LPARAM)&eve);
    SendMessageA(dialog, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog)) << "a saved entry closes the dialog";
    BackRecord saved = FindEntry(ann, "Year end");
    ASSERT_GT(saved, 0);
    // A one-off without times covers its whole day, from 00:00:00 to 23:59:59 of the same date.
    // The last day of the year shows that the end does not slip into the next one.
    EXPECT_EQ(Stamp(DateField(saved, ANN_F_START)), "2001-12-31 00:00:00");
    EXPECT_EQ(Stamp(DateField(saved, ANN_F_END)), "2001-12-31 23:59:59");
    const uint32_t* key = (const uint32_t*)BackFieldGet(saved, ANN_F_KEY, nullptr);
    ASSERT_TRUE(key);
    // The key has the month from bit 28, the day from bit 20 and the year in the low bits, so
    // ordering by it sorts by month, then by day, whatever the year. For this entry it is
    // 0xC1F107D1: month 12, day 31, the bit 0x10000, and 2001 as 0x7D1.
    EXPECT_EQ(*key, (12u << 28) | (31u << 20) | 0x10000u | 2001u);
    BackRecClose(saved, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Raises the drop message directly on a month block, with the Ctrl key set in the keyboard state,
// and then lists all the dates in the table. No mouse is moved; a later test does the real drag.
TEST_F(AnnInProgram, AnEntryDroppedOnAMonthWithCtrlLeavesTheSourceAndACopyTakesTheMonth) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Drop.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Copied", TesAt(1990, 1, 31), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    // The record stays open across the drop because the selection was given this handle. It is
    // closed only after the pending messages have been handled.
    BackRecord entry = FindEntry(ann, "Copied");
    ASSERT_GT(entry, 0);
    ASSERT_TRUE(SelSelectEntry(m_window, (uintptr_t)entry, (uintptr_t)ann));
    BYTE keys[256], ctrl[256];
    GetKeyboardState(keys);
    memcpy(ctrl, keys, sizeof ctrl);
    // The high bit of a key's byte means that the key is down. SetKeyboardState changes the state
    // for this thread only, and the saved copy is put back directly after the raise, so that the
    // keys of later steps are not taken with Ctrl.
    ctrl[VK_CONTROL] = 0x80;
    SetKeyboardState(ctrl);
    PumpMsg msg{};
    const int answer = PumpEventCountedRaise(m_window, PUMP_MSG_DROP, 0, 0, blocks[0], &msg);
    SetKeyboardState(keys);
    EXPECT_NE(answer, PUMP_FAIL);
    PumpPendingMessages();
    BackRecClose(entry, 0);
    std::vector<std::string> dates;
    for (BackRecord r = BackRecOpenAt(ann->sectionTable, ANN_F_KEY, -1); r > 0;
         r = BackRecOpenAt(ann->sectionTable, ANN_F_KEY, -2)) {
        dates.push_back(Stamp(DateField(r, ANN_F_START)).substr(0, 10));
        BackRecClose(r, 0);
    }
    // Two records, so it was a copy and the source kept its date. The copy takes the month and
    // year of the block it fell on. April has no 31st, so day 31 becomes 30. The index sorts by
    // month first, which is why January comes before April.
    EXPECT_EQ(dates, (std::vector<std::string>{"1990-01-31", "2001-04-30"}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// What the walk needs and what it finds: the table whose entries are wanted, and the objects that
// show them.
struct RowFind {
    BackTable table;
    std::vector<PumpObject*> rows;
};

// Called for each object of the walk. A Calendar page holds rows of other tables as well, so the
// type alone is not enough and the record's table is compared too. Returning 1 lets the walk go on
// to the next object.
int CollectRows(HWND, PumpObject* object, void* user) {
    auto* find = (RowFind*)user;
    const struct PumpObjectAttributes* a = object->attributes;
    if (a->type == 367 && a->entry && BackRecGetTable((BackRecord)a->entry) == find->table) find->rows.push_back(object);
    return 1;
}

}  // namespace

// Shows anniversaries on a page of another section. The three entries share the day and month of
// the fixed clock: a yearly one, a one-off of this year and a one-off of last year, and only the
// first two belong on the page.
TEST_F(AnnInProgram, TheCalendarsDayPageShowsTheDaysAnniversariesAsRowsWithTheirLinkMarks) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Through.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Born today", TesAt(1990, 12, 16), true);
    Add(ann, "Only this year", TesAt(2026, 12, 16), false);
    Add(ann, "Only last year", TesAt(2025, 12, 16), false);
    SectionInstance* calendar = nullptr;
    // Looks for the Calendar by its type in the same list FindAnniversary walks, again passing
    // over instances with a leafWord.
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == 256 && !s->leafWord) calendar = s;
    ASSERT_TRUE(calendar);
    EdgeTabGoToDate today{calendar, TesAt(2026, 12, 16), 1};
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&today, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    ASSERT_TRUE(BookRefreshSectionPage(m_window, calendar, -1));
    PumpPendingMessages();
    RowFind find{ann->sectionTable, {}};
    // Starts at the root object of the window, so rows are found on either page and at any depth.
    PumpWalkObjectChildren(m_window, PumpFindWindow(m_window)->record->root, CollectRows, &find);
    std::vector<std::string> subjects;
    for (PumpObject* row : find.rows) {
        const char* text = BackFieldGetText((BackRecord)row->attributes->entry, ANN_F_SUBJECT, 0);
        subjects.push_back(text ? text : "");
        bool linkMark = false;
        for (PumpObject* c = row->firstChild; c; c = c->next)
            if (c->attributes->id == 0x80000180u) linkMark = true;
        EXPECT_TRUE(linkMark) << "a row has its link mark";
    }
    // An exact comparison in page order. It proves that last year's one-off is left out and that
    // no anniversary has two rows.
    EXPECT_EQ(subjects, (std::vector<std::string>{"Born today", "Only this year"}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Opens the Find dialog for its instance and then raises the search requests itself, one for each
// text, with the dialog's window and the section filled in. The entries have two birthdays and one
// wedding day.
TEST_F(AnnInProgram, FindSearchesTheAnniversariesAlongTheViewsIndex) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Find.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Birthday of Ann", TesAt(1990, 3, 4), true);
    Add(ann, "Wedding day", TesAt(2001, 6, 9), false);
    Add(ann, "Birthday of Bob", TesAt(1985, 11, 2), true);
    SendMessageA(m_window, WM_COMMAND, 2014, 0);
    FindInstance* instance = FindInstanceLookup();
    ASSERT_TRUE(instance && instance->dialog) << "the Find dialog is open";
    const struct {
        const char* text;
        // A yes or no, not a count: "birthday" expects 1 although two entries contain it. The
        // texts are in small letters and the subjects begin with capitals, so the search has to
        // ignore case.
        int found;
    } rows[] = {{"birthday", 1}, {"wedding", 1}, {"holiday", 0}};
    for (const auto& row : rows) {
        // The search reads its text from the app and not from the request. lstrcpynA cuts the text
        // to the buffer and ends it with a zero.
        lstrcpynA(m_app->FindText, row.text, sizeof m_app->FindText);
        FindRequest request = {};
        request.pass = 1;  // the whole section from its first entry
        request.dialog = instance->dialog;
        request.sectionFilter = (intptr_t)ann;
        request.startSection = m_app->FrontCover;
        request.state = 203;  // Find all
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        EXPECT_EQ(request.found, row.found) << row.text;
        // The section hands over the fields to be searched. The subject has to come first.
        ASSERT_TRUE(request.fields);
        EXPECT_EQ(request.fields[0], ANN_F_SUBJECT);
    }
    // Taken down before the shutdown, since this dialog belongs to the test's own run and nothing
    // else would have closed it yet.
    DestroyWindow(instance->dialog);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// Null both when the window has no focus state and when nothing has the focus. Comparing the
// result with an object is therefore fine without a check before it.
PumpObject* Focused(HWND window) {
    const PumpFocusState* focus = PumpGetFocusState(window);
    return focus ? focus->focused : nullptr;
}

// The keys are posted and not sent, so they pass through the message loop as real ones do. The low
// word of lParam is the repeat count 1, and the two top bits of the key-up say that the key was
// down and is being released.
void Key(HWND window, UINT key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    PumpPendingMessages();
}

}  // namespace

namespace {

// The framework hit-tests some messages at the pointer's position: the pointer goes there.
void PointTo(HWND window, POINT p) {
    // Object rectangles are in client coordinates and SetCursorPos wants screen coordinates. The
    // copy is converted and the caller's point stays as it was.
    POINT screen = p;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
}

// A real double click at a point of the window's client area, as the mouse posts it.
void DoubleClickAt(HWND window, POINT p) {
    PointTo(window, p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, at);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
    // Posted messages are not turned into double clicks by the system, so the sequence is written
    // out: down, up, double click, up. The third message takes the place of a second button-down.
    PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
    PumpPendingMessages();
}

void CloseEntryDialog() {
    // Does nothing when no dialog is open. Tests also call it after checking that none is open, so
    // that a dialog opened wrongly is closed and does not disturb the steps that follow.
    if (HWND dialog = EntryDialog()) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, (LPARAM)GetDlgItem(dialog, IDCANCEL));
        PumpPendingMessages();
    }
}

}  // namespace

// Two ways to the same dialog. The entry in July leaves most of its block empty, and that empty
// part is where the double click has to land.
TEST_F(AnnInProgram, NewEntryFromTheMenuAndADoubleClickInAMonthsEmptyAreaOpenTheEntryDialog) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("New.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Early", TesAt(1990, 7, 2), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 803, 0));
    PumpPendingMessages();

    // Entry > New Entry.
    SendMessageA(m_window, WM_COMMAND, CMD_ENTRY_NEW, 0);
    PumpPendingMessages();
    HWND dialog = EntryDialog();
    EXPECT_TRUE(dialog) << "Entry > New Entry opens the anniversary dialog";
    CloseEntryDialog();
    EXPECT_FALSE(EntryDialog());

    // A double click in July's block, below its one entry.
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    const RECT r = blocks[0]->attributes->rect;
    // In the middle of the block and 6 pixels above its bottom edge, far below a single entry at
    // the top. A point higher up could hit the entry and open it instead.
    DoubleClickAt(m_window, POINT{(r.left + r.right) / 2, r.bottom - 6});
    dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "a double click in a month's empty area opens the dialog";
    TesDateTime shown{};
    SendMessageA(DateOf(dialog), UTIL_DATE_GET, 0, (LPARAM)&shown);
    // The block clicked is the first of page 803, July 2001. The month and year come from the
    // page; the stored entry's 1990 plays no part.
    EXPECT_EQ(Stamp(shown).substr(0, 10), "2001-07-01") << "on the month's first day";
    CloseEntryDialog();
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A single click on a month's name focuses its header and opens nothing; the month's block
// does not take the click for a new entry.
TEST_F(AnnInProgram, AClickOnAMonthsNameFocusesItsHeader) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Click.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Early", TesAt(1990, 7, 2), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 803, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    // August is clicked before July, so the second click has to move the focus back from one
    // header to another. A header that merely happened to have the focus after the turn would not
    // pass both rounds.
    for (PumpObject* block : {blocks[1], blocks[0]}) {
        std::vector<PumpObject*> headers = ChildrenOfType(block, ANN_CLASS_HEADER);
        ASSERT_EQ(headers.size(), 1u);
        const RECT r = headers[0]->attributes->rect;
        // Eight pixels from the header's left edge, at half its height. On a left page the names
        // stand at the left, so the point is on the name.
        const POINT at{r.left + 8, (r.top + r.bottom) / 2};
        PointTo(m_window, at);
        PostMessageA(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpPendingMessages();
        EXPECT_EQ(Focused(m_window), headers[0]) << "the clicked month's header has the focus";
        EXPECT_FALSE(EntryDialog()) << "a single click opens no entry";
        CloseEntryDialog();
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Twelve entries on the 25th of each month, one under each sign, which makes the numbers of pages,
// headings and entries easy to predict. The test then walks the list with the keys and checks one
// entry's page.
TEST_F(AnnInProgram, TheZodiacViewListsTheEntriesUnderTheirSignsOnItsPages) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Zodiac.TS6"));
    ASSERT_TRUE(ann);
    for (int m = 1; m <= 12; ++m) Add(ann, "Sign", TesAt(1980, m, 25), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    SendMessageA(m_window, WM_COMMAND, 3052, 0);
    PumpPendingMessages();
    AnnSectionState* state = AnnGetState(ann);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->view, ANN_VIEW_ZODIAC);
    // Rule 2 by default: each sign starts a page, so twelve pages.
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)ann, nullptr, nullptr), PUMP_FAIL);
    // The count is filled into the section by the message. One page for each of the twelve signs
    // is the whole answer, as each has a single entry.
    EXPECT_EQ(ann->pageCount, 12);
    int items = 0;
    for (UINT id : {kLeftArea, kRightArea}) {
        PumpObject* area = PumpGetObjectFromID(m_window, id);
        ASSERT_TRUE(area);
        const RECT page = area->attributes->rect;
        for (PumpObject* item : ChildrenOfType(area, ANN_CLASS_LIST_ITEM)) {
            ++items;
            EXPECT_GE(item->attributes->rect.top, page.top);
            EXPECT_LE(item->attributes->rect.bottom, page.bottom);
        }
        // With one entry under each sign, a page has as many headings as entries. It also holds
        // for a page with none of either, so it can be asked of both sides.
        EXPECT_EQ(ChildrenOfType(area, ANN_CLASS_LIST_HEADING).size(), ChildrenOfType(area, ANN_CLASS_LIST_ITEM).size());
    }
    EXPECT_GE(items, 1) << "the spread shows entries";
    // The keys on the spread of pages 1 and 2: Tab from the left page's heading to the right
    // page's, Down to its entry.
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 1, 0));
    // Pages 1 and 2 are the second and third of the list, because counting starts at 0. Both sides
    // of this spread have a heading, while page 0 stands alone on the right.
    PumpPendingMessages();
    std::vector<PumpObject*> leftHeadings = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_LIST_HEADING);
    std::vector<PumpObject*> rightHeadings =
        ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_LIST_HEADING);
    std::vector<PumpObject*> rightItems = ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_LIST_ITEM);
    // The lists are checked before their first elements are used, and an empty one is reported as
    // a failure in the other branch. Without that the keys would be tried on an object that is not
    // there.
    if (!leftHeadings.empty() && !rightHeadings.empty() && !rightItems.empty()) {
        ASSERT_TRUE(BookFocusObject(m_window, leftHeadings[0]));
        Key(m_window, VK_TAB);
        EXPECT_EQ(Focused(m_window), rightHeadings[0]) << "Tab: the next heading, on the right page";
        Key(m_window, VK_DOWN);
        EXPECT_EQ(Focused(m_window), rightItems[0]) << "Down: the heading's entry";
    } else {
        ADD_FAILURE() << "the spread shows a heading on each page";
    }
    // The twelfth entry along the signs is on the twelfth page.
    BackRecord last = BackRecOpenAt(ann->sectionTable, ANN_F_SIGN, 12);
    // Positions in an index count from 1 and pages from 0, so the twelfth entry in the order of
    // the signs is expected on page 11. The record must be open while its page is worked out.
    ASSERT_GT(last, 0);
    EXPECT_EQ(AnnEntryToPage(m_window, ann, last, nullptr), 11);
    BackRecClose(last, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// The centre of a rectangle, where a press is sure to hit the object and not its neighbour.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Presses at one point, moves in steps to the other and lets go there.
void DragTo(HWND window, POINT from, POINT to) {
    PointTo(window, from);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    PumpPendingMessages();
    // Eight moves, each an eighth of the way, with the last one exactly on the target: from x 100
    // to x 180 they are 110, 120 and so on to 180. Each move is handled before the next is posted,
    // and the pauses stretch the drag to at least 160 milliseconds. MK_LBUTTON marks the button as
    // still held.
    for (int step = 1; step <= 8; ++step) {
        POINT p{from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8};
        PointTo(window, p);
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PumpPendingMessages();
        Sleep(20);
    }
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    PumpPendingMessages();
}

}  // namespace

// The real mouse version of the drop, without Ctrl, so the entry itself is changed and no copy is
// made. It drags from January on the left page to April on the right one.
TEST_F(AnnInProgram, AnEntryDraggedOntoAnotherMonthTakesThatMonthKeepingItsDayWhereItCan) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Drag.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Moved", TesAt(1990, 1, 31), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> left = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    std::vector<PumpObject*> right = ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 3u);
    std::vector<PumpObject*> january = EntriesOf(left[0]);
    ASSERT_EQ(january.size(), 1u) << "January shows the entry";
    PumpObject* entry = january[0];
    // Both rectangles are passed as points worked out before the drag begins. The drop may build
    // the pages again, so the objects are not used after it and the result is read from the table.
    DragTo(m_window, Centre(entry->attributes->rect), Centre(right[0]->attributes->rect));
    BackRecord moved = FindEntry(ann, "Moved");
    ASSERT_GT(moved, 0);
    // The day 31 is cut to April's last day, and the year becomes that of the page, 2001 in place
    // of 1990, although the entry is a yearly one.
    EXPECT_EQ(Stamp(DateField(moved, ANN_F_START)).substr(0, 10), "2001-04-30") << "31 January dropped on April";
    BackRecClose(moved, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}


// Twenty-eight days and the 31st put 29 entries in January, more than a third of a page can show,
// while March has one. The two blocks give both sides of the rule that arrows appear only when
// they are needed.
TEST_F(AnnInProgram, AnOverfullMonthGetsScrollArrowsAndItsLastEntryScrollsIntoViewWhenFocused) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Full.TS6"));
    ASSERT_TRUE(ann);
    for (int day = 1; day <= 28; ++day) Add(ann, "Day", TesAt(2001, 1, day), false);
    Add(ann, "Last of January", TesAt(2001, 1, 31), false);
    Add(ann, "Only in March", TesAt(2001, 3, 3), false);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<PumpObject*> january = EntriesOf(blocks[0]);
    ASSERT_EQ(january.size(), 29u) << "every entry of the month is there, not only those that fit";
    std::vector<PumpObject*> areas = ChildrenOfType(blocks[0], ANN_CLASS_SCROLL_AREA);
    ASSERT_EQ(areas.size(), 1u);
    // The scroll arrows are a child of type 18 in the scroll area. A month whose entries fit has
    // no such child at all, as the check on March shows.
    EXPECT_EQ(ChildrenOfType(areas[0], 18).size(), 1u) << "January has scroll arrows";
    std::vector<PumpObject*> march = ChildrenOfType(blocks[2], ANN_CLASS_SCROLL_AREA);
    ASSERT_EQ(march.size(), 1u);
    EXPECT_TRUE(ChildrenOfType(march[0], 18).empty()) << "March's one entry fits";
    const RECT shown = areas[0]->attributes->rect;
    PumpObject* last = january.back();
    // Entries beyond the visible part still have their full place below it, so their rectangles
    // reach past the area's bottom edge. Scrolling changes these rectangles and leaves the area
    // where it is.
    EXPECT_GT(last->attributes->rect.bottom, shown.bottom) << "the last entry starts out of sight";

    // Focused from the keyboard, End goes to the spread's last object; in January that is
    // its last entry once the keys reach it: focus the one before it and press Down.
    ASSERT_TRUE(BookFocusObject(m_window, january[27]));
    // Index 27 is the 28th of the 29 entries, the one just before the last. Down from there has to
    // move to an entry that was out of sight at the start.
    PumpPendingMessages();
    Key(m_window, VK_DOWN);
    EXPECT_EQ(Focused(m_window), last) << "Down moves to the month's last entry";
    // The same object is asked again, now with its new rectangle. Its top has to lie within the
    // area, whose rectangle was taken before the key was pressed.
    EXPECT_GE(last->attributes->rect.top, shown.top);
    EXPECT_LE(last->attributes->rect.top, shown.bottom) << "the focused entry was scrolled into view";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Follows the focus from key to key over both pages, each step starting where the last one ended,
// and then looks at the view menu in the left footer.
TEST_F(AnnInProgram, TabMovesFromMonthNameToMonthNameAndTheFooterOffersTheViews) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Keys.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "In February", TesAt(1990, 2, 10), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> left = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    std::vector<PumpObject*> right = ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 3u);
    // The one header of a block. The at(0) throws when there is none, which ends the test with a
    // failure instead of reading past the list.
    auto header = [](PumpObject* block) { return ChildrenOfType(block, ANN_CLASS_HEADER).at(0); };
    ASSERT_TRUE(BookFocusObject(m_window, header(left[0])));
    PumpPendingMessages();
    Key(m_window, VK_TAB);
    EXPECT_EQ(Focused(m_window), header(left[1])) << "Tab: February's name";
    Key(m_window, VK_DOWN);
    ASSERT_TRUE(Focused(m_window));
    EXPECT_EQ(Focused(m_window)->attributes->type, (UINT)ANN_CLASS_ENTRY) << "Down: February's entry";
    // Tab from an entry goes on to the next month's name, not to another entry. Inside a month it
    // is Down that moves.
    Key(m_window, VK_TAB);
    EXPECT_EQ(Focused(m_window), header(left[2])) << "Tab: March's name";
    Key(m_window, VK_TAB);
    EXPECT_EQ(Focused(m_window), header(right[0])) << "Tab goes on to April on the right page";
    // Left keeps the position on the page: April is the first block on the right, January the
    // first on the left. It does not go back to March, the header before it.
    Key(m_window, VK_LEFT);
    EXPECT_EQ(Focused(m_window), header(left[0])) << "Left: January, at the same place on the left page";

    // The left footer's view menu offers the four views, the one shown checked.
    PumpObject* menu = PumpGetObjectFromID(m_window, 0x0A008002u);
    ASSERT_TRUE(menu) << "the footer has the view menu";
    MenuButtonData* data = RenderMenuButtonData(menu);
    // The menu handle belongs to the button and is only read here. Command 3050 is the quarter
    // view the book opened with, so that item and not 3052 carries the check.
    ASSERT_TRUE(data && data->menu);
    EXPECT_EQ(GetMenuItemCount(data->menu), 4);
    EXPECT_TRUE(GetMenuState(data->menu, 3050, MF_BYCOMMAND) & MF_CHECKED) << "by quarter";
    EXPECT_FALSE(GetMenuState(data->menu, 3052, MF_BYCOMMAND) & MF_CHECKED);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// Writes the field straight into the table, as Add does for a whole entry. The ASSERTs leave only
// this helper when they fail, so a missing entry is reported but does not stop the test that
// called it.
void SetCategory(SectionInstance* section, const char* subject, const char* category) {
    BackRecord r = FindEntry(section, subject);
    ASSERT_GT(r, 0);
    std::string list = category;
    // The field holds a list of strings, each ended by a zero, with one more zero to close the
    // list. One zero is added here and c_str() supplies the other, so "Golf" is stored as its four
    // letters and two zeros.
    list.push_back('\0');
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_TRUE(BackFieldSet(r, ANN_F_CATEGORIES, list.c_str(), -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    BackRecClose(r, 0);
}

// The subjects of the list entries shown on both pages.
std::vector<std::string> ListShown(HWND window) {
    // Left page first, then right, which is the reading order of the list. An area that is missing
    // adds nothing.
    std::vector<std::string> out;
    for (UINT id : {kLeftArea, kRightArea})
        for (PumpObject* item : ChildrenOfType(PumpGetObjectFromID(window, id), ANN_CLASS_LIST_ITEM)) {
            const char* text = BackFieldGetText((BackRecord)item->attributes->entry, ANN_F_SUBJECT, 0);
            out.push_back(text ? text : "");
        }
    return out;
}

}  // namespace

// Covers the two list views with the same six entries. By category the letter tabs have to find a
// category from its first character; by sign the tabs are fixed and the Go To list offers only
// signs that have entries.
TEST_F(AnnInProgram, TheListViewsTabsAndGoToTurnToASignsOrACategorysFirstEntry) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Tabs.TS6"));
    ASSERT_TRUE(ann);
    const char* const subjects[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"};
    // In step with the subjects above. "1st team" starts with a digit, two entries share "Family",
    // and "Work" and "Zoo" stand far down the list, where a tab has to turn pages to reach them.
    const char* const categories[] = {"1st team", "Family", "Family", "Golf", "Work", "Zoo"};
    for (int i = 0; i < 6; ++i) {
        // The months are 1, 3, 5, 7, 9 and 11 and the day is the 25th, so the six entries fall
        // under six different signs. The years run from 1970 to 1975.
        Add(ann, subjects[i], TesAt(1970 + i, 1 + 2 * i, 25), true);
        SetCategory(ann, subjects[i], categories[i]);
    }
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    SendMessageA(m_window, WM_COMMAND, 3053, 0);  // by category
    PumpPendingMessages();
    AnnSectionState* state = AnnGetState(ann);
    ASSERT_EQ(state->view, ANN_VIEW_CATEGORY);

    // The section fills in the kind and, where it has any, a list of tabs. The list belongs to the
    // caller, who frees it with EdgeTabFreeNodes once it has been read.
    EdgeTabRequest tabs{};
    tabs.section = ann;
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_EDGE_TABS, 0, (LPARAM)&tabs, nullptr, nullptr), PUMP_HANDLED);
    EXPECT_EQ(tabs.kind, EDGE_TABS_LETTERS_2) << "letter tabs by category";
    EdgeTabFreeNodes(&tabs.tabs);
    // Letters are folded to capitals, and everything that is not a letter goes under "#". That is
    // the tab for the digit of "1st team".
    EXPECT_EQ(EdgeTabLetterOf('1'), '#');
    EXPECT_EQ(EdgeTabLetterOf('f'), 'F');
    EXPECT_EQ(EdgeTabLetterOf('_'), '#') << "a sign between Z and a sorts before the letters";

    // "W" turns to Work's page; "#" back to the first page, where the digit's category is.
    EdgeTabNode node{};
    node.section = ann;
    // Arrays and not string literals, because the node's text is a pointer to characters that may
    // be written. The node stays the same for both clicks and only its text is exchanged.
    char letter[] = "W";
    node.text = letter;
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    std::vector<std::string> shown = ListShown(m_window);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Eve"), shown.end()) << "Work's entry is on the spread";
    char hash[] = "#";
    node.text = hash;
    PumpRaiseEventEvent(m_window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr);
    PumpPendingMessages();
    // The first page of the list, which is page 0 and so on the right side of the spread.
    EXPECT_EQ(state->rightPage, 0);
    shown = ListShown(m_window);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Ann"), shown.end()) << "1st team under \"#\"";

    // By zodiac sign: twelve tabs, and Go To a sign from its list selects its first entry.
    SendMessageA(m_window, WM_COMMAND, 3052, 0);
    PumpPendingMessages();
    ASSERT_EQ(state->view, ANN_VIEW_ZODIAC);
    EdgeTabRequest signs{};
    signs.section = ann;
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_EDGE_TABS, 0, (LPARAM)&signs, nullptr, nullptr), PUMP_HANDLED);
    int count = 0;
    // All twelve signs have a tab, those without an entry included. This differs from the Go To
    // list below, which has only six items.
    for (EdgeTabNode* n = signs.tabs; n; n = n->next) ++count;
    EXPECT_EQ(count, 12);
    EXPECT_EQ(signs.kind, EDGE_TABS_OWN);
    EdgeTabFreeNodes(&signs.tabs);

    // Takes the place of the list in the Go To dialog. It has no WS_VISIBLE style, so it never
    // shows; the section only fills it.
    HWND combo = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 200, m_window, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(combo);
    // Kind 4 asks for the section's own list, and the jump below uses the same number, so that the
    // section reads the chosen item's data and no number or text.
    GoToSetupRequest setup = {ann, combo, 4, nullptr};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP_SETUP, 0, (LPARAM)&setup, nullptr, nullptr), PUMP_FAIL);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 6) << "six entries under six signs";
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    const int last = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0) - 1;
    TypeAheadJump jump{};
    jump.section = ann;
    jump.kind = 4;
    // The value stored with the list item is handed back as it is. It was put there by the section
    // during the set-up, and the test does not look into it.
    jump.listData = (uintptr_t)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)last, 0);
    PumpMsg answer = PumpMsg();
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, &answer), PUMP_HANDLED);
    EXPECT_EQ(answer.result, 1);
    PumpPendingMessages();
    // Six entries under six signs, so the sixth along the sign index is the first and only entry
    // of the last sign in the list.
    BackRecord lastSign = BackRecOpenAt(ann->sectionTable, ANN_F_SIGN, 6);
    ASSERT_GT(lastSign, 0);
    const int page = AnnEntryToPage(m_window, ann, lastSign, nullptr);
    // An odd page lies on the left and an even one on the right, so the entry's page may be either
    // half of the spread.
    EXPECT_TRUE(state->leftPage == page || state->rightPage == page) << "turned to the last sign's page " << page;
    EXPECT_TRUE(SelIsEntrySelected(m_window, lastSign)) << "the sign's first entry is selected";
    BackRecClose(lastSign, 0);
    DestroyWindow(combo);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// A tool of the tools column dragged over a month and dropped there, as the drag loop raises it.
std::vector<int> g_sounds;

// Sounds are recorded, not played.
struct SilentSounds {
    // Load, Find, Play and Beep answer with success, so the code that plays sounds runs its normal
    // way. The module handle and the address returned by Find only have to be other than null,
    // since Play here does not use them.
    static HMODULE Load(const char*) { return (HMODULE)GetModuleHandleA(nullptr); }
    static FARPROC Find(HMODULE, const char*) { return (FARPROC)(void*)&Load; }
    static void Free(HMODULE) {}
    static BOOL Play(FARPROC, const char*, HMODULE, DWORD) { return TRUE; }
    static BOOL Beep(DWORD, DWORD) { return TRUE; }
    // Returns at once, so pauses between sounds do not slow the test down.
    static void Sleep(DWORD) {}
    static BOOL MessageBeep(UINT) { return TRUE; }
    // The one function that keeps something: the number of the event, in the order the events
    // came.
    static void Event(HWND, int index, BOOL) { g_sounds.push_back(index); }
};
// The members are given by position, so their order has to follow the fields of PrefsSoundSeam.
const PrefsSoundSeam kSilentSounds = {SilentSounds::Load, SilentSounds::Find,  SilentSounds::Free,
                                      SilentSounds::Play, SilentSounds::Beep,  SilentSounds::Sleep,
                                      SilentSounds::MessageBeep, SilentSounds::Event};

// Imitates what the drag loop passes along: an array of words, one of which points to the
// attributes of the thing being dragged. That pointer leads back into the same object, so a
// ToolDrag should be used where it was made and not be copied.
struct ToolDrag {
    struct PumpObjectAttributes dragged = {};
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    explicit ToolDrag(UINT id) {
        dragged.id = id;
        words[BOOK_DRAG_ATTR] = (uintptr_t)&dragged;
    }
    // Raises one drag message on the object under the pointer and returns the whole message, since
    // the answer is in its result and not in the return value of the raise.
    PumpMsg Raise(HWND window, UINT event, PumpObject* target) {
        PumpMsg msg = PumpMsg();
        PumpEventCountedRaise(window, event, 0, (LPARAM)words, target, &msg);
        return msg;
    }
};

}  // namespace

// Two tools dropped on two months of the same page. The clipboard tool puts a copy of the entry
// into April, and the tool for a new entry opens the dialog for May.
TEST_F(AnnInProgram, TheClipboardToolDroppedOnAMonthPastesIntoItAndTheNewEntryToolOpensTheDialog) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Paste.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Copied", TesAt(1990, 1, 31), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    BackRecord entry = FindEntry(ann, "Copied");
    ASSERT_GT(entry, 0);
    ASSERT_TRUE(BookSelectEntry(m_window, entry));
    BackRecClose(entry, 0);
    // Copies the selected entry by the menu command. The record was closed before, so the command
    // works from the selection and not from the test's handle.
    SendMessageA(m_window, WM_COMMAND, CMD_EDIT_COPY, 0);
    PumpPendingMessages();
    std::vector<PumpObject*> right = ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(right.size(), 3u);

    // From here on sounds are recorded, and the earlier functions are put back right after the
    // checks on the paste. The list is emptied first because it is a global and may hold events of
    // an earlier run.
    const PrefsSoundSeam* oldSounds = PrefsSetSoundSeam(&kSilentSounds);
    g_sounds.clear();
    ToolDrag clipboard(TOOLS_CLIPBOARD_ID);
    // A month that accepts the tool answers the query with itself. The drop that follows reports a
    // refusal as -1.
    EXPECT_EQ(clipboard.Raise(m_window, PUMP_MSG_ITEM_DROP_QUERY, right[0]).result, (LRESULT)right[0])
        << "April takes the clipboard";
    EXPECT_NE(clipboard.Raise(m_window, PUMP_MSG_ITEM_DROP, right[0]).result, -1);
    PumpPendingMessages();
    std::vector<std::string> dates;
    for (BackRecord r = BackRecOpenAt(ann->sectionTable, ANN_F_KEY, -1); r > 0;
         r = BackRecOpenAt(ann->sectionTable, ANN_F_KEY, -2)) {
        dates.push_back(Stamp(DateField(r, ANN_F_START)).substr(0, 10));
        BackRecClose(r, 0);
    }
    // The source stays on 31 January 1990, and the copy gets April 2001 with the day cut from 31
    // to 30, the same rule as for a dropped entry.
    EXPECT_EQ(dates, (std::vector<std::string>{"1990-01-31", "2001-04-30"})) << "the copy takes April's last day";
    EXPECT_EQ(g_sounds, std::vector<int>{12}) << "the paste's sound";
    PrefsSetSoundSeam(oldSounds);

    // The paste refreshed the pages: their months are made anew.
    right = ChildrenOfType(PumpGetObjectFromID(m_window, kRightArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(right.size(), 3u);
    // The tool carries the id of the menu command for a new entry, and the month recognises it by
    // that id.
    ToolDrag newEntry(CMD_ENTRY_NEW);
    EXPECT_EQ(newEntry.Raise(m_window, PUMP_MSG_ITEM_DROP_QUERY, right[1]).result, (LRESULT)right[1]);
    newEntry.Raise(m_window, PUMP_MSG_ITEM_DROP, right[1]);
    PumpPendingMessages();
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "the new-entry tool opens the dialog";
    TesDateTime shown{};
    SendMessageA(DateOf(dialog), UTIL_DATE_GET, 0, (LPARAM)&shown);
    EXPECT_EQ(Stamp(shown).substr(0, 10), "2001-05-01") << "on May's first day";
    CloseEntryDialog();
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// What the window shows, as the screen has it.
void Capture(HWND window, TesCanvas* canvas) {
    // The window is invalidated with its children and painted before the call returns, so the copy
    // does not show an earlier state. The copied part starts at the client origin, which lets
    // object rectangles be used on the canvas without any shift.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPendingMessages();
    HDC dc = GetDC(window);
    BitBlt(canvas->Dc(), 0, 0, canvas->Width(), canvas->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

// Counts the pixels whose three colour parts add up to less than 200. Black counts with 0 and the
// dark red of the entries with 128, while pure blue with 255 does not. The right and bottom edges
// of the rectangle are not included.
int DarkPixels(const TesCanvas& canvas, const RECT& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++dark;
        }
    return dark;
}

}  // namespace

// Looks at real pixels of the window. The same spread is captured with two text colours, then the
// zodiac list is captured, and each claim is a count of pixels inside the rectangle of the object
// concerned.
TEST_F(AnnInProgram, OnScreenTheListsDrawTheirHeadingsAndRulesAndAFullMonthItsArrows) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Screen.TS6"));
    ASSERT_TRUE(ann);
    for (int day = 1; day <= 28; ++day) Add(ann, "Day", TesAt(2001, 1, day), false);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    RECT client{};
    GetClientRect(m_window, &client);
    TesCanvas quarter(client.right, client.bottom);
    Capture(m_window, &quarter);
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<PumpObject*> areas = ChildrenOfType(blocks[0], ANN_CLASS_SCROLL_AREA);
    ASSERT_EQ(areas.size(), 1u);
    std::vector<PumpObject*> arrows = ChildrenOfType(areas[0], 18);
    ASSERT_EQ(arrows.size(), 1u);
    const RECT arrowColumn = arrows[0]->attributes->rect;
    const RECT emptyMonth = ChildrenOfType(blocks[1], ANN_CLASS_SCROLL_AREA).at(0)->attributes->rect;
    // A strip as wide as January's arrows, taken at the right end of February's area. The empty
    // month has no arrow object to ask for a rectangle, so the place where it would be is worked
    // out from the other one.
    const RECT besideEmpty = {emptyMonth.right - (arrowColumn.right - arrowColumn.left), emptyMonth.top,
                              emptyMonth.right, emptyMonth.bottom};
    EXPECT_GT(DarkPixels(quarter, arrowColumn), 10) << "January's arrows are drawn";
    // The entries' texts are drawn in the section's colour, dark red unless the options say.
    const RECT firstEntry = EntriesOf(blocks[0]).at(0)->attributes->rect;
    EXPECT_GT(quarter.CountColour(RGB(128, 0, 0), firstEntry), 5) << "the default text colour";
    // The colour is set in the state without the dialog, so the page has to be refreshed by hand.
    // The colour does not change the layout, which is why the first entry's rectangle from before
    // the refresh is used again.
    AnnGetState(ann)->textColour = RGB(0, 0, 255);
    ASSERT_TRUE(BookRefreshSectionPage(m_window, ann, -1));
    PumpPendingMessages();
    TesCanvas blue(client.right, client.bottom);
    Capture(m_window, &blue);
    EXPECT_GT(blue.CountColour(RGB(0, 0, 255), firstEntry), 5) << "the colour the options chose";
    // No dark red may be left in the entry, which shows that the new colour replaced the old one
    // and was not drawn over part of it.
    EXPECT_EQ(blue.CountColour(RGB(128, 0, 0), firstEntry), 0);
    EXPECT_EQ(DarkPixels(quarter, besideEmpty), 0) << "February, empty, has none";

    SendMessageA(m_window, WM_COMMAND, 3052, 0);  // by zodiac sign
    PumpPendingMessages();
    TesCanvas list(client.right, client.bottom);
    Capture(m_window, &list);
    int headings = 0, rules = 0;
    for (UINT id : {kLeftArea, kRightArea}) {
        PumpObject* area = PumpGetObjectFromID(m_window, id);
        ASSERT_TRUE(area);
        for (PumpObject* heading : ChildrenOfType(area, ANN_CLASS_LIST_HEADING)) {
            ++headings;
            EXPECT_GT(DarkPixels(list, heading->attributes->rect), 20) << "the sign's name is drawn";
        }
        for (PumpObject* item : ChildrenOfType(area, ANN_CLASS_LIST_ITEM)) {
            const RECT r = item->attributes->rect;
            const RECT bottom = {r.left, r.bottom - 4, r.right, r.bottom};
            // missing
            if (DarkPixels(list, bottom) > (r.right - r.left) / 2) ++rules;
        }
    }
    EXPECT_GE(headings, 1);
    EXPECT_GE(rules, 1) << "a rule closes each entry";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Captures the window twice, with the focus on the first month's name and then on the second's,
// and looks only at the pixels around the second. What differs there is the focus frame.
TEST_F(AnnInProgram, AFocusedMonthNameIsFramedAroundTheNameOnly) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Frame.TS6"));
    ASSERT_TRUE(ann);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    RECT client{};
    GetClientRect(m_window, &client);
    for (UINT id : {kLeftArea, kRightArea}) {
        SCOPED_TRACE(id == kLeftArea ? "left page: names at the left" : "right page: names at the right");
        std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, id), ANN_CLASS_BLOCK);
        ASSERT_EQ(blocks.size(), 3u);
        PumpObject* header = ChildrenOfType(blocks[1], ANN_CLASS_HEADER).at(0);
        const RECT r = header->attributes->rect;
        PumpObject* other = ChildrenOfType(blocks[0], ANN_CLASS_HEADER).at(0);
        ASSERT_TRUE(BookFocusObject(m_window, other));
        TesCanvas before(client.right, client.bottom), after(client.right, client.bottom);
        Capture(m_window, &before);
        ASSERT_TRUE(BookFocusObject(m_window, header));
        Capture(m_window, &after);
        int changed = 0;
        // Both limits start at the wrong end, the smallest x at the right edge and the largest at
        // the left. The first changed pixel then sets both of them. The scan goes one pixel beyond
        // the header, so a frame drawn on the edge is found too.
        LONG minX = r.right, maxX = r.left;
        for (int y = r.top - 1; y <= r.bottom; ++y)
            for (int x = r.left - 1; x <= r.right; ++x)
                if (before.Pixel(x, y) != after.Pixel(x, y)) {
                    ++changed;
                    if (x < minX) minX = x;
                    if (x > maxX) maxX = x;
                }
        EXPECT_GT(changed, 10) << "the focus frame shows";
        // A name is much shorter than its header. On the left page the frame must end before the
        // middle, and on the right page it must begin after it, so a frame around the whole header
        // fails on either side.
        const LONG half = (r.left + r.right) / 2;
        if (id == kLeftArea) {
            EXPECT_LT(maxX, half) << "framed from the left edge to the name's end";
        } else {
            EXPECT_GT(minX, half) << "framed from the name's start to the right edge";
        }
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// The fields an entry object shows, by its elements' rows; a second element of a field (the
// categories' colour mark) counts as the field plus 100.
std::vector<int> FieldsShown(PumpObject* entry) {
    // Children without a template row, or whose row has no field, are left out. An entry has its
    // children only once it has been painted, so the pending messages must be handled before this
    // is asked.
    std::vector<int> fields;
    for (PumpObject* c = entry->firstChild; c; c = c->next)
        if (const ElementTemplate* row = RenderGetObjectRow(c->attributes))
            if (row->fieldId > 0) fields.push_back(row->fieldId + (row->attributes.id == 1 ? 100 : 0));
    return fields;
}

// True if the field is among those shown. Adding 100 to the field asks for its second element.
bool Has(const std::vector<int>& fields, int field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

}  // namespace

// Changes the flags in the section's state directly, builds the pages again and reads from the
// objects which fields an entry has. It goes through the month blocks first, then the category
// list, and ends with the height of a long subject.
TEST_F(AnnInProgram, TheOptionsChooseWhichPartsOfAnAnniversaryShowInItsMonthAndInTheLists) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Parts.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Dinner", TesAt(1990, 1, 12), true);
    SetCategory(ann, "Dinner", "Family");
    BackRecord dinner = FindEntry(ann, "Dinner");
    ASSERT_GT(dinner, 0);
    ASSERT_TRUE(BackTableBeginWrite(ann->sectionTable));
    ASSERT_TRUE(BackFieldSetText(dinner, ANN_F_COST_CODE, 0, "C-7", -1));
    ASSERT_TRUE(BackRecWrite(dinner, 1));
    ASSERT_TRUE(BackTableEndWrite(ann->sectionTable, 1));
    BackRecClose(dinner, 0);
    AnnSectionState* state = AnnGetState(ann);
    auto shownIn = [&](UINT type) {
        // The flags are changed without the dialog, so the page count is reset here before the
        // refresh. Entries may take more or less room under the new flags, and a count from before
        // would not fit the list any longer.
        ann->pageCount = -1;
        EXPECT_TRUE(BookRefreshSectionPage(m_window, ann, -1));
        PumpPendingMessages();
        std::vector<PumpObject*> entries;
        for (UINT id : {kLeftArea, kRightArea}) {
            std::vector<PumpObject*> found;
            if (type == ANN_CLASS_ENTRY) {
                // missing
                for (PumpObject* block : ChildrenOfType(PumpGetObjectFromID(m_window, id), ANN_CLASS_BLOCK))
                    for (PumpObject* e : EntriesOf(block)) found.push_back(e);
            } else {
                found = ChildrenOfType(PumpGetObjectFromID(m_window, id), type);
            }
            entries.insert(entries.end(), found.begin(), found.end());
        }
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The line
        // after it therefore handles the empty case with an empty list.
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? std::vector<int>{} : FieldsShown(entries[0]);
    };
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    // The defaults: the date and the subject; no category names, cost code or marks.
    std::vector<int> fields = shownIn(ANN_CLASS_ENTRY);
    EXPECT_TRUE(Has(fields, ANN_F_START));
    EXPECT_TRUE(Has(fields, ANN_F_SUBJECT));
    EXPECT_FALSE(Has(fields, ANN_F_CATEGORIES));
    EXPECT_FALSE(Has(fields, ANN_F_COST_CODE));
    EXPECT_FALSE(Has(fields, ANN_F_REPEAT));
    EXPECT_FALSE(Has(fields, 100 + ANN_F_CATEGORIES));
    // Dates off, category names and colour marks, cost codes and the repeat mark on.
    state->displayFlags = ANN_SHOW_CATEGORY_NAMES | ANN_SHOW_CATEGORY_COLOURS | ANN_SHOW_COST_CODES;
    // The repeat mark is kept in a different word of the state from the other parts. It is added
    // to what is there, since the other bits of that word are not this test's concern.
    state->layoutFlags |= ANN_LAYOUT_REPEAT_MARK;
    fields = shownIn(ANN_CLASS_ENTRY);
    EXPECT_FALSE(Has(fields, ANN_F_START)) << "no day without dates shown";
    EXPECT_TRUE(Has(fields, ANN_F_CATEGORIES));
    EXPECT_TRUE(Has(fields, ANN_F_COST_CODE));
    EXPECT_TRUE(Has(fields, ANN_F_REPEAT));
    EXPECT_TRUE(Has(fields, ANN_F_SUBJECT));
    EXPECT_TRUE(Has(fields, 100 + ANN_F_CATEGORIES)) << "the categories' colour mark";
    // The same choice in the category list.
    SendMessageA(m_window, WM_COMMAND, 3053, 0);
    PumpPendingMessages();
    ASSERT_EQ(state->view, ANN_VIEW_CATEGORY);
    fields = shownIn(ANN_CLASS_LIST_ITEM);
    EXPECT_FALSE(Has(fields, ANN_F_START));
    EXPECT_TRUE(Has(fields, ANN_F_CATEGORIES));
    EXPECT_TRUE(Has(fields, 100 + ANN_F_CATEGORIES));
    EXPECT_TRUE(Has(fields, ANN_F_SUBJECT));
    // The default again: dates come back and the category names go. The layout flag for the repeat
    // mark stays set and is not asked about any more.
    state->displayFlags = ANN_DEFAULT_DISPLAY;
    fields = shownIn(ANN_CLASS_LIST_ITEM);
    EXPECT_TRUE(Has(fields, ANN_F_START));
    EXPECT_FALSE(Has(fields, ANN_F_CATEGORIES));

    // A long subject takes its lines, or as many as the options allow.
    dinner = FindEntry(ann, "Dinner");
    ASSERT_GT(dinner, 0);
    ASSERT_TRUE(BackTableBeginWrite(ann->sectionTable));
    ASSERT_TRUE(BackFieldSetText(dinner, ANN_F_SUBJECT, 0,
                                 "Dinner with the whole family at the old house by the river, as every year since the "
                                 "wedding, with the cake and the songs and the long walk after it",
                                 -1));
    ASSERT_TRUE(BackRecWrite(dinner, 1));
    ASSERT_TRUE(BackTableEndWrite(ann->sectionTable, 1));
    BackRecClose(dinner, 0);
    // Builds the list again with the flags in force and returns the height of the subject's row,
    // or 0 when there is none. The value is declared as LONG so that both returns have the same
    // type.
    auto subjectHeight = [&]() -> LONG {
        shownIn(ANN_CLASS_LIST_ITEM);
        for (UINT id : {kLeftArea, kRightArea})
            for (PumpObject* item : ChildrenOfType(PumpGetObjectFromID(m_window, id), ANN_CLASS_LIST_ITEM))
                for (PumpObject* c = item->firstChild; c; c = c->next)
                    if (const ElementTemplate* row = RenderGetObjectRow(c->attributes))
                        if (row->fieldId == ANN_F_SUBJECT) return c->attributes->rect.bottom - c->attributes->rect.top;
        return 0;
    };
    const LONG all = subjectHeight();
    // The low bits of the flags are the line limit, so adding 1 to the default allows one line.
    // The default itself has 0 there, which means no limit.
    state->displayFlags = ANN_DEFAULT_DISPLAY | 1;
    const LONG one = subjectHeight();
    EXPECT_GT(one, 0);
    // With lines of 16 pixels, one line gives 16, a limit of two gives exactly 32, and the whole
    // text has to take more than 32. The limit of two is therefore sure to cut something.
    EXPECT_GT(all, 2 * one) << "the whole subject takes several lines";
    state->displayFlags = ANN_DEFAULT_DISPLAY | 2;
    EXPECT_EQ(subjectHeight(), 2 * one) << "two lines at most";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {

// A click as the mouse posts it: down and up at one point.
void ClickAt(HWND window, POINT p) {
    // The same steps as the first half of a double click, with the pointer moved first because of
    // the hit tests at its position.
    PointTo(window, p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, at);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
    PumpPendingMessages();
}

// What the objects under a point answer to one of the book's point queries.
PumpObject* AnswerAt(HWND window, UINT message, POINT p) {
    PumpMsg answer = PumpMsg();
    // Keeps two cases apart: -1 means that the message itself failed, while null means that it
    // went through and no object answered.
    if (!PumpRaiseEventEvent(window, message, 0, 0, &p, &answer)) return (PumpObject*)-1;
    return (PumpObject*)answer.result;
}

POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// The month's name answers the point queries itself: whether a button is there, what object a
// double click lands on, and the click; the page under it does not take them over.
TEST_F(AnnInProgram, AMonthsNameAnswersThePointQueriesOverThePage) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Queries.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Early", TesAt(1990, 7, 2), true);
    // Page 803 begins with July, so the spread shows the second half of 2001, and July has the one
    // entry.
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 803, 0));
    PumpPendingMessages();
    for (UINT side : {kLeftArea, kRightArea}) {
        SCOPED_TRACE(side == kLeftArea ? "left page" : "right page");
        PumpObject* area = PumpGetObjectFromID(m_window, side);
        std::vector<PumpObject*> blocks = ChildrenOfType(area, ANN_CLASS_BLOCK);
        ASSERT_EQ(blocks.size(), 3u);
        for (PumpObject* block : blocks) {
            PumpObject* header = ChildrenOfType(block, ANN_CLASS_HEADER).at(0);
            const RECT r = header->attributes->rect;
            // The middle and two opposite corners, a few pixels inside the edge, where a
            // neighbouring object would be the first to take over. With two pages, three months,
            // three points and three messages this makes 54 checks.
            for (POINT at : {Middle(r), POINT{r.left + 3, r.top + 1}, POINT{r.right - 3, r.bottom - 1}}) {
                const struct {
                    UINT message;
                    const char* what;
                } queries[] = {
                    {PUMP_MSG_ENTRY_AT_POINT, "object at the point"},
                    {PUMP_MSG_BUTTON_QUERY, "button at the point"},
                    {PUMP_MSG_BUTTON_CLICK, "click at the point"},
                };
                for (const auto& q : queries)
                    EXPECT_EQ(AnswerAt(m_window, q.message, at), header)
                        << q.what << " at (" << at.x << ", " << at.y << ") in block " << block->attributes->id;
            }
        }
        // Below the names no month's name answers.
        const RECT b = blocks[1]->attributes->rect;
        // Four pixels above the block's bottom edge, in the empty part of the month. Some other
        // object has to answer there, neither nobody nor a month's name.
        PumpObject* below = AnswerAt(m_window, PUMP_MSG_BUTTON_QUERY, POINT{(b.left + b.right) / 2, b.bottom - 4});
        ASSERT_NE(below, (PumpObject*)-1);
        EXPECT_TRUE(below && below->attributes->type != ANN_CLASS_HEADER) << "a month's empty area is not its name's";
    }
    // The name still takes the focus on a click, and opens nothing.
    PumpObject* header =
        ChildrenOfType(ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK).at(1),
                       ANN_CLASS_HEADER)
            .at(0);
    // The header was fetched again just before, as the second one of the left page, which is
    // August. The date expected from the double click further down follows from that.
    ClickAt(m_window, Middle(header->attributes->rect));
    EXPECT_EQ(Focused(m_window), header);
    EXPECT_FALSE(EntryDialog());
    CloseEntryDialog();
    // A double click on it opens a new anniversary on the month's first day.
    DoubleClickAt(m_window, Middle(header->attributes->rect));
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "a double click on a month's name opens the dialog";
    TesDateTime shown{};
    SendMessageA(DateOf(dialog), UTIL_DATE_GET, 0, (LPARAM)&shown);
    EXPECT_EQ(Stamp(shown).substr(0, 10), "2001-08-01") << "the second month of the page";
    // Starts with a letter so that the empty text compared below has to come from the dialog.
    char subject[64] = "x";
    GetDlgItemTextA(dialog, 102, subject, sizeof subject);
    EXPECT_STREQ(subject, "") << "a new anniversary";
    CloseEntryDialog();
    EXPECT_FALSE(EntryDialog()) << "one dialog only";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// What lies over a month takes the mouse first: a double click on an anniversary opens it, and
// a click on a full month's lower arrow scrolls its entries.
TEST_F(AnnInProgram, ADoubleClickOnAnAnniversaryOpensItAndAClickOnAFullMonthsArrowScrollsIt) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Over.TS6"));
    ASSERT_TRUE(ann);
    for (int day = 1; day <= 28; ++day) Add(ann, "Day", TesAt(2001, 1, day), false);
    Add(ann, "Early", TesAt(1990, 3, 2), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);

    // March is used for opening because its only entry is surely in sight, and January for
    // scrolling because it is overfull.
    std::vector<PumpObject*> march = EntriesOf(blocks[2]);
    ASSERT_EQ(march.size(), 1u);
    DoubleClickAt(m_window, Middle(march[0]->attributes->rect));
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "a double click on an anniversary opens it";
    char subject[64] = "";
    GetDlgItemTextA(dialog, 102, subject, sizeof subject);
    EXPECT_STREQ(subject, "Early") << "the anniversary clicked, not a new one";
    // Cancelled, so nothing is stored and the page stays as it was. The blocks found before the
    // double click are used again below.
    CloseEntryDialog();

    std::vector<PumpObject*> january = EntriesOf(blocks[0]);
    ASSERT_FALSE(january.empty());
    std::vector<PumpObject*> areas = ChildrenOfType(blocks[0], ANN_CLASS_SCROLL_AREA);
    ASSERT_EQ(areas.size(), 1u);
    std::vector<PumpObject*> scrollers = ChildrenOfType(areas[0], BOOK_CLASS_SCROLLER);
    ASSERT_EQ(scrollers.size(), 1u);
    // Of the scroller's children the one whose top lies lowest is the lower arrow. Choosing by
    // position does not depend on the order in which they were made.
    PumpObject* lower = nullptr;
    for (PumpObject* c = scrollers[0]->firstChild; c; c = c->next)
        if (!lower || c->attributes->rect.top > lower->attributes->rect.top) lower = c;
    ASSERT_TRUE(lower);
    const LONG before = january[0]->attributes->rect.top;
    ClickAt(m_window, Middle(lower->attributes->rect));
    // The same entry object has moved up, so scrolling shifts the rectangles of the entries and
    // does not build them again.
    EXPECT_LT(january[0]->attributes->rect.top, before) << "the month's entries moved up";
    EXPECT_FALSE(EntryDialog());
    CloseEntryDialog();
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Changes a part of the entries in the dialog but leaves the view alone. Since no turn follows,
// the pages on show have to be built again for the change to be seen.
TEST_F(AnnInProgram, OptionsChosenInTheDialogShowOnThePagesOnShowWhenTheViewStaysTheSame) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    SectionInstance* ann = StartNewBook(dir.File("Shown.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Dinner", TesAt(1990, 1, 12), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    // Finds the entry afresh at each call, because the objects of the page are replaced when it is
    // built again. A pointer kept from before the dialog would be out of date.
    auto shown = [&]() {
        std::vector<PumpObject*> entries;
        for (PumpObject* block : ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK))
            for (PumpObject* e : EntriesOf(block)) entries.push_back(e);
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? std::vector<int>{} : FieldsShown(entries[0]);
    };
    ASSERT_TRUE(Has(shown(), ANN_F_START));
    // Dates off, the view left as it is: the page on show is built again without them.
    dialogs.Answer(IDOK, [](HWND dialog) { CheckDlgButton(dialog, IDC_ANNOPT_DATES, BST_UNCHECKED); });
    OpenOptions(ann);
    PumpPendingMessages();
    EXPECT_EQ(AnnGetState(ann)->view, ANN_VIEW_QUARTER);
    EXPECT_FALSE(AnnGetState(ann)->displayFlags & ANN_SHOW_DATES);
    EXPECT_FALSE(Has(shown(), ANN_F_START)) << "the page shows the options chosen";
    EXPECT_EQ(AnnGetState(ann)->leftPage, 801) << "the month stays in sight";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Goes through the other three views and back to the quarter, so that each item has to gain its
// check once and lose it again or, for the last, get it back.
TEST_F(AnnInProgram, TheFootersViewMenuChecksTheViewShownAfterAViewCommand) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("ViewMenu.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Dinner", TesAt(1990, 1, 12), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    struct Case {
        UINT command;
        int view;
    };
    for (const Case& c : {Case{3051, ANN_VIEW_HALF_YEAR}, Case{3052, ANN_VIEW_ZODIAC}, Case{3053, ANN_VIEW_CATEGORY},
                          Case{3050, ANN_VIEW_QUARTER}}) {
        SendMessageA(m_window, WM_COMMAND, c.command, 0);
        PumpPendingMessages();
        ASSERT_EQ(AnnGetState(ann)->view, c.view);
        // Looked up after each command, since the footer may be made anew with the page. The
        // handle inside it is read at once and not kept.
        PumpObject* menu = PumpGetObjectFromID(m_window, 0x0A008002u);
        ASSERT_TRUE(menu) << c.command;
        MenuButtonData* data = RenderMenuButtonData(menu);
        ASSERT_TRUE(data && data->menu);
        // All four items are asked, so exactly one may be checked: after 3052 that is the third
        // item, and the other three must be clear.
        for (UINT command = 3050; command <= 3053; ++command)
            EXPECT_EQ((GetMenuState(data->menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0, command == c.command)
                << "after " << c.command << ", item " << command;
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Draws the same entry with and without its day and counts dark pixels to the right of where a day
// number would stand.
TEST_F(AnnInProgram, OnScreenAMonthShowsItsAnniversariesSubjectsBesideTheirDays) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Subjects.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Dinner with the whole family", TesAt(1990, 1, 12), true);
    AnnSectionState* state = AnnGetState(ann);
    RECT client{};
    GetClientRect(m_window, &client);
    struct Case {
        const char* what;
        DWORD display;
    };
    for (const Case& c : {Case{"with its day", ANN_DEFAULT_DISPLAY}, Case{"without dates", 0u}}) {
        state->displayFlags = c.display;
        ann->pageCount = -1;
        // In the second round the book is on this page already. The refresh after it is what
        // builds the page with the other flags.
        ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
        EXPECT_TRUE(BookRefreshSectionPage(m_window, ann, -1));
        PumpPendingMessages();
        std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
        ASSERT_EQ(blocks.size(), 3u);
        std::vector<PumpObject*> january = EntriesOf(blocks[0]);
        ASSERT_EQ(january.size(), 1u) << c.what;
        TesCanvas canvas(client.right, client.bottom);
        Capture(m_window, &canvas);
        // Past the day number (two digits and a space): only the subject draws there.
        RECT text = january[0]->attributes->rect;
        // Thirty pixels are cut off in both rounds. The subject is long enough to reach well
        // beyond that even when it starts at the entry's left edge.
        text.left += 30;
        EXPECT_GT(DarkPixels(canvas, text), 20) << c.what << ": the subject is drawn";
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A month's entries are measured when the page is built and made of their rows when first
// painted, their subjects measured from the page's character widths where they can be. Each
// entry must be as tall as its rows make it, and each subject as tall as the driver draws it
// at its width, one line or several: for every length of a sentence (some end just short of
// the line's end, some just past it) and for texts with other characters, tabs and breaks.
TEST_F(AnnInProgram, EachEntryOfAMonthIsAsTallAsItsRowsAndItsSubjectAsTheDriverDrawsIt) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Heights.TS6"));
    ASSERT_TRUE(ann);
    const std::string sentence =
        "Dinner with the whole family at the old house by the river, as every year since the wedding day";
    std::vector<std::string> subjects;
    // One subject for each length, from the single letter "D" up to the whole sentence of 95
    // characters. With the four texts below that makes 99 entries.
    for (size_t n = 1; n <= sentence.size(); ++n) subjects.push_back(sentence.substr(0, n));
    // Characters above 127 written as bytes of the ANSI code page. The space after each escape
    // matters, since a following letter from a to f or a digit would be read as part of the
    // number.
    subjects.push_back("Caf\xe9 with Zo\xeb at the old house by the river, as every year");
    subjects.push_back("Tab\tafter tab\tafter tab");
    subjects.push_back("Two\r\nlines");
    // One long word without a space, so there is no place between words where the line could be
    // broken.
    subjects.push_back("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // The days run from 1 to 28 and start again, so that entry 28 is on day 1 once more and all of
    // them stay in January. They are yearly, so their year 1990 does not keep them off the page of
    // 2001.
    for (size_t i = 0; i < subjects.size(); ++i) Add(ann, subjects[i].c_str(), TesAt(1990, 1, 1 + (int)i % 28), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<PumpObject*> january = EntriesOf(blocks[0]);
    ASSERT_EQ(january.size(), subjects.size());
    // Page building gives an entry only its measured rectangle. This check needs the last entry to
    // be out of sight, which 99 entries in one month ensure.
    EXPECT_FALSE(january.back()->firstChild) << "an entry out of sight is not made of its rows yet";
    // Every entry the paint showed is made of its rows.
    PumpObject* area = january.front()->parent ? january.front()->parent->parent : nullptr;
    ASSERT_TRUE(area);
    size_t inSight = 0;
    for (PumpObject* entry : january) {
        RECT overlap;
        // Entries that do not overlap the visible area are passed over, because nothing has
        // painted them. One that is only partly visible does count.
        if (!IntersectRect(&overlap, &entry->attributes->rect, &area->attributes->rect)) continue;
        ++inSight;
        EXPECT_TRUE(entry->firstChild) << "in sight: " << BackFieldGetText((BackRecord)entry->attributes->entry, ANN_F_SUBJECT, 0);
    }
    EXPECT_GT(inSight, 3u);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    // The font the subjects are drawn with, selected into the test's own device context, so that
    // DrawTextA works with the same widths. The old object is selected back before the context is
    // deleted.
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(m_window, 48, 0));
    size_t checked = 0, wrapped = 0;
    const TEXTMETRICA* tm = BookGetFontMetrics(m_window, 48);
    ASSERT_TRUE(tm);
    // A new memory context has a bitmap of one pixel. Painting into it leaves no picture, but it
    // makes the entry build its rows, which is all that is wanted here.
    HDC canvas = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(canvas);
    LONG next = january.front()->attributes->rect.top;
    for (PumpObject* entry : january) {
        const char* text = BackFieldGetText((BackRecord)entry->attributes->entry, ANN_F_SUBJECT, 0);
        ASSERT_TRUE(text);
        const RECT measured = entry->attributes->rect;
        // Each entry has to begin exactly where the one before it ended. A gap or an overlap would
        // mean that the measured heights and the places given out do not agree.
        EXPECT_EQ(measured.top, next) << "stacked on the entry before: \"" << text << "\"";
        next = measured.bottom;
        // Painted anywhere, the entry is made of its rows.
        EXPECT_TRUE(PumpPaintObjectDC(m_window, canvas, entry));
        ASSERT_TRUE(entry->firstChild) << text;
        // The rectangle after the rows were made. If it differed from the measured one, an entry
        // would change its height when it scrolls into view and no longer fit its neighbours.
        const RECT made = entry->attributes->rect;
        EXPECT_TRUE(EqualRect(&measured, &made)) << "\"" << text << "\" measured " << measured.top << ".."
                                                 << measured.bottom << ", made " << made.top << ".." << made.bottom;
        for (PumpObject* c = entry->firstChild; c; c = c->next) {
            const ElementTemplate* row = RenderGetObjectRow(c->attributes);
            if (!row || row->fieldId != ANN_F_SUBJECT) continue;
            const RECT& shown = c->attributes->rect;
            // As wide as the subject's row on the page and much taller than needed, so that only
            // the width decides how many lines the text takes.
            RECT r = {0, 0, shown.right - shown.left, 10000};
            // DrawTextA returns the height of the text it drew, and that number is compared with
            // the row. The drawing itself goes into the memory context and is not seen.
            const int drawn = DrawTextA(dc, text, -1, &r, 0x850 | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
            EXPECT_EQ(shown.bottom - shown.top, drawn) << "\"" << text << "\" at " << r.right << " pixels";
            // Taller than one line of the font means that the text was broken. The count at the
            // end makes sure that the comparison covered such texts and not just short ones.
            if (drawn > tm->tmHeight) ++wrapped;
            ++checked;
        }
    }
    DeleteDC(canvas);
    SelectObject(dc, old);
    DeleteDC(dc);
    // As many subject rows were compared as entries were added, so none was passed over silently
    // by the continue above.
    EXPECT_EQ(checked, subjects.size()) << "every subject of January measured";
    EXPECT_GT(wrapped, 3u) << "the longer texts take more than a line";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Both link marks of a linked anniversary take their room in its month, the store asked once
// for the two; an anniversary without links has no room for either.
TEST_F(AnnInProgram, ALinkedAnniversaryShowsBothLinkMarksAndAnotherNone) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Marks.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Linked", TesAt(1990, 1, 10), true);
    Add(ann, "Alone", TesAt(1990, 1, 11), true);
    // The other end of the link is put in March, so that January shows just the two entries to be
    // compared.
    Add(ann, "Other end", TesAt(1990, 3, 11), true);
    BackRecord linked = FindEntry(ann, "Linked");
    BackRecord other = FindEntry(ann, "Other end");
    ASSERT_GT(linked, 0);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BackTableBeginWrite(ann->sectionTable));
    // The link is made while the table is open for writing, with both records open. They are
    // closed afterwards, and the page is built only then, so it finds the link already stored.
    EXPECT_TRUE(BackLinkCreate(linked, other, 1, 1));
    ASSERT_TRUE(BackTableEndWrite(ann->sectionTable, 1));
    BackRecClose(linked, 0);
    BackRecClose(other, 0);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<PumpObject*> january = EntriesOf(blocks[0]);
    ASSERT_EQ(january.size(), 2u);
    for (PumpObject* entry : january) {
        const std::string subject = BackFieldGetText((BackRecord)entry->attributes->entry, ANN_F_SUBJECT, 0);
        const bool wanted = subject == "Linked";
        int marks = 0;
        for (PumpObject* c = entry->firstChild; c; c = c->next) {
            const UINT id = c->attributes->id;
            if (id != 0x80000180u && id != 0x80000181u) continue;
            ++marks;
            // The mark objects exist in both entries. What tells them apart is the rectangle: it
            // has some size for the linked entry and is empty for the other one.
            EXPECT_EQ(!IsRectEmpty(&c->attributes->rect), wanted) << subject << ": mark " << std::hex << id;
        }
        EXPECT_EQ(marks, 2) << subject;
    }
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Changes subject and date of a stored entry through its dialog and checks both pages after OK,
// without a turn or a refresh by the test itself.
TEST_F(AnnInProgram, AnAnniversaryEditedInItsDialogShowsItsNewTextAndMonthOnThePages) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Edited.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Dinner", TesAt(1990, 1, 12), true);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    std::vector<PumpObject*> blocks = ChildrenOfType(PumpGetObjectFromID(m_window, kLeftArea), ANN_CLASS_BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<PumpObject*> january = EntriesOf(blocks[0]);
    ASSERT_EQ(january.size(), 1u);
    DoubleClickAt(m_window, Middle(january[0]->attributes->rect));
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog);
    SetDlgItemTextA(dialog, 102, "Supper");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
    // A date in 1990, while the page shows 2001. The entry is still a yearly one, so it has to
    // appear under May 2001 on the right page.
    const TesDateTime may = TesAt(1990, 5, 20);
    SendMessageA(DateOf(dialog), UTIL_DATE_SET, 0, (LPARAM)&may);
    SendMessageA(dialog, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog));
    // January has lost the entry, and the other two months are still empty. With the check of the
    // right page this shows that the entry moved and is not shown twice.
    EXPECT_EQ(Shown(m_window, kLeftArea),
              (std::vector<std::string>{ShortDate(2001, 1, 1) + ":", ShortDate(2001, 2, 1) + ":",
                                        ShortDate(2001, 3, 1) + ":"}));
    EXPECT_EQ(Shown(m_window, kRightArea),
              (std::vector<std::string>{ShortDate(2001, 4, 1) + ":", ShortDate(2001, 5, 1) + ": Supper",
                                        ShortDate(2001, 6, 1) + ":"}));
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Reads single pixels from the open options dialog. Dates is included as the box without a mark,
// so that a frame drawn beside all boxes would be noticed.
TEST_F(AnnInProgram, TheOptionsDialogShowsTheMarksBesideTheirBoxes) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    SectionInstance* ann = StartNewBook(dir.File("Marks.TS6"));
    ASSERT_TRUE(ann);
    std::vector<int> framed;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        UpdateWindow(dialog);
        for (int id : {IDC_ANNOPT_PRIVATE, IDC_ANNOPT_ALARM, IDC_ANNOPT_REPEAT, IDC_ANNOPT_CAT_COLOURS,
                       IDC_ANNOPT_DATES}) {
            HWND box = GetDlgItem(dialog, id);
            // Painted at once and not through the queue, so that the pixel read a few lines below
            // is that of the finished box.
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            RECT c{};
            GetClientRect(box, &c);
            // A mark's sample is a square framed in black at the box's right end.
            HDC dc = GetDC(box);
            // Two pixels in from the right end and at half the height, where the right side of a
            // sample's frame lies.
            const COLORREF edge = GetPixel(dc, c.right - 2, (c.top + c.bottom) / 2);
            ReleaseDC(box, dc);
            if (edge == RGB(0, 0, 0)) framed.push_back(id);
        }
    });
    OpenOptions(ann);
    ASSERT_EQ(dialogs.Count(), 1u);
    // The ids were collected in the order of the loop, so the lists can be compared directly.
    EXPECT_EQ(framed, (std::vector<int>{IDC_ANNOPT_PRIVATE, IDC_ANNOPT_ALARM, IDC_ANNOPT_REPEAT,
                                        IDC_ANNOPT_CAT_COLOURS}))
        << "the private, alarm and repeat marks and the category colour beside their boxes, nothing beside Dates";
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {
// The counted layouts of the current case.
int g_sizes = 0;
// Sizes of any kind since the start. It is only compared with an earlier value of itself, to see
// whether something has arrived.
int g_anySizes = 0;
// The client size at the start of a case, packed like the lParam of WM_SIZE, with the width in the
// low word and the height in the high word.
LPARAM g_lastSize = 0;
// Counts the window's shrinks by one pixel from the size it had when the case began: the
// program lays the window out again by a shrink and a restore, and a size the display sends
// of its own accord (a late configure of a fresh display) is neither. The program shrinks it
// with redrawing off; the display's late echo of that shrink and restore, which a loaded X
// server may send, comes with redrawing on and is not the program's.
int CountSize(PumpMsg* msg, uintptr_t*) {
    ++g_anySizes;
    // Switching redrawing off takes WS_VISIBLE from the window's style, and this is how the
    // program's own shrink is recognised. The width has to be the same and the height one less:
    // with 800 by 600 at the start, only 800 by 599 counts, and the restore to 600 does not.
    if ((GetWindowLongA(msg->window, GWL_STYLE) & WS_VISIBLE) == 0 &&LOWORD(msg->lParam) == LOWORD(g_lastSize) && HIWORD(msg->lParam) + 1 == HIWORD(g_lastSize)) ++g_sizes;
    // Lets the message go on to the other handlers, since the window still has to be laid out.
    return PUMP_CONTINUE;
}
// Lets the display's late answers to the last layout (its configures come back through X and
// may lag under load) arrive before the next case counts: until no size has come for a while.
void SettleSizes() {
    int seen = g_anySizes;
    DWORD quietSince = GetTickCount();
    // Ends after 200 milliseconds in a row without a size; each new one starts the time again. The
    // difference of the unsigned tick counts stays right when the counter wraps around.
    while (GetTickCount() - quietSince < 200) {
        PumpPendingMessages();
        Sleep(10);
        if (g_anySizes != seen) {
            seen = g_anySizes;
            quietSince = GetTickCount();
        }
    }
}
}  // namespace

// Counts size messages while the options dialog switches the edge tabs. The cases build on each
// other: the tabs are on at first, go off, stay off, come on and stay on.
TEST_F(AnnInProgram, TurningTheEdgeTabsOffOrOnLaysTheWindowOutAgainOncePerChange) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    TesScriptedDialogs dialogs;
    SectionInstance* ann = StartNewBook(dir.File("Tabs.TS6"));
    ASSERT_TRUE(ann);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 801, 0));
    PumpPendingMessages();
    // Placed in front of the other WM_SIZE handlers, so that each size is counted before anything
    // else can stop the message.
    PumpHandler* counter = PumpAddEventEvent(m_window, WM_SIZE, PUMP_FRONT, nullptr, CountSize, nullptr);
    ASSERT_TRUE(counter);
    struct Case {
        const char* what;
        UINT tabs;  // BST_CHECKED or BST_UNCHECKED; 2 leaves the box alone
        int sizes;
        bool on;
    };
    for (const Case& c : {Case{"off", BST_UNCHECKED, 1, false}, Case{"left off", 2, 0, false},
                          Case{"on", BST_CHECKED, 1, true}, Case{"left on", 2, 0, true}}) {
        // The order is needed: late sizes of the case before are waited for, then the counter is
        // cleared, and the present size is taken as the measure for the shrink.
        SettleSizes();
        g_sizes = 0;
        RECT client = {};
        GetClientRect(m_window, &client);
        g_lastSize = MAKELPARAM(client.right, client.bottom);
        dialogs.Answer(IDOK, [&](HWND dialog) {
            // The value 2 leaves the box as the dialog set it, so OK stores what was there and no
            // new layout may follow.
            if (c.tabs != 2) CheckDlgButton(dialog, IDC_ANNOPT_EDGE_TABS, c.tabs);
        });
        OpenOptions(ann);
        EXPECT_EQ(g_sizes, c.sizes) << c.what << ": one shrink (and its restore) for a change, none without";
        EXPECT_EQ((AnnGetState(ann)->layoutFlags & ANN_LAYOUT_EDGE_TABS) != 0, c.on) << c.what;
    }
    // Taken off before the shutdown, so that sizes sent while the window is closed do not reach
    // it.
    PumpRemoveEventEvent(m_window, WM_SIZE, counter);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Opens two stored entries one after the other and compares how their controls are set, then uses
// Add on a new entry and finishes with OK in the same dialog.
TEST_F(AnnInProgram, TheEntryDialogFollowsItsEntryAndAddStartsAnotherAfterSaving) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("Dialog2.TS6"));
    ASSERT_TRUE(ann);
    Add(ann, "Plain", TesAt(1990, 7, 2), true);
    // A one-off at first. The repeat rule is then written into its field directly, which gives an
    // entry that repeats by a rule and not by the yearly box.
    Add(ann, "Repeating", TesAt(1990, 8, 3), false);
    BackRecord repeating = FindEntry(ann, "Repeating");
    ASSERT_GT(repeating, 0);
    const int32_t rule = 1;
    ASSERT_TRUE(BackTableBeginWrite(ann->sectionTable));
    ASSERT_TRUE(BackFieldSet(repeating, ANN_F_REPEAT, &rule, 1));
    ASSERT_TRUE(BackRecWrite(repeating, 1));
    ASSERT_TRUE(BackTableEndWrite(ann->sectionTable, 1));
    BackRecClose(repeating, 0);
    ASSERT_TRUE(BookTurnTo(m_window, 8, ann, 803, 0));
    PumpPendingMessages();

    struct Case {
        const char* subject;
        bool yearlyChecked, yearlyEnabled, repeatEnabled;
    };
    // Control 105 is the box for a yearly return and 109 the one for repeating. The plain entry
    // has both enabled. For the entry with a rule both are disabled and the yearly box is clear.
    for (const Case& c : {Case{"Plain", true, true, true}, Case{"Repeating", false, false, false}}) {
        BackRecord entry = FindEntry(ann, c.subject);
        ASSERT_GT(entry, 0);
        SectionOpenEntryRequest open{};
        open.section = ann;
        open.entry = (uintptr_t)entry;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL);
        // The test gives its handle back as soon as the request has returned, so the dialog has to
        // have its own hold on the entry.
        BackRecClose(entry, 0);
        PumpPendingMessages();
        HWND dialog = EntryDialog();
        ASSERT_TRUE(dialog) << c.subject;
        EXPECT_EQ(IsDlgButtonChecked(dialog, 105) == BST_CHECKED, c.yearlyChecked) << c.subject;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 105)) != FALSE, c.yearlyEnabled) << c.subject;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 109)) != FALSE, c.repeatEnabled) << c.subject;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 108))) << c.subject << ": no Add for a stored entry";
        UtilHelpRequest help{};
        // A stored entry has a help topic of its own, different from the 500 of a new one.
        EXPECT_EQ(SendMessageA(dialog, UtilGetHelpMessage(), 0, (LPARAM)&help), 390) << c.subject;
        CloseEntryDialog();
    }

    // Add stores the new entry and starts another in the same dialog, Cancel now closing it.
    SectionOpenEntryRequest open{};
    open.section = ann;
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog);
    // The caption before Add, kept so that the change to the other text can be shown later.
    char cancelBefore[64] = "";
    GetDlgItemTextA(dialog, IDCANCEL, cancelBefore, sizeof cancelBefore);
    SetDlgItemTextA(dialog, 102, "First of two");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 108)));
    SendMessageA(dialog, WM_COMMAND, 108, (LPARAM)GetDlgItem(dialog, 108));
    PumpPendingMessages();
    ASSERT_TRUE(IsWindow(dialog)) << "Add keeps the dialog open";
    // Add has to store at once. The entry is looked for while the dialog is still open, so it
    // cannot have been stored by closing it.
    BackRecord first = FindEntry(ann, "First of two");
    EXPECT_GT(first, 0) << "the first entry is stored";
    if (first > 0) BackRecClose(first, 0);
    char subject[64] = "x", cancel[64] = "";
    GetDlgItemTextA(dialog, 102, subject, sizeof subject);
    EXPECT_STREQ(subject, "") << "a fresh entry";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    char close[64] = "";
    // The expected caption is loaded from the resources and not written out, so the check holds in
    // whatever language they are.
    LoadStringA(UtilGetResourceModule(), 1702, close, sizeof close);
    GetDlgItemTextA(dialog, IDCANCEL, cancel, sizeof cancel);
    EXPECT_STREQ(cancel, close);
    EXPECT_STRNE(cancel, cancelBefore);
    // The emptied dialog is used a second time, ending with OK. This shows that it works on a new
    // record and does not write over the first one.
    SetDlgItemTextA(dialog, 102, "Second of two");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
    SendMessageA(dialog, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog));
    BackRecord second = FindEntry(ann, "Second of two");
    EXPECT_GT(second, 0) << "the second entry is stored";
    if (second > 0) BackRecClose(second, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// An anniversary shown through on a Calendar day page is the Anniversary's own entry: a double
// click on its row opens the anniversary's dialog (not an appointment's over its record), and
// OK there stores the change and lets the entry go.
TEST_F(AnnInProgram, ADoubleClickOnAnAnniversaryOnACalendarPageOpensItsOwnDialogWhoseOkStoresIt) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("ThroughOpen.TS6"));
    ASSERT_TRUE(ann);
    // Yearly from 1990 and on the day and month of the fixed clock, so it belongs on the
    // Calendar's page for 16 December 2026.
    Add(ann, "Born today", TesAt(1990, 12, 16), true);
    SectionInstance* calendar = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == 256 && !s->leafWord) calendar = s;
    ASSERT_TRUE(calendar);
    EdgeTabGoToDate today{calendar, TesAt(2026, 12, 16), 1};
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&today, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    ASSERT_TRUE(BookRefreshSectionPage(m_window, calendar, -1));
    PumpPendingMessages();
    RowFind find{ann->sectionTable, {}};
    PumpWalkObjectChildren(m_window, PumpFindWindow(m_window)->record->root, CollectRows, &find);
    ASSERT_EQ(find.rows.size(), 1u) << "the anniversary shows on the day page";
    // Copied before the double click, because opening the dialog may build the page again and the
    // row would not be there any more.
    const RECT shown = find.rows[0]->attributes->rect;
    DoubleClickAt(m_window, Middle(shown));
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "the anniversary's own dialog opens";
    char subject[64] = "";
    GetDlgItemTextA(dialog, 102, subject, sizeof subject);
    // The subject in control 102 shows that the record was opened by the dialog of its own
    // section, which reads its fields in the right places.
    EXPECT_STREQ(subject, "Born today");
    SetDlgItemTextA(dialog, 102, "Born today, renamed");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
    SendMessageA(dialog, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog)) << "OK stores the entry and closes the dialog";
    BackRecord renamed = FindEntry(ann, "Born today, renamed");
    ASSERT_GT(renamed, 0) << "the change is stored";
    // A lock that is granted shows that the dialog has given up its own. It is released again
    // before the record is closed.
    EXPECT_EQ(BackRecLock(renamed), 1) << "the dialog let the entry go";
    BackRecUnlock(renamed);
    BackRecClose(renamed, 0);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "shown: " << text;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// OK with the date box emptied cannot store the entry: the dialog says why and stays open,
// and nothing is left pending for a later, unrelated report.
TEST_F(AnnInProgram, OkWithTheDateEmptiedSaysWhyAndKeepsTheDialogOpen) {
    TesFixedClock clock(TesAt(2026, 12, 16, 10));
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    SectionInstance* ann = StartNewBook(dir.File("NoDate.TS6"));
    ASSERT_TRUE(ann);
    // A request without an entry, so the dialog opens for a new one with a date filled in, which
    // the test then takes away.
    SectionOpenEntryRequest open{};
    open.section = ann;
    ASSERT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL);
    PumpPendingMessages();
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog);
    SetDlgItemTextA(dialog, 102, "Dateless");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
    // The date typed away, as the keyboard leaves the box.
    SetWindowTextA(DateOf(dialog), "");
    // The text was set by program and not typed, so the mark that a change by hand leaves in the
    // edit control is set here.
    SendMessageA(DateOf(dialog), EM_SETMODIFY, TRUE, 0);
    TesDateTime left{};
    // The control may say that it has no date in either of two ways, by failing or by giving a
    // date that is not valid. Both are accepted.
    ASSERT_EQ(SendMessageA(DateOf(dialog), UTIL_DATE_GET, 0, (LPARAM)&left) == UTIL_CTL_FAIL || !UtilIsValidDate(&left),
              true)
        << "the date box holds no date";
    // OK and Add go through the same checks on the same dialog. The second round also shows that
    // the first failure left the dialog usable.
    for (int id : {IDOK, 108}) {
        SCOPED_TRACE(id);
        // Counted anew in each round, so that each button has to bring up exactly one message. Two
        // are expected in all, and so this test does not end with the loop that treats message
        // boxes as failures.
        const size_t before = boxes.Shown().size();
        SendMessageA(dialog, WM_COMMAND, id, (LPARAM)GetDlgItem(dialog, id));
        PumpPendingMessages();
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open";
        EXPECT_EQ(boxes.Shown().size(), before + 1) << "the failure is reported";
        EXPECT_FALSE(UtilIsErrorPending()) << "and not left pending";
    }
    // FindEntry gives 0 when the whole index has been walked without a match, so neither button
    // left a record behind.
    EXPECT_EQ(FindEntry(ann, "Dateless"), 0) << "nothing stored";
    CloseEntryDialog();
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
