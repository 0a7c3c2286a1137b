// A calendar's appointments as others ask for them: texts and clipboard data, the day cache
// its pages read, import's duplicate check, export, archive, and print layout previews.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookfile/cost_codes.h"
#include "bookfile/show_thru.h"
#include "entry/entry.h"
#include "queries_fixture.h"
#include "startup.h"

namespace {

std::string Formatted(const TesDateTime& date, int style) {
    char text[128] = "";
    UtilFormatDate(&date, nullptr, text, style, sizeof text);
    return text;
}

// Takes over the block: it is unlocked and freed here, so a request's reserved[0] may be read
// through this once. A null handle gives a marker text, which makes a missing block fail the
// comparison with a readable message.
std::string BlockText(uintptr_t word) {
    auto block = (HGLOBAL)word;
    if (!block) return "<no block>";
    const char* text = (const char*)GlobalLock(block);
    std::string out = text ? text : "";
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
}

// Each item ends with a null and one more closes the list: Work and Travel give 5 + 7 + 1 = 13
// bytes. The nulls are inside the string, so callers pass data() with size() and not -1 for the
// length.
std::string List(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item + '\0';
    return list + '\0';
}

}  // namespace

// Adds a filled-in appointment and a request builder to the fixture. In the appointments table
// field 3 holds the categories, 7 and 8 the start and end, 9 the subject, 12 the cost code and 13
// the text set beside it.
class CalendarData : public CalendarQueries {
protected:
    // 18 June 2025, 09:00 to 10:30, with categories and costs.
    BackRecord Meeting() {
        BackRecord r = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 30), "Budget review");
        const std::string categories = List({"Work", "Travel"});
        EXPECT_TRUE(BackFieldSet(r, 3, categories.data(), (int)categories.size()));
        EXPECT_TRUE(BackFieldSet(r, 12, "ACME-7", -1) && BackFieldSet(r, 13, "150", -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    // The kind travels in the member called format, while the clipboard format goes in reserved[2]
    // and the layout index in reserved[1]. reserved[0] starts at zero and brings back the memory
    // block for kinds 3 and 4; kinds 1, 2 and 5 write into the caller's buffer of size bytes.
    EntryTextRequest Request(BackRecord record, int kind, uintptr_t index, UINT format, char* buffer = nullptr,
                             int size = 0) {
        EntryTextRequest request = {};
        request.view = (EntrySectionView*)m_calendar;
        request.record = record;
        request.text = buffer;
        request.size = size;
        request.format = (uintptr_t)kind;
        request.reserved[1] = index;
        request.reserved[2] = format;
        return request;
    }
};

TEST_F(CalendarData, CopySpecialWritesEachLayoutOfItsFormatIndex) {
    BackRecord meeting = Meeting();
    const TesDateTime start = TesAt(2025, 6, 18, 9, 0), end = TesAt(2025, 6, 18, 10, 30);
    const std::string when = Formatted(start, 0x21), until = Formatted(end, 0x20);
    const std::string categories = std::string("Work") + UtilGetListSeparator() + "Travel";
    struct Row {
        int kind;
        uintptr_t index;
        std::string text;
    };
    // Kind 3 gives the appointment as a line, in full or by subject alone; kind 4 gives its start,
    // and at index 0 the length in minutes and the subject too: 09:00 to 10:30 is 90.
    const Row rows[] = {
        {3, 0, when + " - " + until + " - Budget review"},
        {3, 1, categories + "\r\n" + when + " - " + until + " - Budget review\r\nACME-7\r\n150\r\n"},
        {3, 2, "Budget review"},
        {4, 0, when + " 90\r\nBudget review\r\n"},
        {4, 1, when},
        {4, 2, when},
    };
    for (const Row& row : rows) {
        EntryTextRequest request = Request(meeting, row.kind, row.index, CF_TEXT);
        LRESULT result = 0;
        ASSERT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &request, &result), PUMP_HANDLED) << row.kind << "/" << row.index;
        // The size comes back with the terminator counted, although no buffer was passed: the 13
        // characters of Budget review give 14.
        EXPECT_EQ(request.size, (int)row.text.size() + 1) << row.kind << "/" << row.index;
        EXPECT_EQ(BlockText(request.reserved[0]), row.text) << row.kind << "/" << row.index;
    }
    // Calendar formats, by the clipboard format or by the format index.
    const UINT vcal = g_App.ClipboardFormats[APP_CF_VCALENDAR], ical = g_App.ClipboardFormats[APP_CF_ICALENDAR20];
    struct ObjectRow {
        uintptr_t index;
        UINT format;
        const char* version;
    };
    // Index 0 is a plain line under CF_TEXT, but a calendar clipboard format takes precedence over
    // it; under CF_TEXT the indexes 3 and 4 pick the same two versions. The object's remaining
    // lines are left open, so just three substrings are looked for.
    const ObjectRow objects[] = {{0, vcal, "VERSION:1.0"}, {0, ical, "VERSION:2.0"}, {3, CF_TEXT, "VERSION:1.0"},
                                 {4, CF_TEXT, "VERSION:2.0"}};
    for (const ObjectRow& row : objects) {
        EntryTextRequest request = Request(meeting, 3, row.index, row.format);
        ASSERT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &request), PUMP_HANDLED) << row.index << " " << UtilGetErrorCode();
        const std::string text = BlockText(request.reserved[0]);
        EXPECT_NE(text.find("BEGIN:VCALENDAR"), std::string::npos) << row.index;
        EXPECT_NE(text.find(row.version), std::string::npos) << row.index << "\n" << text;
        EXPECT_NE(text.find("SUMMARY:Budget review"), std::string::npos) << row.index;
    }
    // Another section's request is passed on, and so is an unknown index.
    EntryTextRequest other = Request(meeting, 3, 1, CF_TEXT);
    // Index 1 is a valid layout, so the foreign view alone makes the calendar decline, and the
    // zero in reserved[0] shows that no block was handed out on the way.
    other.view = (EntrySectionView*)m_app->FrontCover;
    EXPECT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &other), PUMP_CONTINUE);
    EXPECT_EQ(other.reserved[0], 0u);
    EntryTextRequest unknown = Request(meeting, 3, 7, CF_TEXT);
    EXPECT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &unknown), PUMP_CONTINUE);
}

