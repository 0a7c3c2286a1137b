// The texts of a call on a real book: the composed number (never past its buffer, an absent
// field read as empty), the name line and heading, the group key of each sort field, the
// start-date test, and what 5453 gives: note, Find description, clipboard and conversion
// texts with the duration in minutes, and the short text with the start.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "calls_fixture.h"
#include "entry/entry.h"

namespace {

// A call that is not stored, with only the fields given.
struct Fields {
    // A number has no null, and 0 already means codes off, so absence needs a value of its own.
    int32_t useCodes = -1;   // -1 absent
    // For the texts, nullptr leaves the field unset while "" stores an empty text. The tests use
    // both, as the two must read alike.
    const char* country = nullptr;
    const char* area = nullptr;
    const char* number = nullptr;
    const char* extension = nullptr;
    const char* first = nullptr;
    const char* last = nullptr;
    const char* company = nullptr;
};

// The record is created on the section's table but not written to it, so it exists through its
// handle alone. The caller closes that handle with BackRecClose.
BackRecord Make(SectionInstance* section, const Fields& f) {
    BackRecord call = BackRecCreate(section->sectionTable);
    EXPECT_GT(call, 0);
    if (f.useCodes >= 0) {
        EXPECT_TRUE(BackFieldSet(call, CALL_FIELD_USE_CODES, &f.useCodes, 1));
    }
    const struct {
        int field;
        const char* text;
    } texts[] = {{CALL_FIELD_COUNTRY, f.country},  {CALL_FIELD_AREA_CODE, f.area},  {CALL_FIELD_NUMBER, f.number},
                 {CALL_FIELD_EXTENSION, f.extension}, {CALL_FIELD_FIRST_NAME, f.first}, {CALL_FIELD_LAST_NAME, f.last},
                 {CALL_FIELD_COMPANY, f.company}};
    for (const auto& t : texts) {
        // Only null is skipped; an empty text is still set, which keeps the absent and the empty
        // case apart.
        if (t.text) {
            EXPECT_TRUE(BackFieldSetText(call, t.field, 0, t.text, -1)) << t.field;
        }
    }
    return call;
}

// Asks the section for an entry's data of a kind (5453).
struct Asked {
    // The answer is 2 when the section supplied the data and 1 when it left the request alone.
    // Depending on the kind, the data arrives in text or in block.
    int answer;
    std::string text;
    std::string block;
    TesDateTime when;
};
// Sends one request and copies everything out of it before returning, so the result stays valid
// after the buffer and the global block are gone.
Asked Ask(HWND window, SectionInstance* section, BackRecord call, int kind, uintptr_t index, int size = 256,
          UINT format = 0) {
    // The filler shows where nothing was written: a request answered through the block can leave
    // text as a run of '#'. The string's own terminator bounds the read below even then.
    std::string buffer((size_t)size, '#');
    EntryTextRequest request{};
    request.view = (EntrySectionView*)section;
    request.record = call;
    request.text = buffer.data();
    request.size = size;
    // The request's format member carries the kind; the clipboard format travels in reserved[2],
    // and the index in reserved[1].
    request.format = (uintptr_t)kind;
    request.reserved[1] = index;
    request.reserved[2] = format;
    Asked out{};
    out.answer = PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    out.text = buffer.c_str();
    // The block returned in reserved[0] belongs to the asker, so it is freed here once its text is
    // copied, even if locking it fails.
    if (auto block = (HGLOBAL)request.reserved[0]) {
        if (const char* text = (const char*)GlobalLock(block)) {
            out.block = text;
            GlobalUnlock(block);
        }
        GlobalFree(block);
    }
    out.when = request.when;
    return out;
}

}  // namespace

class CallsTexts : public ::testing::Test {
protected:
    // A failed load ends SetUp with a fatal failure, and the test body is then not run, so the
    // tests can use section without checking it.
    void SetUp() override {
        book.AddCalls("Calls");
        ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
        section = book.First();
    }
    TesCallBook book;
    SectionInstance* section = nullptr;
};

