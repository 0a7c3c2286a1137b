// The helpers the book window offers the sections: name splitting, the calendar page's
// position line, asking an object for its text, the page bubble, section and file
// look-ups and the next unselected entry, on the test book window and a real book file.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "book/book.h"
#include "book/window_helpers_res.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "sections/calendar/calendar.h"
#include "test_book.h"
#include "test_book_window.h"
#include "test_dates.h"
#include "tsutil.h"

namespace {

// Puts the six parts in one string in a fixed order, so an empty part shows as two bars together
// and a word in the wrong part is visible at once.
std::string Parts(const FullNameParts& p) {
    return std::string(p.title) + "|" + p.first + "|" + p.middle + "|" + p.last + "|" + p.suffix + "|" + p.email;
}

}  // namespace

// ---- Name splitting ----

TEST(BookSplitFullName, SplitsByCommaAndWordCount) {
    // After a comma one word is the first name, two add the middle name, three the suffix; from
    // four on the title leads. Without a comma one word is the last name, two are first and last,
    // three add the middle name, four the suffix, and from five on the title leads. A text with an
    // @ goes whole into email.
    const struct {
        const char* text;
        const char* parts; // title|first|middle|last|suffix|email
    } rows[] = {
        {"Smith, John Paul", "|John|Paul|Smith||"},
        {"Smith , John", "|John||Smith||"},                 // no space kept before the comma
        {"Smith,", "|||Smith||"},                           // nothing after the comma
        {"Smith,   ", "|||Smith||"},
        {"Smith, John Paul Jr", "|John|Paul|Smith|Jr|"},
        {"Smith, Dr John Paul Jr III", "Dr|John|Paul|Smith|Jr III|"},
        {"Smith, John Paul Jr III", "John|Paul|Jr|Smith|III|"},      // four words: the first is a title
        {"Smith, Dr John Paul Jr  III", "Dr|John|Paul|Smith|Jr  III|"}, // the rest keeps inner spaces
        {"Dr John Paul Smith Jr", "Dr|John|Paul|Smith|Jr|"},
        {"John Paul Smith Jr", "|John|Paul|Smith|Jr|"},
        {"John Paul Smith", "|John|Paul|Smith||"},
        {"John Smith", "|John||Smith||"},
        {"  John   Smith  ", "|John||Smith||"},            // leading and trailing spaces ignored
        {"Smith", "|||Smith||"},
        {"Dr John Paul Smith Jr III Esq", "Dr|John|Paul|Smith|Jr III Esq|"}, // seven words
        {"    ", "|||||"},
        {"", "|||||"},
        {"john@example.com", "|||||john@example.com"},
        {"John Smith <john@example.com>", "|||||John Smith <john@example.com>"},
        {"Smith, John@example.com", "|||||Smith, John@example.com"},
    };
    for (const auto& r : rows) {
        FullNameParts parts;
        // Filled with x and without terminators, so a part the split forgets to empty cannot pass
        // for an empty one.
        memset(&parts, 'x', sizeof parts); // every split starts from empty parts
        EXPECT_EQ(BookSplitFullName(&parts, r.text), 1);
        EXPECT_EQ(Parts(parts), r.parts) << '"' << r.text << '"';
    }
    FullNameParts parts;
    memset(&parts, 'x', sizeof parts);
    // A null text counts as an empty one: the call succeeds and leaves six empty parts.
    EXPECT_EQ(BookSplitFullName(&parts, nullptr), 1);
    EXPECT_EQ(Parts(parts), "|||||");
}

TEST(BookSplitFullName, CutsAnOverlongWordAt1023Characters) {
    // The 1977 letters past the cut must be skipped with their word. If they ran on as a second
    // word, the last name would not be "bbbbb".
    std::string text = std::string(3000, 'a') + " " + std::string(5, 'b');
    FullNameParts parts;
    BookSplitFullName(&parts, text.c_str());
    EXPECT_EQ(strlen(parts.first), 1023u);
    EXPECT_STREQ(parts.last, "bbbbb");
}

// ---- Position line of a calendar page ----