TEST_F(CalendarData, TextKindsFillTheBufferCutAndFlat) {
    BackRecord meeting = Add(TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), "Budget\r\nreview");
    const std::string line = Formatted(TesAt(2025, 6, 18, 9, 0), 0x21) + " - " +
                             Formatted(TesAt(2025, 6, 18, 10, 0), 0x20) + " - Budget  review";
    struct Row {
        int kind;
        int size;
        std::string text;
    };
    // Cutting keeps room for three dots and the terminator: size 12 leaves 8 characters of the
    // line, and size 8 leaves Budg. In a flattened text the carriage return and the line feed
    // become a space apiece, hence the two spaces; kind 1 keeps the break.
    const Row rows[] = {
        {1, 64, "Budget\r\nreview"},
        {2, 128, line},
        {2, 12, line.substr(0, 8) + "..."},
        {5, 64, "Budget  review"},
        {5, 8, "Budg..."},
    };
    for (const Row& row : rows) {
        char buffer[128];
        // The old bytes are made non-zero so that the terminator has to come from the answer and
        // cannot be left over on the stack from an earlier row.
        memset(buffer, 'x', sizeof buffer);
        EntryTextRequest request = Request(meeting, row.kind, 0, 0, buffer, row.size);
        ASSERT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &request), PUMP_HANDLED) << row.kind;
        EXPECT_EQ(std::string(buffer), row.text) << row.kind << "/" << row.size;
        if (row.kind == 5) {
            EXPECT_EQ(request.when.hour, 9) << "the start comes back";
        }
    }
    // An appointment whose rows give nothing is named by the entry word.
    BackRecord empty = BackRecCreate(m_calendar->sectionTable);
    char buffer[64] = "";
    EntryTextRequest request = Request(empty, 2, 0, 0, buffer, sizeof buffer);
    EXPECT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &request), PUMP_HANDLED);
    char word[64] = "";
    LoadStringA(UtilGetResourceModule(), 70, word, sizeof word);
    EXPECT_STREQ(buffer, word);
    BackRecClose(empty, 0);
}