TEST_F(CallsTexts, TheComposedNumberReadsAnAbsentFieldAsEmptyAndNeverRunsPastItsBuffer) {
    struct Row {
        const char* what;
        Fields fields;
        const char* want;
    };
    // The country code comes from the last parentheses, or from the whole text when there are
    // none: "United Kingdom (44)" with area "20" becomes "+44 (20)". With codes on but no country,
    // the area code is dropped as well. Rows give five or fewer values, leaving the names and
    // company absent.
    const Row rows[] = {
        {"codes, area and extension", {1, "United Kingdom (44)", "20", "7946 0000", "12"}, "+44 (20) 7946 0000 x 12"},
        {"no area code", {1, "United Kingdom (44)", "", "7946 0000", "12"}, "+44 7946 0000 x 12"},
        {"codes off", {0, "United Kingdom (44)", "20", "7946 0000", "12"}, "7946 0000 x 12"},
        {"codes on, no country: the bare number", {1, "", "20", "7946 0000", ""}, "7946 0000"},
        {"fields 25 to 28 absent", {-1, nullptr, nullptr, "7946 0000", nullptr}, "7946 0000"},
        // An imported call's country may be the code alone: none of it is lost.
        {"a country that is its code", {1, "44", "", "555", ""}, "+44 555"},
        {"a country that is its code with a plus", {1, "+44", "20", "555", ""}, "+44 (20) 555"},
        {"the last parentheses count", {1, "Guernsey (UK) (44)", "", "555", ""}, "+44 555"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BackRecord call = Make(section, row.fields);
        char out[256];
        // Filling the buffer first makes a missing terminator show up as trailing X characters in
        // the comparison.
        memset(out, 'X', sizeof out);
        EXPECT_TRUE(CallFormatPhoneNumber(call, out, sizeof out));
        EXPECT_STREQ(out, row.want);
        BackRecClose(call, 0);
    }

    // A number longer than the buffer is cut and ended, the byte after the buffer untouched.
    std::string longNumber(300, '7');
    Fields f;
    f.number = longNumber.c_str();
    f.extension = "12";
    BackRecord call = Make(section, f);
    // The expected text is taken from what the record holds, not from the 300 digits given, so the
    // test does not depend on how much the store keeps. At least 31 characters are needed for the
    // cut to happen inside the number.
    const std::string stored = (const char*)BackFieldGet(call, CALL_FIELD_NUMBER, nullptr);
    ASSERT_GT(stored.size(), 30u) << "the store keeps a long number";
    // One byte more than the size passed on: 31 characters and the terminator fill bytes 0 to 31,
    // and byte 32 is the guard.
    char out[33];
    memset(out, 'G', sizeof out);
    EXPECT_TRUE(CallFormatPhoneNumber(call, out, 32));
    EXPECT_EQ(std::string(out), stored.substr(0, 31));
    EXPECT_EQ(out[32], 'G');
    BackRecClose(call, 0);
}

TEST_F(CallsTexts, TheNameLineAndTheNameHeading) {
    struct Row {
        const char* first;
        const char* last;
        const char* company;
        const char* line;
        const char* heading;   // nullptr: the no-name text
        const char* bodyName;
    };
    // The heading joins first and last name with a blank even when one is empty, giving " Smith"
    // or "Ann ". The name line drops that leading blank when a company follows, and leaves the
    // company out when there is a first name but no last name. With neither name, the heading
    // falls back to the company while the body name stays empty.
    const Row rows[] = {
        {"Ann", "Smith", "Acme", "Ann Smith - Acme", "Ann Smith", "Ann Smith"},
        {"", "Smith", "Acme", "Smith - Acme", " Smith", " Smith"},
        {"Ann", "Smith", "", "Ann Smith", "Ann Smith", "Ann Smith"},
        {"", "Smith", "", " Smith", " Smith", " Smith"},
        {"Ann", "", "Acme", "Ann", "Ann ", "Ann "},
        {"", "", "Acme", "Acme", "Acme", ""},
        {nullptr, nullptr, nullptr, "", nullptr, ""},
    };
    const std::string noName = TesLoadText(1115);
    ASSERT_FALSE(noName.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.line) + "|" + (row.heading ? row.heading : "(none)"));
        Fields f;
        f.first = row.first;
        f.last = row.last;
        f.company = row.company;
        BackRecord call = Make(section, f);
        EXPECT_EQ(CallNameLineText(call), row.line);
        bool none = false;
        EXPECT_EQ(CallNameHeadingText(call, true, &none), row.heading ? row.heading : noName);
        EXPECT_EQ(none, row.heading == nullptr) << "the no-name text takes its own font";
        EXPECT_EQ(CallNameHeadingText(call, false, nullptr), row.bodyName);
        BackRecClose(call, 0);
    }
}