TEST(BookPageDateLine, ChoosesTheStringAndCountsWhatIsLeft) {
    // Views 1 and 2 count days, 4 and 5 weeks, 6 months, with what is left of the year; 0 and 3
    // give the number alone. 1 March 2024 is day 31 + 29 + 1 = 61. The singular string is for
    // exactly one left, so 0 left takes the plural.
    const struct {
        int view;
        TesDateTime date;
        UINT string;
        int first, left;
    } rows[] = {
        {1, TesAt(2023, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 364, 1}, // common year: one day left
        {1, TesAt(2023, 12, 31), IDS_PAGE_DATE_DAYS_LEFT, 365, 0},
        {2, TesAt(2024, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 365, 1}, // leap year
        {2, TesAt(2024, 12, 31), IDS_PAGE_DATE_DAYS_LEFT, 366, 0},
        {1, TesAt(1900, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 364, 1}, // not a leap year
        {1, TesAt(2000, 12, 30), IDS_PAGE_DATE_DAY_ONE_LEFT, 365, 1}, // a leap year by 400
        {1, TesAt(2023, 1, 1), IDS_PAGE_DATE_DAYS_LEFT, 1, 364},
        {0, TesAt(2024, 3, 1), IDS_PAGE_DATE_DAY, 61, 0},
        {3, TesAt(2016, 6, 15), IDS_PAGE_DATE_WEEK, 24, 0},
        {4, TesAt(2009, 12, 21), IDS_PAGE_DATE_WEEK_ONE_LEFT, 52, 1}, // 2009 has 53 weeks
        {5, TesAt(2008, 12, 22), IDS_PAGE_DATE_WEEKS_LEFT, 52, 0},
        {4, TesAt(2008, 12, 29), IDS_PAGE_DATE_WEEKS_LEFT, 1, 52},    // week 1 of 2009, counted in 2009
        {4, TesAt(2016, 6, 15), IDS_PAGE_DATE_WEEKS_LEFT, 24, 28},
        {6, TesAt(2023, 3, 15), IDS_PAGE_DATE_MONTH, 3, 9},
        {6, TesAt(2023, 12, 1), IDS_PAGE_DATE_MONTH, 12, 0},
        {7, TesAt(2023, 3, 15), 0, 0, 0},                               // the year view has no line
    };
    for (const auto& r : rows) {
        // Starting at -1 shows that both numbers are written in every row, even for the year view,
        // which returns no string.
        int first = -1, left = -1;
        EXPECT_EQ(BookPageDateLine(r.view, &r.date, &first, &left), r.string)
            << r.view << " " << r.date.year << "-" << (int)r.date.month << "-" << (int)r.date.day;
        EXPECT_EQ(first, r.first) << r.view << " " << r.date.year << "-" << (int)r.date.month;
        EXPECT_EQ(left, r.left) << r.view << " " << r.date.year << "-" << (int)r.date.month;
    }
}

TEST(BookFormatPageDate, ReadsTheLeftPageOrPastADividerLeafTheRightPage) {
    TesBookWindow window;
    CalendarState left{}, right{};
    // Display mode 1 is the day view with the days left, so the expected texts carry both numbers.
    left.options.displayMode = right.options.displayMode = 1;
    // The dates are chosen so that the text tells which one was read: 30 December gives day 364,
    // 31 December day 365 and 1 January day 1.
    left.leftDate = TesAt(2023, 12, 30);
    left.rightDate = right.rightDate = TesAt(2023, 12, 31);
    right.leftDate = TesAt(2023, 1, 1);
    SectionInstance calendar{};
    calendar.type = CAL_SECTION_TYPE;
    calendar.sectionData = &left;
    SectionInstance leaf{};
    // A divider leaf on the left has no date of its own, so the function looks at the right page
    // instead.
    leaf.leafWord = TRUE;
    SectionInstance other{};
    other.type = CAL_SECTION_TYPE;
    other.sectionData = &right;
    SectionInstance tasks{};  // another kind's own data is not a calendar's
    tasks.type = 768;
    // This is valid calendar data under another section type. The empty line expected for it can
    // therefore come only from the type check.
    tasks.sectionData = &left;

    const struct {
        SectionInstance* left;
        SectionInstance* right;
        int size;
        const char* text;
    } rows[] = {
        {&calendar, nullptr, 200, "364th day of the year, 1 day left"},
        {&leaf, &other, 200, "365th day of the year, 0 days left"}, // the right page's right date
        {&leaf, nullptr, 200, ""},
        {&tasks, nullptr, 200, ""},
        {&leaf, &tasks, 200, ""},
        {&calendar, nullptr, 6, "364th"},                           // cut to the buffer
    };
    for (const auto& r : rows) {
        window.Data()->LeftSection = r.left;
        window.Data()->RightSection = r.right;
        char buffer[200];
        // The x filling makes a missing terminator visible, also in the rows that expect an empty
        // text.
        memset(buffer, 'x', sizeof buffer);
        // The call returns 1 even when there is no line to show, so a caller has to look at the
        // buffer. A size of 6 leaves room for five characters and the terminator, hence "364th".
        EXPECT_EQ(BookFormatPageDate(window.Hwnd(), nullptr, 0, buffer, r.size), 1);
        EXPECT_STREQ(buffer, r.text);
    }
    // The sections are locals declared after the window and go first, so the window must not still
    // point at them when it is destroyed.
    window.Data()->LeftSection = window.Data()->RightSection = nullptr;
}

// ---- Asking an object for its text ----

namespace {

// How the scripted section answers 5446: the sizes it asks for, one per call, before it
// writes its text; an empty list writes at once.
struct TextScript {
    std::vector<uintptr_t> asks;
    std::string text;
    int answer = PUMP_HANDLED;
    // Doubles as the index into asks: the handler requests room until the list is used up, then
    // writes its text.
    size_t calls = 0;
    std::vector<uintptr_t> sizes; // the buffer size of each call
    uintptr_t kind = 0;
    uintptr_t object = 0;
};
// Global because the handler is registered without caller words. Each row replaces it whole, so
// counts and sizes do not carry over.
TextScript g_textScript;

int OnObjectText(PumpMsg* msg, uintptr_t*) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    // Noted before the size is overwritten below, so the list holds what the caller offered and
    // not what the handler asked for.
    g_textScript.sizes.push_back(request->size);
    g_textScript.kind = request->kind;
    g_textScript.object = request->object;
    if (g_textScript.calls < g_textScript.asks.size()) {
        request->size = g_textScript.asks[g_textScript.calls++];
        // A handler that needs room puts the wanted size in the request, records error 80 and
        // fails. The query has to tell this from a real failure and drop the error when it tries
        // again.
        UtilRaiseError(80, (int)request->size);
        return PUMP_FAIL;
    }
    ++g_textScript.calls;
    // Copies at most size - 1 characters and a terminator, so a text of 300 letters needs a buffer
    // of 301.
    lstrcpynA(request->buffer, g_textScript.text.c_str(), (int)request->size);
    // The answer may be PUMP_FAIL although the text was written; the caller must then ignore the
    // buffer.
    return g_textScript.answer;
}

// A section that asks for the same or ever more room on every call.
struct Endless {
    uintptr_t step;
};
Endless g_endless;
int OnObjectTextEndless(PumpMsg* msg, uintptr_t*) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    g_textScript.sizes.push_back(request->size);
    ++g_textScript.calls;
    // Adds to the size just offered, so the requests rise only as far as the caller follows them.
    request->size += g_endless.step;
    UtilRaiseError(80, (int)request->size);
    return PUMP_FAIL;
}

}  // namespace

TEST(BookQueryObjectText, GrowsTheBufferAsTheHandlerAsks) {
    TesBookWindow window;
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, nullptr, OnObjectText, nullptr));
    int object = 0;
    // The rows keep pointers into this string, so it has to outlive the table.
    const std::string longText(300, 'n');
    // The first try offers 50 bytes. A request is followed if it is larger than the buffer offered
    // and at most 65536, so sizes lists the tries: asking for 100 and then 301 gives 50, 100, 301.
    const struct {
        std::vector<uintptr_t> asks;
        std::string text;
        int answer;
        const char* expected; // null: no text
        std::vector<uintptr_t> sizes;
    } rows[] = {
        {{}, "Diary", PUMP_HANDLED, "Diary", {50}},
        {{}, "Diary", PUMP_CONTINUE, "Diary", {50}},
        {{301}, longText, PUMP_HANDLED, longText.c_str(), {50, 301}},
        {{100, 301}, longText, PUMP_HANDLED, longText.c_str(), {50, 100, 301}},
        {{}, "", PUMP_HANDLED, nullptr, {50}},        // an empty text is none
        {{}, "Diary", PUMP_FAIL, nullptr, {50}},      // a failed answer gives none
        {{50}, "Diary", PUMP_HANDLED, nullptr, {50}}, // asking for no more room ends it
        {{40}, "Diary", PUMP_HANDLED, nullptr, {50}},
        {{70000}, "Diary", PUMP_HANDLED, nullptr, {50}}, // past 64 KB is not believed
        {{65536}, "Diary", PUMP_HANDLED, "Diary", {50, 65536}},
    };
    for (const auto& r : rows) {
        g_textScript = TextScript();
        g_textScript.asks = r.asks;
        g_textScript.text = r.text;
        g_textScript.answer = r.answer;
        // The object is just an address that the handler hands back. The query passes it on with
        // the kind and does not need a real object behind it.
        char* text = BookQueryObjectText(w, (PumpObject*)&object, 7);
        if (r.expected) {
            ASSERT_NE(text, nullptr) << r.text;
            EXPECT_STREQ(text, r.expected);
            // The text is a block of the process heap that belongs to the caller.
            HeapFree(GetProcessHeap(), 0, text);
        } else {
            EXPECT_EQ(text, nullptr) << r.text;
        }
        EXPECT_EQ(g_textScript.sizes, r.sizes) << r.text;
        EXPECT_EQ(g_textScript.kind, 7u);
        EXPECT_EQ(g_textScript.object, (uintptr_t)&object);
        // Checked before the clearing below, which would otherwise hide an error 80 left over from
        // a retry.
        EXPECT_FALSE(UtilIsErrorPending()) << "the recorded need for room is not left behind";
        UtilClearError();
    }
    // A fresh script sets the call count to 0, so the check two lines down can show that the
    // handler was not reached.
    g_textScript = TextScript();
    EXPECT_EQ(BookQueryObjectText(w, nullptr, 7), nullptr);
    EXPECT_EQ(g_textScript.calls, 0u) << "a null object is not asked";
    // A window the framework does not know gives none and leaves its error to the caller.
    EXPECT_EQ(BookQueryObjectText(GetDesktopWindow(), (PumpObject*)&object, 7), nullptr);
    // Unlike the request for more room, this error has no retry to settle it, so it stays pending
    // and the test clears it itself.
    EXPECT_TRUE(UtilIsErrorPending());
    UtilClearError();
}