TEST_F(CalendarData, TheDurationRowIsTextOnly) {
    BackRecord twoDays = Add(TesAt(2025, 6, 18, 22, 15), TesAt(2025, 6, 20, 1, 45), "night shift");
    EntryTextRequest request = Request(twoDays, 4, 0, CF_TEXT);
    HGLOBAL block = nullptr;
    // 18 June 22:15 to 19 June 22:15 is 1440 minutes, and on to 01:45 another 210, so 1650. The
    // function is called directly and not through the message, but the block is still the caller's
    // to free, which BlockText does.
    ASSERT_EQ(CalEntryDurationText(m_window, &request, 1, twoDays, nullptr, &block), 3);
    EXPECT_EQ(BlockText((uintptr_t)block), "1650") << "a day, three hours and thirty minutes";
    request.reserved[2] = CF_BITMAP;
    block = nullptr;
    // The error code is cleared first so that the 1 read below stems from this call, and cleared
    // again at the end so that it does not carry over. The failure may arrive as an exception or
    // as a 0 answer; both end up as 0 here, as in Raise.
    UtilClearError();
    int answer;
    try {
        answer = CalEntryDurationText(m_window, &request, 1, twoDays, nullptr, &block);
    } catch (CTesException*) {
        answer = 0;
    }
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    EXPECT_EQ(block, nullptr);
    UtilClearError();
}

namespace {

// What the page build hands the sections it shows: source, viewing section, the range.
CalShowThruRequest Collect(SectionInstance* calendar, const TesDateTime& first, const TesDateTime& last) {
    CalShowThruRequest request = {};
    request.source = calendar;
    request.viewing = calendar;
    request.start = first;
    request.end = last;
    return request;
}

}  // namespace

