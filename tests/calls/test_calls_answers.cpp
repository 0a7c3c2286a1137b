// What a Calls section answers the rest of the book, on a real book window and book: its
// texts by kind with the retry of a short buffer, the alarm of a completed call kept silent,
// the preview pictures of its print layouts, imported calls with duplicates left out, and
// the calls an archive takes.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "bookfile/cost_codes.h"
#include "calls_fixture.h"
#include "clock.h"

namespace {

// Copies a bitmap's raw rows so that two pictures can be compared by value, since two handles
// differ even when they show the same image. The size is the row width in bytes, padding included,
// times the height. The handle stays the caller's to delete.
std::vector<BYTE> Bits(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    std::vector<BYTE> bits((size_t)info.bmWidthBytes * (size_t)info.bmHeight);
    GetBitmapBits(bitmap, (LONG)bits.size(), bits.data());
    return bits;
}

}  // namespace

// The caller lends a buffer in the request and reads two things back: the message's answer,
// non-zero when the text was copied, and the request's size, which is raised when the buffer was
// too short. Each kind is asked first with ample room, then kind 3 with too little.
TEST(CallsAnswers, SectionTextsByKindAndAShortBufferAsksForTheSizeItNeeds) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    struct Row {
        uintptr_t kind;
        UINT string;
    };
    // Each pair is the kind asked for and the resource string expected, so kind 4 must answer with
    // string 73.
    const Row rows[] = {{1, 1104}, {2, 1103}, {3, 1106}, {4, 73}, {5, 25083}, {6, 83}, {7, 93}, {8, 1113}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const std::string want = TesLoadText(row.string);
        // An empty expected text would match the buffer's initial value and prove nothing, so the
        // string must really have loaded.
        ASSERT_FALSE(want.empty());
        char buffer[512] = "";
        ObjectTextRequest request{(uintptr_t)section, row.kind, buffer, sizeof buffer};
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&request, nullptr, nullptr), 0);
        EXPECT_EQ(std::string(buffer), want);
    }

    // The seven sort names are longer than the 50 bytes the asking side starts with.
    const std::string names = TesLoadText(1106);
    // The refusal below depends on this length. Were the text ever shortened to fit in 50 bytes,
    // the first request would succeed and the retry would go untested.
    ASSERT_GT(names.size(), 50u);
    char small[50] = "";
    ObjectTextRequest request{(uintptr_t)section, 3, small, sizeof small};
    EXPECT_EQ(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&request, nullptr, nullptr), 0);
    EXPECT_EQ(UtilGetErrorCode(), 80);
    // The size asked for counts the ending zero byte: a text of 60 characters would report 61.
    EXPECT_EQ(request.size, names.size() + 1);
    // The refusal leaves error 80 pending. It is cleared so that the retry starts with no error
    // set.
    UtilClearError();
    std::vector<char> larger(request.size);
    // Only the buffer is replaced. The request's size already holds the needed number, which is
    // also the length the new buffer was made with.
    request.buffer = larger.data();
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&request, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(larger.data()), names);

    // A kind the section does not know copies nothing.
    char none[64] = "";
    // Kind 9 lies just past the eight in the rows above. The zero answer and the untouched buffer
    // together show that nothing was copied.
    ObjectTextRequest unknown{(uintptr_t)section, 9, none, sizeof none};
    EXPECT_EQ(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&unknown, nullptr, nullptr), 0);
    EXPECT_STREQ(none, "");
    UtilClearError();
}

// The veto message has two results: the return value tells that it was answered, and the result in
// the answer structure tells whether the alarm is to be silent, 1 for a completed call and 0 for
// an open one.
TEST(CallsAnswers, TheAlarmOfACompletedCallGoesOffSilently) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    struct Row {
        int completed;
        LRESULT silent;
    };
    const Row rows[] = {{1, 1}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.completed);
        TesCall call;
        call.start = TesAt(2025, 6, 11, 9, 0);
        call.completed = row.completed;
        BackRecord record = book.AddCall(book.First(), call);
        // The structure starts zeroed, which is also the result expected for an open call. For
        // that row it is the non-zero return that shows the message was answered.
        PumpMsg answer{};
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_ALARM_VETO, 0, (LPARAM)record, nullptr, &answer), 0);
        EXPECT_EQ(answer.result, row.silent);
        BackRecClose(record, 0);
    }
}