TEST(BookQueryObjectText, StopsAHandlerThatKeepsAskingForRoom) {
    TesBookWindow window;
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, nullptr, OnObjectTextEndless, nullptr));
    int object = 0;
    // With step 1000 the buffers run 50, 1050 and so on up to 65050, which is call 1 + 65 = 66.
    // That call asks for 66050, more than 65536, and the query gives up.
    const struct {
        uintptr_t step;
        size_t calls;
    } rows[] = {
        {0, 1},                                  // the same size again: asked once
        {1000, 1 + (65536 - 50) / 1000},         // ever more: until past 64 KB
    };
    for (const auto& r : rows) {
        g_textScript = TextScript();
        g_endless.step = r.step;
        EXPECT_EQ(BookQueryObjectText(w, (PumpObject*)&object, 3), nullptr);
        EXPECT_EQ(g_textScript.calls, r.calls) << r.step;
        UtilClearError();
    }
}

// ---- The page bubble ----

namespace {

// Lets sectionData double as the section's name, so a section needs no real data in this test.
// Requests of a kind other than 7 are passed on.
int OnSectionName(PumpMsg* msg, uintptr_t*) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (request->kind != 7) return PUMP_CONTINUE;
    auto* section = (SectionInstance*)request->object;
    lstrcpynA(request->buffer, (const char*)section->sectionData, (int)request->size);
    return PUMP_HANDLED;
}

}  // namespace