// The cache is one unbroken run of days from showThruFirst on, with a linked list per day. It is
// followed here through growth at the front, growth at the back, refused requests and release.
// Each step starts from the range the one before it left, so the order of the requests matters.
TEST_F(CalendarData, TheDayCacheGrowsToEachRangeKeepingItsListsOnTheirDays) {
    // Saturday 14 to Thursday 19 June, begun before the range; Monday 16 to Thursday 19.
    Add(TesAt(2025, 6, 14, 9, 0), TesAt(2025, 6, 19, 17, 0), "conference");
    Add(TesAt(2025, 6, 16, 9, 0), TesAt(2025, 6, 19, 17, 0), "course");
    // Ending at midnight, this one belongs to 20 June alone: the list for 21 June is expected to
    // be empty.
    Add(TesAt(2025, 6, 20, 22, 0), TesAt(2025, 6, 21, 0, 0), "late");
    Add(TesAt(2025, 6, 10, 8, 0), TesAt(2025, 6, 10, 9, 0), "early");
    Add(TesAt(2025, 6, 25, 8, 0), TesAt(2025, 6, 25, 9, 0), "next week");
    // The page already on show may have filled the cache, so it is released first; otherwise the
    // first count could include those days.
    uintptr_t release[2] = {(uintptr_t)m_calendar, (uintptr_t)m_calendar};
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_COUNT, release), 0);
    ASSERT_EQ(m_state->dayLists, nullptr) << "released";

    // The hours must not matter: noon on the 16th to 23:00 on the 22nd counts as seven whole days,
    // both ends included.
    CalShowThruRequest week = Collect(m_calendar, TesAt(2025, 6, 16, 12, 0), TesAt(2025, 6, 22, 23, 0));
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_ITEMS, &week), 0) << UtilGetErrorCode();
    ASSERT_EQ(m_state->dayCount, 7);
    EXPECT_EQ(m_state->showThruFirst.day, 16);
    EXPECT_EQ(m_state->showThruFirst.hour, 0) << "times cleared";
    const std::vector<std::vector<std::string>> weekLists = {
        {"conference", "course"}, {"conference", "course"}, {"conference", "course"}, {"conference", "course"},
        {"late"}, {}, {}};
    for (int d = 0; d < 7; ++d) EXPECT_EQ(CachedSubjects(d), weekLists[(size_t)d]) << "16 June + " << d;

    // The same range again changes nothing; an earlier start moves the lists up.
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_ITEMS, &week), 0);
    EXPECT_EQ(m_state->dayCount, 7);
    // The node's address is kept, not its text, to tell a list that was moved from one that was
    // read again: with the start going from 16 back to 9 June, index 0 becomes index 7.
    CalDayNode* monday = m_state->dayLists[0];
    CalShowThruRequest earlier = Collect(m_calendar, TesAt(2025, 6, 9), TesAt(2025, 6, 16));
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_ITEMS, &earlier), 0) << UtilGetErrorCode();
    ASSERT_EQ(m_state->dayCount, 14);
    EXPECT_EQ(m_state->showThruFirst.day, 9);
    EXPECT_EQ(m_state->dayLists[7], monday) << "16 June keeps its list";
    for (int d = 0; d < 7; ++d) EXPECT_EQ(CachedSubjects(7 + d), weekLists[(size_t)d]) << "16 June + " << d;
    EXPECT_EQ(CachedSubjects(1), std::vector<std::string>{"early"});
    EXPECT_EQ(CachedSubjects(5), std::vector<std::string>{"conference"}) << "14 June";

    // A later end adds days at the end and fills them.
    CalShowThruRequest later = Collect(m_calendar, TesAt(2025, 6, 20), TesAt(2025, 6, 29));
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_ITEMS, &later), 0);
    // 9 to 29 June is 21 days, so 25 June is index 16 and 20 June index 11. The days 20 to 22 June
    // were cached before this request, and the list of the 20th must not gain a second copy.
    ASSERT_EQ(m_state->dayCount, 21);
    EXPECT_EQ(CachedSubjects(16), std::vector<std::string>{"next week"});
    EXPECT_EQ(CachedSubjects(11), std::vector<std::string>{"late"}) << "still once";

    // Over a year boundary the request is not taken; another viewer's is not ours.
    CalShowThruRequest boundary = Collect(m_calendar, TesAt(2025, 12, 29), TesAt(2026, 1, 4));
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_ITEMS, &boundary), 0);
    EXPECT_EQ(m_state->dayCount, 21);
    EXPECT_EQ(m_state->showThruFirst.day, 9);
    // This range would enlarge the cache on both sides if it were taken, so an unchanged count
    // shows that the viewer was looked at.
    CalShowThruRequest others = Collect(m_calendar, TesAt(2025, 5, 1), TesAt(2025, 7, 1));
    others.viewing = m_app->FrontCover;
    ASSERT_NE(Raise(SHOWTHRU_EVENT_DAY_ITEMS, &others), 0);
    EXPECT_EQ(m_state->dayCount, 21);
    ASSERT_NE(Raise(SHOWTHRU_EVENT_DAY_COUNT, release), 0);
    EXPECT_EQ(m_state->dayLists, nullptr);
    EXPECT_EQ(m_state->dayCount, 0);

    // A first request over a year boundary leaves no cache.
    ASSERT_NE(Raise(SHOWTHRU_EVENT_OWN_ITEMS, &boundary), 0);
    EXPECT_EQ(m_state->dayLists, nullptr);
}