TEST_F(CallsTexts, TheGroupKeyOfEachSortFieldAndItsLength) {
    TesCall stored;
    stored.start = TesAt(2025, 6, 10, 14, 30);
    stored.status = "Busy";
    BackRecord call = book.AddCall(section, stored);
    TesCall bare;
    bare.start = TesAt(2025, 6, 10, 9, 0);
    bare.company = "";
    bare.completed = 1;
    BackRecord other = book.AddCall(section, bare);
    char date[128] = "";
    // The expected date comes from the same formatter, so the test holds whatever long date format
    // the machine uses.
    UtilFormatDate(&stored.start, nullptr, date, UTIL_DATE_LONG, (int)sizeof date);
    struct Row {
        BackRecord call;
        int32_t sortField;
        std::string want;
    };
    // Without a company, the key of sort field 21 falls back to the last name alone, "Smith". For
    // field 24, text 1108 stands for a completed call and 1109 for an open one.
    const Row rows[] = {
        {call, 3, TesLoadText(1511)},  {call, 7, date},           {call, 20, "Ann Smith"}, {call, 21, "Acme"},
        {other, 21, "Smith"},       {call, 24, TesLoadText(1109)}, {other, 24, TesLoadText(1108)},
        {call, 18, "7946 0000"},    {call, 22, "Busy"},
    };
    CallViewState state{};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sortField);
        ASSERT_FALSE(row.want.empty());
        state.sortField = row.sortField;
        char buffer[128];
        memset(buffer, 'X', sizeof buffer);
        EXPECT_TRUE(CallFieldText(row.call, &state, buffer, sizeof buffer, 0));
        EXPECT_EQ(std::string(buffer), row.want);
        // The length includes the terminator, so "Busy" gives 5 and a buffer of that size is
        // enough.
        EXPECT_EQ(CallFieldTextLength(row.call, &state, 0), (int)row.want.size() + 1);
    }
    // The comparison looks at the day and ignores the time: 1 is the same day, 0 another day, even
    // at the same hour, and -1 a call with no start.
    EXPECT_EQ(CallCompareDate(call, &stored.start), 1);
    const TesDateTime sameDayLater = TesAt(2025, 6, 10, 23, 0);
    EXPECT_EQ(CallCompareDate(call, &sameDayLater), 1);
    const TesDateTime nextDay = TesAt(2025, 6, 11, 14, 30);
    EXPECT_EQ(CallCompareDate(call, &nextDay), 0);
    BackRecord undated = Make(section, Fields{});
    EXPECT_EQ(CallCompareDate(undated, &nextDay), -1);
    BackRecClose(undated, 0);
    BackRecClose(call, 0);
    BackRecClose(other, 0);
}