TEST(AppPageBubbleText, NamesTheSectionOnThatPage) {
    TesBookWindow window;
    HWND w = window.Hwnd();
    ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, nullptr, OnSectionName, nullptr));
    char diaryName[] = "Diary";
    char tasksName[] = "Tasks";
    SectionInstance diary{};
    diary.sectionData = diaryName;
    SectionInstance tasks{};
    tasks.sectionData = tasksName;
    // The leaf reaches its section through ownerData and then section. The leaf itself has no name
    // here, so "Tasks" can only come by that path.
    SectionLeafData leafData{};
    leafData.section = &tasks;
    SectionInstance leaf{};
    leaf.leafWord = TRUE;
    leaf.ownerData = &leafData;

    char format[100];
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), IDS_PAGE_BUBBLE, format, sizeof format), 0);
    // Builds the expected bubble from the same resource string, so the test does not depend on its
    // wording.
    auto bubble = [&](const char* name) {
        char text[100];
        UtilFormatText(text, sizeof text, format, name);
        return std::string(text);
    };
    // Id 0x80000210 stands for the left page and 0x80000220 for the right one; the first two rows
    // show the same pair of sections under both.
    const struct {
        SectionInstance* left;
        SectionInstance* right;
        UINT pageId;
        const char* name;
    } rows[] = {
        {&diary, &tasks, 0x80000210, "Diary"},
        {&diary, &tasks, 0x80000220, "Tasks"},
        {&leaf, &diary, 0x80000210, "Tasks"}, // a divider leaf stands for the section it introduces
        {&diary, &leaf, 0x80000220, "Tasks"},
    };
    for (const auto& r : rows) {
        window.Data()->LeftSection = r.left;
        window.Data()->RightSection = r.right;
        struct PumpObjectAttributes attr{};
        attr.id = r.pageId;
        char out[100] = "";
        PumpMsg msg = PumpMsg();
        msg.window = w;
        msg.message = PUMP_MSG_BUBBLE_TEXT;
        // The message carries the buffer size in wParam and the buffer itself in lParam.
        msg.wParam = sizeof out;
        msg.lParam = (LPARAM)out;
        EXPECT_EQ(AppPageBubbleText(&msg, nullptr, &attr), PUMP_HANDLED);
        EXPECT_EQ(std::string(out), bubble(r.name)) << std::hex << r.pageId;
        // Guards the comparison above: a format string without a place for the name would make
        // both sides equal and still show no section.
        EXPECT_NE(std::string(out).find(r.name), std::string::npos);
    }
    // An answer already given is left alone.
    struct PumpObjectAttributes attr{};
    attr.id = 0x80000210;
    char out[100] = "kept";
    PumpMsg msg = PumpMsg();
    msg.window = w;
    msg.wParam = sizeof out;
    msg.lParam = (LPARAM)out;
    // A result other than 0 marks the bubble as answered, so the handler passes the message on and
    // the buffer keeps its content.
    msg.result = 1;
    EXPECT_EQ(AppPageBubbleText(&msg, nullptr, &attr), PUMP_CONTINUE);
    EXPECT_STREQ(out, "kept");
    window.Data()->LeftSection = window.Data()->RightSection = nullptr;
}