// The later appointment is added first, yet the expected lists put the earlier start in front: the
// order goes by start, not by when an appointment was added. 16 and 17 June hold both.
TEST_F(CalendarData, AWeekPageListsAnAppointmentOnEveryDayItCovers) {
    Add(TesAt(2025, 6, 16, 9, 0), TesAt(2025, 6, 19, 17, 0), "Mon to Thu");
    Add(TesAt(2025, 6, 12, 9, 0), TesAt(2025, 6, 17, 12, 0), "from last week");
    Show(CAL_VIEW_WEEK_SPREAD, TesAt(2025, 6, 18));
    ASSERT_TRUE(m_state->dayLists);
    const long first = UtilDayNumber(m_state->showThruFirst.year, m_state->showThruFirst.month,
                                     m_state->showThruFirst.day);
    for (int d = 0; d < m_state->dayCount; ++d) {
        const long day = first + d;
        const bool monToThu = day >= UtilDayNumber(2025, 6, 16) && day <= UtilDayNumber(2025, 6, 19);
        const bool lastWeek = day >= UtilDayNumber(2025, 6, 12) && day <= UtilDayNumber(2025, 6, 17);
        std::vector<std::string> expected;
        if (lastWeek) expected.push_back("from last week");
        if (monToThu) expected.push_back("Mon to Thu");
        EXPECT_EQ(CachedSubjects(d), expected) << "day " << d;
    }
}

// The import has to be opened before entries are accepted, and each entry gets two answers: the
// message result says whether it is a duplicate, and the int that the request points to becomes 1
// when the entry was taken. With the check off, an equal appointment is accepted and the result is
// 0.
TEST_F(CalendarData, ImportLeavesOutAnEqualAppointmentAndAddsTheCostNamesOfANewOne) {
    Meeting();
    CalImportBeginRequest begin = {m_calendar, 0};
    ASSERT_NE(Raise(CAL_MSG_IMPORT_BEGIN, &begin), 0);
    EXPECT_EQ(begin.flags, 16u);
    struct Row {
        const char* subject;
        const char* code;
        int32_t check;
        LRESULT duplicate;
        int32_t accepted;
    };
    const Row rows[] = {
        {"Budget review", "ACME-7", 1, 1, 0},   // the same as the stored one
        {"Budget review", "ACME-7", 0, 0, 1},   // no check asked for
        {"Budget revue", "NEWCO", 1, 0, 1},     // another subject
    };
    for (const Row& row : rows) {
        BackRecord entry = BackRecCreate(m_calendar->sectionTable);
        const TesDateTime start = TesAt(2025, 6, 18, 9, 0), end = TesAt(2025, 6, 18, 10, 30);
        const std::string categories = List({"Work", "Travel"});
        ASSERT_TRUE(BackFieldSet(entry, 7, &start, 1) && BackFieldSet(entry, 8, &end, 1) &&
                    BackFieldSet(entry, 9, row.subject, -1) &&
                    BackFieldSet(entry, 3, categories.data(), (int)categories.size()) &&
                    BackFieldSet(entry, 12, row.code, -1) && BackFieldSet(entry, 13, "", -1));
        int32_t accepted = 0;
        CalImportEntryRequest request = {&accepted, row.check, entry};
        LRESULT result = 0;
        ASSERT_NE(Raise(CAL_MSG_IMPORT_ENTRY, &request, &result), 0) << row.subject << " " << UtilGetErrorCode();
        EXPECT_EQ(result, row.duplicate) << row.subject << " " << row.check;
        EXPECT_EQ(accepted, row.accepted) << row.subject << " " << row.check;
        // CalIsDuplicate knows nothing of the check flag, so the second row is a duplicate here
        // even though its request reported none. The std::string makes this a comparison of text
        // rather than of pointers.
        EXPECT_EQ(CalIsDuplicate(m_calendar, entry), row.subject == std::string("Budget review"));
        if (row.accepted) {
            const auto* cost = (const DWORD*)BackFieldGet(entry, COST_ENTRY_SET, nullptr);
            EXPECT_TRUE(cost && *cost == 1) << "a cost code sets TesCost";
            EXPECT_TRUE(CostCodeExists(m_window, row.code)) << row.code;
        }
        BackRecClose(entry, 0);
    }
    // Once the import ends the calendar no longer takes entries.
    ASSERT_NE(Raise(CAL_MSG_IMPORT_END, &begin), 0);
    int32_t accepted = 0;
    BackRecord entry = BackRecCreate(m_calendar->sectionTable);
    // The check is off, so a refusal cannot be put down to a duplicate; the 0 that accepted starts
    // with has to survive the raise.
    CalImportEntryRequest request = {&accepted, 0, entry};
    Raise(CAL_MSG_IMPORT_ENTRY, &request);
    EXPECT_EQ(accepted, 0);
    BackRecClose(entry, 0);
}