// Each choice is checked twice, first as the id the function returns, then as the picture the
// layout message hands back, which is compared pixel by pixel with the resource of that id.
TEST(CallsAnswers, PrintLayoutPreviewsByKindWithThePlainPictureOneIdAbove) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    struct Row {
        int kind;
        BOOL variant;
        UINT id;
    };
    // Kind 24 shows the pairing: 2510 with the variant set and 2511 without. Kinds 4 and 99 both
    // expect 2691, although one asks with the variant and the other without.
    const Row rows[] = {{10, TRUE, 2460}, {11, FALSE, 2471}, {12, TRUE, 2690}, {23, FALSE, 2481},
                        {24, TRUE, 2510}, {24, FALSE, 2511}, {25, TRUE, 2640}, {25, FALSE, 2641},
                        {4, TRUE, 2691},  {99, FALSE, 2691}};
    for (const Row& row : rows) {
        // Folds both inputs into one number for the trace: kind 24 prints as 241 with the variant
        // and 240 without.
        SCOPED_TRACE(row.kind * 10 + row.variant);
        EXPECT_EQ(CallLayoutPreviewBitmap(row.kind, row.variant), row.id);
        HBITMAP bitmap = nullptr;
        // The request carries the address of the handle, and the answer is written through it. The
        // test deletes that bitmap itself further down.
        CallLayoutPreviewRequest request{&bitmap, CALL_SECTION_TYPE, row.kind, row.variant};
        EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_LAYOUT_PREVIEW, 0, (LPARAM)&request, nullptr, nullptr), 0);
        ASSERT_TRUE(bitmap);
        HBITMAP want = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(row.id));
        // Both handles must be real before the comparison, because a null bitmap yields no bytes
        // and two empty results would count as equal.
        ASSERT_TRUE(want);
        EXPECT_EQ(Bits(bitmap), Bits(want)) << "the picture of " << row.id;
        DeleteObject(want);
        DeleteObject(bitmap);
    }
    // Each of the section's own previews is drawn: styled and plain differ.
    HBITMAP styled = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(2510));
    HBITMAP plain = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(2511));
    EXPECT_NE(Bits(styled), Bits(plain));
    DeleteObject(styled);
    DeleteObject(plain);
}

// The import runs as begin, one message per incoming call, then end. One call is stored first, and
// each row sends a copy of it with at most one field changed, so a wrong result points to that
// field.
TEST(CallsAnswers, ImportingSkipsACallEqualToAStoredOneInEveryComparedField) {
    // Declared ahead of the book, so the fixed time is still in force while the book is destroyed.
    TesFixedClock clock(kCallNow);
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    TesCall stored;
    stored.start = TesAt(2025, 6, 2, 10, 0);
    stored.status = "Left message";
    BackRecord kept = book.AddCall(section, stored);
    BackRecClose(kept, 0);

    CallImportBeginRequest begin{section, 0};
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_BEGIN, 0, (LPARAM)&begin, nullptr, nullptr), 0);
    // The request went in with flags 0, so the 16 was put there by the section's answer.
    EXPECT_EQ(begin.flags, 16u);
    struct Row {
        const char* what;
        void (*change)(TesCall*);
        int32_t skip;
        int32_t processed;
    };
    // A call counts as a duplicate only when skip is 1 and the compared fields all match. The
    // duration is not among them: 10:00 for 45 minutes still equals the stored 10:00 for 20
    // minutes and is skipped.
    const Row rows[] = {
        {"equal", [](TesCall*) {}, 1, 0},
        {"equal, duplicates kept", [](TesCall*) {}, 0, 1},
        {"another first name (19)", [](TesCall* c) { c->first = "Bob"; }, 1, 1},
        {"another last name (20)", [](TesCall* c) { c->last = "Jones"; }, 1, 1},
        {"another company (21)", [](TesCall* c) { c->company = "Other"; }, 1, 1},
        {"another number (18)", [](TesCall* c) { c->number = "1234"; }, 1, 1},
        {"another note (9)", [](TesCall* c) { c->note = "Other"; }, 1, 1},
        {"another status (22)", [](TesCall* c) { c->status = "Busy"; }, 1, 1},
        {"only the completion differs (24)", [](TesCall* c) { c->completed = 1; }, 1, 1},
        {"another start", [](TesCall* c) { c->start.minute = 5; }, 1, 1},
        {"another duration only: not compared", [](TesCall* c) { c->minutes = 45; }, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TesCall incoming = stored;
        row.change(&incoming);
        BackRecord record = BackRecCreate(section->sectionTable);
        ASSERT_GT(record, 0);
        TesCallBook::FillCall(record, incoming);
        int32_t processed = 0;
        CallImportEntryRequest entry{&processed, row.skip, record};
        // The answer is 2 whether the call is taken or left out. Which of the two happened can be
        // read only from processed.
        EXPECT_EQ(PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_ENTRY, 0, (LPARAM)&entry, nullptr, nullptr), 2)
            << UtilGetErrorCode();
        EXPECT_EQ(processed, row.processed);
        // Starts at -1 so that a missing cost field is told apart from one that holds 0.
        int32_t costFlag = -1;
        if (const void* value = BackFieldGet(record, CALL_FIELD_COST, nullptr)) costFlag = *(const int32_t*)value;
        EXPECT_EQ(costFlag, 0) << "no cost code nor cost";
        BackRecClose(record, 0);
    }
    PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_END, 0, 0, nullptr, nullptr);
    int32_t after = 0;
    BackRecord late = BackRecCreate(section->sectionTable);
    TesCallBook::FillCall(late, stored);
    CallImportEntryRequest entry{&after, 1, late};
    PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_ENTRY, 0, (LPARAM)&entry, nullptr, nullptr);
    EXPECT_EQ(after, 0) << "the import's end takes the per-call handler away";
    BackRecClose(late, 0);
}