// ---- Look-ups of the open book ----

TEST(BookFindSectionInstance, FindsByStoredIdThroughAnyWindowOfTheBook) {
    TesBookWindow window;
    SectionInstance a{}, b{};
    // Stored ids are eight plain bytes without a terminator, hence memcpy and not a string copy.
    memcpy(a.storedId, "AAAAAAAA", 8);
    memcpy(b.storedId, "BBBBBBBB", 8);
    a.next = &b;
    b.prev = &a;
    // The look-up walks the list from this head. The wanted id is on the second instance, so it
    // has to follow the next pointer.
    window.Data()->SectionInstances = &a;
    // A plain child without book data of its own: the look-ups must find their way from it to the
    // book window.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window.Hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(BookFindSectionInstance(child, "BBBBBBBB"), &b);
    EXPECT_EQ(BookFindSectionInstance(window.Hwnd(), "AAAAAAAA"), &a);
    EXPECT_EQ(BookFindSectionInstance(child, "CCCCCCCC"), nullptr);

    window.Data()->LeftSection = &a;
    window.Data()->RightSection = &b;
    EXPECT_EQ(BookGetLeftSection(window.Hwnd()), &a);
    EXPECT_EQ(BookGetRightSection(window.Hwnd()), &b);

    window.Data()->UntitledFile = TRUE;
    EXPECT_TRUE(BookGetFileFlag(child));
    window.Data()->UntitledFile = FALSE;
    EXPECT_FALSE(BookGetFileFlag(child));
    DestroyWindow(child);
    // The instances are locals that go before the window does, so the list head and both page
    // pointers are cleared.
    window.Data()->SectionInstances = window.Data()->LeftSection = window.Data()->RightSection = nullptr;
}

TEST(BookGetFileRef, CopiesTheOpenBooksNameThroughAnyWindowOfTheBook) {
    TesBookWindow window;
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window.Hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(PlatformFileToVF(&window.Data()->BookFileName, nullptr, "C:\\Books\\Home.TS6"));
    VIRTUALFILE copy{};
    EXPECT_EQ(BookGetFileRef(child, &copy), 1);
    ASSERT_NE(copy.block, nullptr);
    // Two names sharing one block would be released twice by the two calls at the end of the test.
    EXPECT_NE(copy.block, window.Data()->BookFileName.block) << "a copy the caller owns";
    char path[MAX_PATH] = "";
    ASSERT_NE(VFToPlatformFile(&copy, nullptr, path), nullptr);
    EXPECT_STREQ(path, "C:\\Books\\Home.TS6");
    // The copy and the window's own name are separate blocks, and each needs its own release.
    AppFreeVirtualFile(&copy);
    AppFreeVirtualFile(&window.Data()->BookFileName);
    DestroyWindow(child);
}