TEST_F(CalendarData, ExportTakesPartUntilItEndsAndArchivingGoesByTheStart) {
    CalExportBeginRequest begin = {0, m_calendar};
    ASSERT_NE(Raise(CAL_MSG_EXPORT_BEGIN, &begin), 0);
    EXPECT_EQ(begin.flags, 1u);
    int mayRemove = 0;
    ASSERT_NE(Raise(CAL_MSG_EXPORT_MAY_REMOVE, &mayRemove), 0);
    EXPECT_EQ(mayRemove, 1);
    ASSERT_NE(Raise(CAL_MSG_EXPORT_END, nullptr), 0);
    // Reset, as the earlier 1 would otherwise still be there if the calendar stays silent after
    // the end.
    mayRemove = 0;
    Raise(CAL_MSG_EXPORT_MAY_REMOVE, &mayRemove);
    EXPECT_EQ(mayRemove, 0) << "unbound when the export ended";
    CalExportBeginRequest other = {0, m_app->FrontCover};
    ASSERT_NE(Raise(CAL_MSG_EXPORT_BEGIN, &other), 0);
    EXPECT_EQ(other.flags, 0u);

    CalArchiveFieldRequest field = {m_calendar, 0};
    ASSERT_NE(Raise(CAL_MSG_ARCHIVE_FIELD, &field), 0);
    EXPECT_EQ(field.field, 7u);
    BackRecord old = Add(TesAt(2025, 3, 1, 9, 0), TesAt(2025, 3, 1, 10, 0), "old");
    BackRecord recent = Add(TesAt(2025, 6, 1, 9, 0), TesAt(2025, 6, 1, 10, 0), "recent");
    TesDateTime none;
    UtilClearDateTime(&none);
    struct Row {
        BackRecord entry;
        TesDateTime cutOff;
        int32_t archive;
    };
    // An entry is archived when it starts before the cut-off. The last row has both at 1 June
    // 09:00 and stays, so the limit itself is not included; a cleared cut-off sets no limit and
    // takes the entry.
    const Row rows[] = {{old, TesAt(2025, 5, 1), 1}, {recent, TesAt(2025, 5, 1), -1}, {recent, none, 1},
                        {recent, TesAt(2025, 6, 1, 9, 0), -1}};
    for (const Row& row : rows) {
        CalArchiveEntryRequest request = {m_calendar, 7, row.entry, row.cutOff, -1};
        ASSERT_NE(Raise(CAL_MSG_ARCHIVE_ENTRY, &request), 0);
        EXPECT_EQ(request.archive, row.archive) << row.cutOff.month << "/" << row.cutOff.day;
    }
}

// No running program is needed, as the function maps its two arguments to a resource id. Where a
// layout is listed in both styles, FALSE gives the id one above TRUE, as with 2400 and 2401 for
// layout 3; layout 99 is the exception, with 2490 for both.
TEST(CalendarPreviews, TheBitmapOfEachPrintLayout) {
    struct Row {
        int layout;
        BOOL style;
        UINT id;
    };
    const Row rows[] = {{3, TRUE, 2400},   {3, FALSE, 2401},  {99, TRUE, 2490},  {99, FALSE, 2490}, {2, FALSE, 2491},
                        {1, TRUE, 2480},   {1, FALSE, 2481},  {9, TRUE, 2410},   {36, FALSE, 2411}, {4, TRUE, 2430},
                        {5, FALSE, 2451},  {6, TRUE, 2630},   {7, FALSE, 2621},  {8, TRUE, 2420},   {10, TRUE, 2460},
                        {11, FALSE, 2471}, {12, TRUE, 2690},  {13, FALSE, 2681}, {34, TRUE, 2710},  {35, FALSE, 2721}};
    for (const Row& row : rows)
        EXPECT_EQ(CalLayoutPreviewBitmap(row.layout, row.style), row.id) << row.layout << "/" << row.style;
}