TEST_F(CallsTexts, EntryDataByKind) {
    TesCall stored;
    stored.start = TesAt(2025, 6, 10, 14, 30);
    stored.minutes = 24 * 60 + 2 * 60 + 3;
    stored.note = "About the\r\norder";
    BackRecord call = book.AddCall(section, stored);

    Asked title = Ask(book.Hwnd(), section, call, 1, 0);
    EXPECT_EQ(title.answer, 2);
    EXPECT_EQ(title.text, "About the\r\norder");

    // The conversion text with the duration: 1 day 2 h 3 min are 1563 minutes.
    Asked conversion = Ask(book.Hwnd(), section, call, 4, 2);
    EXPECT_EQ(conversion.answer, 2);
    EXPECT_NE(conversion.block.find("1563"), std::string::npos) << conversion.block;
    long minutes = 0;
    EXPECT_TRUE(CallDurationMinutes(call, &minutes));
    EXPECT_EQ(minutes, 1563);
    EXPECT_NE(conversion.block.find("About the"), std::string::npos);

    // The index picks the form of the conversion text: 1 gives the names alone, 2 the longer text
    // that holds the duration and the note.
    Asked names = Ask(book.Hwnd(), section, call, 4, 1);
    EXPECT_EQ(names.block, "Ann Smith");

    Asked shortText = Ask(book.Hwnd(), section, call, 5, 1);
    EXPECT_EQ(shortText.answer, 2);
    EXPECT_EQ(shortText.text, "Ann Smith - Acme");
    EXPECT_EQ(UtilCompareDateTimes(&shortText.when, &stored.start), 0);
    Asked shortNote = Ask(book.Hwnd(), section, call, 5, 0);
    // The carriage return and the line feed each become a blank, hence two in a row. Kinds 1 and 3
    // keep the line break as stored.
    EXPECT_EQ(shortNote.text, "About the  order") << "line breaks read as blanks";

    Asked clip = Ask(book.Hwnd(), section, call, 3, 2);
    EXPECT_EQ(clip.answer, 2);
    EXPECT_EQ(clip.block, "About the\r\norder");

    Asked other = Ask(book.Hwnd(), section, call, 6, 0);
    EXPECT_EQ(other.answer, 1) << "another kind is left to the next handler";
    BackRecClose(call, 0);
}

TEST_F(CallsTexts, TheFindDescriptionIsCutTo39CharactersAndDotsInA50ByteBuffer) {
    TesCall stored;
    stored.start = TesAt(2025, 6, 10, 14, 30);
    stored.first = "Alexandra";
    stored.last = "Montgomery-Smythe";
    stored.company = "International Widgets";
    BackRecord call = book.AddCall(section, stored);
    // Just the start of the description, since nothing past its first 42 characters is compared.
    const std::string full = "Alexandra Montgomery-Smythe - International Widgets - ";
    Asked wide = Ask(book.Hwnd(), section, call, 2, 0, 256);
    EXPECT_EQ(wide.text, full.substr(0, 39) + "...");
    Asked narrow = Ask(book.Hwnd(), section, call, 2, 0, 50);
    EXPECT_EQ(narrow.answer, 2);
    EXPECT_EQ(narrow.text, full.substr(0, 39) + "...");
    // A buffer of 43 bytes or less is only filled to its end.
    Asked tight = Ask(book.Hwnd(), section, call, 2, 0, 43);
    EXPECT_EQ(tight.text, full.substr(0, 42));
    BackRecClose(call, 0);

    struct Row {
        std::string text;
        int room;
        std::string want;
    };
    // The limits on either side: 40 characters stay whole, 41 are cut to 39 and dots. The cut
    // needs room for at least 44 bytes; with 43 the 41 characters come back uncut.
    const Row rows[] = {
        {std::string(60, 'a'), 50, std::string(39, 'a') + "..."},
        {std::string(40, 'a'), 50, std::string(40, 'a')},
        {std::string(41, 'a'), 44, std::string(39, 'a') + "..."},
        {std::string(41, 'a'), 43, std::string(41, 'a')},
        {"one\r\ntwo", 50, "one  two"},
    };
    for (const Row& row : rows) EXPECT_EQ(CallDescriptionCut(row.text, row.room), row.want) << row.room;
}