// ---- Next unselected record ----

TEST(BookNextUnselectedRecord, SkipsSelectedEntriesInIndexOrder) {
    TesTestBook book;
    ASSERT_TRUE(book.Ok());
    TesBookWindow window;
    HWND w = window.Hwnd();
    const char* names[] = {"a", "b", "c", "d", "e"};
    // The handles are closed at once; the rows below open the entries again by their position.
    for (const char* n : names) BackRecClose(book.Add(n), 0);

    // The search includes the starting entry: with nothing selected, 1 gives "a" itself. With 2, 3
    // and 4 selected it passes them and gives "e", and with 3, 4 and 5 selected it reaches the end
    // and gives 0.
    const struct {
        long from;                 // position in write order
        std::vector<long> selected;
        const char* expected;      // null: none
    } rows[] = {
        {1, {}, "a"},
        {1, {1, 2}, "c"},
        {2, {2, 3, 4}, "e"},
        {3, {3, 4, 5}, nullptr},   // the end of the index
        {5, {1}, "e"},
    };
    for (const auto& r : rows) {
        // The selection stores the handle value itself, so the records stay open as long as they
        // are selected.
        std::vector<BackRecord> held;
        for (long p : r.selected) {
            BackRecord s = book.At(0, p);
            ASSERT_TRUE(SelAddEntry(w, (uintptr_t)s, 0));
            held.push_back(s);
        }
        BackRecord from = book.At(0, r.from);
        BackRecord next = BookNextUnselectedRecord(w, from);
        if (r.expected) {
            ASSERT_NE(next, (BackRecord)0) << r.from;
            // Two different failures are told apart: 0 means that there is no such entry, -1 that
            // the store reported an error.
            ASSERT_NE(next, (BackRecord)-1) << r.from;
            EXPECT_EQ(TesTestBook::Name(next), r.expected) << r.from;
            // The record found is an open handle that the caller has to close.
            BackRecClose(next, 0);
        } else {
            EXPECT_EQ(next, (BackRecord)0) << r.from;
        }
        BackRecClose(from, 0);
        for (BackRecord s : held) {
            // Deselected before it is closed, so the selection does not hold a handle that has
            // already been released.
            EXPECT_EQ(SelDeselectEntry(w, (uintptr_t)s), 1);
            BackRecClose(s, 0);
        }
        // The window is shared by the rows, so a selection left over here would change what the
        // next one skips.
        ASSERT_EQ(SelCountEntries(w), 0);
    }

    // A released handle is a store error.
    BackRecord gone = book.At(0, 1);
    BackRecClose(gone, 0);
    EXPECT_EQ(BookNextUnselectedRecord(w, gone), (BackRecord)-1);
    UtilClearError();

    // An entry that was never stored has no place to start from.
    BackRecord fresh = BackRecCreateEntry(book.Table());
    ASSERT_NE(fresh, (BackRecord)0);
    // This gives 0 and not -1: the handle is valid, there is just no position in the index to go
    // on from.
    EXPECT_EQ(BookNextUnselectedRecord(w, fresh), (BackRecord)0);
    BackRecClose(fresh, 0);
}

// ---- An entry as text ----

namespace {

enum { F_NAME = 3, F_PHONES = 4, F_BORN = 5, F_NOTES = 6, F_COMPANY = 7 };

// One field for each way of rendering: plain text, a list to be joined, a date to be formatted,
// and rich text that needs an editor.
const BackFieldRow kEntryFields[] = {
    {F_NAME, "Name", BACK_KIND_TEXT, 60},
    {F_PHONES, "Phones", BACK_KIND_TEXT | BACK_TYPE_LIST, 60},
    {F_BORN, "Born", BACK_KIND_DATE, 1},
    {F_NOTES, "Notes", BACK_KIND_RICHTEXT, 1},
    {F_COMPANY, "Company", BACK_KIND_TEXT, 60},
};

// Lists the pass number of each provider call, so a test can tell a provider that was asked twice
// from one that stopped the work at once.
std::vector<int> g_passes;
// Answer 1 leaves the row out, value and label alike, even when the row asks for its label in any
// case.
int ProviderSkip(HWND, void*, int pass, BackRecord, const RecordTextField*, HGLOBAL*) {
    g_passes.push_back(pass);
    return 1;
}
// Answer 3 hands over a block with the provider's own text, which replaces the field's value. It
// runs in both passes and allocates a new block each time; the test does not free them, since the
// renderer receives them.
int ProviderOwn(HWND, void*, int pass, BackRecord, const RecordTextField*, HGLOBAL* out) {
    g_passes.push_back(pass);
    *out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
    char* p = (char*)GlobalLock(*out);
    strcpy(p, "Own");
    GlobalUnlock(*out);
    return 3;
}
// Answer 0 ends the whole render, so pass 1 does not take place.
int ProviderFail(HWND, void*, int pass, BackRecord, const RecordTextField*, HGLOBAL*) {
    g_passes.push_back(pass);
    return 0;
}
// Answer 2 leaves the row to the normal rendering, as if it had no provider.
int ProviderGoOn(HWND, void*, int pass, BackRecord, const RecordTextField*, HGLOBAL*) {
    g_passes.push_back(pass);
    return 2;
}

}  // namespace