TEST_F(CalendarData, APreviewRequestLoadsTheLayoutsPictureAndTheFrameStylesAnswerForTheCalendar) {
    const int layouts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 34, 35, 36, 99};
    for (int layout : layouts)
        for (BOOL style : {TRUE, FALSE}) {
            // The handle comes back through the pointer in the request and then belongs to the
            // test, which deletes it on each pass; 17 layouts in two styles would otherwise leave
            // 34 bitmaps behind.
            HBITMAP bitmap = nullptr;
            CalLayoutPreviewRequest request = {&bitmap, CAL_SECTION_TYPE, layout, style};
            ASSERT_EQ(Raise(PUMP_MSG_LAYOUT_PREVIEW, &request), PUMP_HANDLED) << layout << "/" << style;
            ASSERT_TRUE(bitmap) << layout;
            BITMAP info = {};
            GetObjectA(bitmap, sizeof info, &info);
            EXPECT_EQ(info.bmWidth, 48) << layout;
            EXPECT_EQ(info.bmHeight, 64) << layout;
            DeleteObject(bitmap);
        }
    HBITMAP bitmap = nullptr;
    CalLayoutPreviewRequest other = {&bitmap, 9999, 3, TRUE};
    EXPECT_EQ(Raise(PUMP_MSG_LAYOUT_PREVIEW, &other), PUMP_CONTINUE) << "another kind's layout";
    EXPECT_EQ(bitmap, nullptr);

    struct Row {
        DWORD type;
        uintptr_t frame;
        uintptr_t flags;
        uintptr_t fixed;
        int answer;
        uintptr_t flagsOut;
    };
    const Row rows[] = {
        {CAL_SECTION_TYPE, 0, 0, 0, PUMP_HANDLED, 1},  // the main frame is editable
        {CAL_SECTION_TYPE, 0, 5, 1, PUMP_HANDLED, 5},  // unless it keeps its flags
        {CAL_SECTION_TYPE, 2, 5, 0, PUMP_HANDLED, 0},  // other frames have none
        {9999, 0, 5, 0, PUMP_CONTINUE, 5},             // another kind's
    };
    for (const Row& row : rows) {
        CalFrameStyleRequest request = {row.type, row.frame, row.flags, row.fixed};
        EXPECT_EQ(Raise(PUMP_MSG_FRAME_STYLE_QUERY, &request), row.answer) << row.type << "/" << row.frame;
        EXPECT_EQ(request.flags, row.flagsOut) << row.type << "/" << row.frame;
    }
}

TEST_F(CalendarData, TheShowThroughDialogListsTheCalendarAndEnablesItsOptions) {
    // Plain hidden controls stand in for the dialog: the request carries just a list box to fill
    // and a button to enable. The button starts disabled so that enabling it shows.
    HWND dialog = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 200, 200, m_window, nullptr, nullptr, nullptr);
    HWND list = CreateWindowA("LISTBOX", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, dialog, nullptr, nullptr, nullptr);
    HWND options = CreateWindowA("BUTTON", "", WS_CHILD | WS_DISABLED, 0, 110, 50, 20, dialog, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog && list && options);
    ShowThruListRequest calendars = {list, 512, options};
    ASSERT_NE(Raise(PUMP_MSG_LIST_SHOW_THRU, &calendars), 0);
    bool listed = false;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        auto* head = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
        // The calendar goes in by the divider leaf it stands behind.
        for (SectionInstance* s = head; s && !listed; s = s->next) {
            if (s == m_calendar) listed = true;
            if (s != head && s->leafWord) break;
        }
    }
    EXPECT_TRUE(listed) << count << " listed";
    // A Planner target's options button is the Planner's to enable (the book has one).
    EXPECT_TRUE(IsWindowEnabled(options)) << "the Planner enables its own kind's";
    // Disabled again, so that a button still enabled from the request above is not taken for an
    // effect of the next one.
    EnableWindow(options, FALSE);
    ShowThruListRequest other = {list, 768, options};
    ASSERT_NE(Raise(PUMP_MSG_LIST_SHOW_THRU, &other), 0);
    EXPECT_FALSE(IsWindowEnabled(options)) << "only the dialog's own kind enables it";
    ShowThruListRequest sources = {list, 256, options};
    ASSERT_NE(Raise(PUMP_MSG_LIST_SHOW_THRU, &sources), 0);
    EXPECT_TRUE(IsWindowEnabled(options));
    DestroyWindow(dialog);
}