// Sends a call with just a cost and a last name, so the import has to fill in the cost mark and
// both dates itself.
TEST(CallsAnswers, AnImportedCallWithACostIsMarkedAndWithoutDatesTakesTheCurrentTime) {
    TesFixedClock clock(kCallNow);
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    // The cost records are created inside a write bracket and their tables opened afterwards. Both
    // come before the import, which is expected to add 2.50 to that list.
    ASSERT_TRUE(BackFileBeginWrite(book.File()));
    ASSERT_TRUE(CostCreateRecords(book.File()));
    ASSERT_TRUE(BackFileEndWrite(book.File(), 1));
    ASSERT_TRUE(CostOpenTables(book.Hwnd(), book.File()));
    CallImportBeginRequest begin{section, 0};
    ASSERT_NE(PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_BEGIN, 0, (LPARAM)&begin, nullptr, nullptr), 0);
    BackRecord record = BackRecCreate(section->sectionTable);
    ASSERT_TRUE(BackFieldSetText(record, CALL_FIELD_COST_RATE, 0, "2.50", -1));
    ASSERT_TRUE(BackFieldSetText(record, CALL_FIELD_LAST_NAME, 0, "Smith", -1));
    int32_t processed = 0;
    CallImportEntryRequest entry{&processed, 1, record};
    EXPECT_EQ(PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_ENTRY, 0, (LPARAM)&entry, nullptr, nullptr), 2)
        << UtilGetErrorCode();
    EXPECT_EQ(processed, 1);
    const void* cost = BackFieldGet(record, CALL_FIELD_COST, nullptr);
    ASSERT_TRUE(cost);
    // The same field is 0 in the duplicate test, where the calls have neither a cost code nor a
    // cost.
    EXPECT_EQ(*(const int32_t*)cost, 1);
    EXPECT_TRUE(CostCostExists(book.Hwnd(), "2.50")) << "the cost joins the book's list";
    const TesDateTime start = TesCallDate(record, CALL_FIELD_START);
    const TesDateTime end = TesCallDate(record, CALL_FIELD_END);
    // Start and end both become the fixed clock's 14:35:20, so a call without dates also has no
    // duration.
    EXPECT_EQ(UtilCompareDateTimes(&start, &kCallNow), 0);
    EXPECT_EQ(UtilCompareDateTimes(&end, &kCallNow), 0);
    BackRecClose(record, 0);
    PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_IMPORT_END, 0, 0, nullptr, nullptr);
}

// The section first names the field an archive goes by, then is asked about each call, answering
// through the request's archive member.
TEST(CallsAnswers, ArchivingGoesByTheStartAndTakesCallsBeforeTheCutOff) {
    TesCallBook book;
    book.AddCalls("Calls");
    ASSERT_TRUE(book.Load()) << UtilGetErrorCode();
    SectionInstance* section = book.First();
    CallArchiveFieldRequest field{section, 0};
    PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_ARCHIVE_FIELD, 0, (LPARAM)&field, nullptr, nullptr);
    EXPECT_EQ(field.field, 7u);
    struct Row {
        TesDateTime start;
        bool cutOff;
        int32_t archive;
    };
    // With a cut-off of 1 March 00:00, a call of 5 January is taken, but one at exactly 1 March
    // 00:00 stays, so the comparison is strictly earlier. The 5 June call appears twice to show
    // that it stays under the cut-off and goes without one.
    const Row rows[] = {
        {TesAt(2025, 1, 5, 9, 0), true, 1},
        {TesAt(2025, 3, 1, 0, 0), true, 0},
        {TesAt(2025, 6, 5, 9, 0), true, 0},
        {TesAt(2025, 6, 5, 9, 0), false, 1},
    };
    for (const Row& row : rows) {
        TesCall call;
        call.start = row.start;
        BackRecord record = book.AddCall(section, call);
        CallArchiveEntryRequest request{section, 7, record, {}, 0};
        if (row.cutOff) {
            request.cutOff = TesAt(2025, 3, 1, 0, 0);
        } else {
            // A cleared date stands for no cut-off, and then the call is taken whatever its start.
            UtilClearDateTime(&request.cutOff);
        }
        PumpRaiseEventEvent(book.Hwnd(), CALL_MSG_ARCHIVE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        EXPECT_EQ(request.archive, row.archive) << row.start.month << " " << row.cutOff;
        BackRecClose(record, 0);
    }
}