TEST(BookCopyEntriesToGlobal, JoinsFieldsLabelsAndLineEnds) {
    TesTestBook book;
    ASSERT_TRUE(book.Ok());
    ASSERT_TRUE(BackTableCreate(book.File(), "Entries", 0x100));
    BackTable table = BackTableOpen(book.File(), "Entries");
    ASSERT_GT(table, 0);
    ASSERT_EQ(BackDefineFields(table, kEntryFields, 5), 5);
    BackRecord r = BackRecCreate(table);
    ASSERT_GT(r, 0);
    const TesDateTime born = TesAt(2001, 2, 3);
    ASSERT_TRUE(BackFieldSet(r, F_NAME, "Ann Lee", -1));
    // A list is a run of terminated strings closed by an empty one; the literal's own terminator
    // closes it. The literal is split because \0 directly before 555 would be read as the octal
    // escape \055.
    ASSERT_TRUE(BackFieldSet(r, F_PHONES, "555-1\0 \0" "555-2\0", -1));
    ASSERT_TRUE(BackFieldSet(r, F_BORN, &born, 1));
    // Company is stored as an empty text, while Notes is not set at all; the cases use both.
    ASSERT_TRUE(BackFieldSet(r, F_COMPANY, "", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));

    // Separator and short date come from the user's settings, so the expected texts are built at
    // run time.
    const std::string sep(1, UtilGetListSeparator());
    char bornText[100];
    UtilFormatDate(&born, nullptr, bornText, UTIL_DATE_SHORT, sizeof bornText);
    static const HMODULE resources = UtilGetResourceModule();
    char bubble[100];
    ASSERT_GT(LoadStringA(resources, IDS_PAGE_BUBBLE, bubble, sizeof bubble), 0);
    // A label is either a string or a resource id in the place of the pointer. The rows that use
    // an id also give the address of the module to load it from.
    const char* bubbleId = (const char*)(uintptr_t)IDS_PAGE_BUBBLE;
    // Must stay an id without a string in the module, because one case relies on the load failing.
    const char* missingId = (const char*)(uintptr_t)64999;

    // FIRST puts the label before the value, KEEP shows it with an empty value, NOFIELD gives the
    // label alone, ALWAYS keeps it at the start of a line, and END closes the line unless nothing
    // was added to it.
    const int END = RECORD_TEXT_END_LINE, KEEP = RECORD_TEXT_KEEP_LABEL, FIRST = RECORD_TEXT_LABEL_FIRST,
              NOFIELD = RECORD_TEXT_NO_FIELD, ALWAYS = RECORD_TEXT_ALWAYS_LABEL;
    const struct {
        const char* what;
        std::vector<RecordTextField> rows;
        const char* text; // null: the render fails
        std::vector<int> passes;
    } cases[] = {
        {"a line", {{F_NAME, 0, nullptr, nullptr, (int16_t)END, nullptr}}, "Ann Lee\r\n", {}},
        {"a list joined, single spaces dropped", {{F_PHONES, 0, nullptr, nullptr, 0, nullptr}},
         nullptr, {}},
        {"an empty value with its label after adds nothing and ends no line",
         {{F_COMPANY, 0, nullptr, " Inc", (int16_t)END, nullptr}, {F_NAME, 0, nullptr, nullptr, (int16_t)END, nullptr}},
         "Ann Lee\r\n", {}},
        {"a label first is dropped at line start and kept after it",
         {{F_NAME, 0, nullptr, "Name: ", (int16_t)FIRST, nullptr},
          {F_PHONES, 0, nullptr, " / ", (int16_t)(FIRST | END), nullptr}},
         nullptr, {}},
        {"never dropped", {{F_NAME, 0, nullptr, "Name: ", (int16_t)(FIRST | ALWAYS), nullptr}}, "Name: Ann Lee", {}},
        {"an empty value keeps its label",
         {{F_NAME, 0, nullptr, nullptr, 0, nullptr}, {F_COMPANY, 0, nullptr, " (none)", (int16_t)KEEP, nullptr}},
         "Ann Lee (none)", {}},
        {"an empty value drops its label",
         {{F_NAME, 0, nullptr, nullptr, 0, nullptr}, {F_COMPANY, 0, nullptr, " (none)", 0, nullptr}}, "Ann Lee", {}},
        {"a label only", {{F_NAME, 0, nullptr, nullptr, 0, nullptr}, {0, 0, nullptr, " - ", (int16_t)NOFIELD, nullptr}},
         "Ann Lee - ", {}},
        {"a date", {{F_BORN, UTIL_DATE_SHORT, nullptr, nullptr, 0, nullptr}}, bornText, {}},
        {"a label by string id",
         {{F_NAME, 0, nullptr, nullptr, 0, nullptr}, {0, 0, &resources, bubbleId, (int16_t)NOFIELD, nullptr}}, nullptr, {}},
        {"a label that will not load fails", {{F_NAME, 0, &resources, missingId, (int16_t)ALWAYS, nullptr}}, nullptr,
         {}},
        {"rich text without an editor has no value",
         {{F_NAME, 0, nullptr, nullptr, 0, nullptr}, {F_NOTES, 0, nullptr, " notes", (int16_t)KEEP, nullptr}},
         "Ann Lee", {}},
        {"a provider skips", {{F_NAME, 0, nullptr, "x", (int16_t)ALWAYS, ProviderSkip}}, "", {0, 1}},
        {"a provider gives its own", {{F_NAME, 0, nullptr, nullptr, 0, ProviderOwn}}, "Own", {0, 1}},
        {"a provider goes on", {{F_NAME, 0, nullptr, nullptr, 0, ProviderGoOn}}, "Ann Lee", {0, 1}},
        {"a provider fails", {{F_NAME, 0, nullptr, nullptr, 0, ProviderFail}}, nullptr, {0}},
    };
    // Expected texts that depend on the user's settings.
    const std::string listText = "555-1" + sep + "555-2";
    // The first label is dropped because the line is still empty, while " / " stands between two
    // values and stays. With a comma as separator this reads "Ann Lee / 555-1,555-2" and a line
    // end.
    const std::string firstText = "Ann Lee / " + listText + "\r\n";
    const std::string idText = std::string("Ann Lee") + bubble;
    for (const auto& c : cases) {
        std::string what = c.what;
        const char* expected = c.text;
        // Three cases have null in the table because their text is known only now. They are found
        // by name, so a changed description has to be changed here too, or the case will expect a
        // failure.
        if (what == "a list joined, single spaces dropped") expected = listText.c_str();
        if (what == "a label first is dropped at line start and kept after it") expected = firstText.c_str();
        if (what == "a label by string id") expected = idText.c_str();
        // The renderer reports its passes through this shared list, so it is emptied before each
        // case.
        g_passes.clear();
        int size = -1;
        // The record is passed directly and without a window, so rich text finds no editor and
        // counts as having no value.
        HGLOBAL block = BookCopyEntriesToGlobal(nullptr, nullptr, r, &size, c.rows.data(), (int)c.rows.size());
        if (expected) {
            ASSERT_NE(block, nullptr) << what;
            const char* text = (const char*)GlobalLock(block);
            EXPECT_STREQ(text, expected) << what;
            // The size includes the terminator: "Ann Lee" with its line end is 9 characters and
            // gives 10. An empty render still returns a block, of size 1.
            EXPECT_EQ(size, (int)strlen(expected) + 1) << what;
            GlobalUnlock(block);
            // The block belongs to the caller and has to be unlocked before it is freed.
            GlobalFree(block);
        } else {
            EXPECT_EQ(block, nullptr) << what;
        }
        EXPECT_EQ(g_passes, c.passes) << what;
        // Cases that fail may leave an error pending, which must not reach the next one.
        UtilClearError();
    }
    // The record is closed before the table it belongs to.
    BackRecClose(r, 0);
    BackTableClose(table, 0);
}