// Field 8 is a date in the appointments table but text in this one, so the handler has to tell the
// two kinds of record apart before it reads the field. The view is still the calendar, as Request
// sets it.
TEST_F(CalendarData, ABaseEntryAnswersWithItsOwnTextOrTheNoTextWord) {
    // A table of base entries (type 259) whose text is field 8.
    ASSERT_TRUE(BackTableCreate(m_app->BookFile, "Notices", CAL_BASE_ENTRY_TABLE));
    BackTable notices = BackTableOpen(m_app->BookFile, "Notices");
    ASSERT_GT(notices, 0);
    static const BackFieldRow kFields[] = {{3, "Categories", BACK_KIND_TEXT, 256},
                                           {7, "Start", BACK_KIND_DATE, 1},
                                           {8, "Text", BACK_KIND_TEXT, 256}};
    ASSERT_TRUE(BackDefineFields(notices, kFields, 3));
    const TesDateTime start = TesAt(2025, 6, 18, 14, 0);
    BackRecord written = BackRecCreate(notices);
    BackRecord blank = BackRecCreate(notices);
    ASSERT_TRUE(BackFieldSet(written, 7, &start, 1) && BackFieldSet(written, 8, "Call\r\nback", -1) &&
                BackFieldSet(written, 3, "Work", -1));
    ASSERT_TRUE(BackFieldSet(blank, 7, &start, 1) && BackFieldSet(blank, 8, "", -1));
    char none[64] = "";
    LoadStringA(UtilGetResourceModule(), 1042, none, sizeof none);
    ASSERT_NE(none[0], 0);
    struct Row {
        BackRecord record;
        int kind;
        uintptr_t index;
        std::string text;   // the buffer's text, or the block's for kinds 3 and 4
    };
    // Kinds 1, 2 and 5 flatten the break to two spaces, even kind 1, which keeps it for an
    // appointment. The block kinds leave it as it is, and index 1 of kind 3 puts the categories on
    // a line in front.
    const Row rows[] = {
        {written, 1, 0, "Call  back"}, {written, 2, 0, "Call  back"}, {written, 5, 0, "Call  back"},
        {blank, 1, 0, none},           {blank, 5, 0, none},
        {written, 3, 0, "Call\r\nback"}, {written, 3, 1, "Work\r\nCall\r\nback"}, {written, 4, 2, "Call\r\nback"},
    };
    for (const Row& row : rows) {
        char buffer[64] = "";
        EntryTextRequest request = Request(row.record, row.kind, row.index, CF_TEXT, buffer, sizeof buffer);
        ASSERT_EQ(Raise(PUMP_MSG_ENTRY_TEXT, &request), PUMP_HANDLED) << row.kind << " " << UtilGetErrorCode();
        const std::string text = row.kind == 3 || row.kind == 4 ? BlockText(request.reserved[0]) : buffer;
        EXPECT_EQ(text, row.text) << row.kind << "/" << row.index;
        if (row.kind == 5) {
            EXPECT_EQ(request.when.hour, 14) << "its start comes back";
        }
    }
    BackRecClose(written, 0);
    BackRecClose(blank, 0);
    BackTableClose(notices, 0);
}
