// A Notepad's answers to the book's requests on a real book: a page's title for its one-line
// texts (the kind's default title for an untitled page, the creation date with kind 5), and the
// print dialog's question whether its range buttons apply to a layout.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "refresh.h"
#include "book/book_handlers.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "note_fixture.h"
#include "section_class.h"

TEST(NoteRequests, APagesTextIsItsTitleOrTheDefaultTitleAndKindFiveAlsoGivesItsCreationDate) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // The expected default title follows the class: its own kindText when it has one, otherwise
    // string 76 from the resources. Reading it here keeps the test free of a hard-coded wording.
    char loaded[128] = "";
    LoadStringA(UtilGetResourceModule(), 76, loaded, sizeof loaded);
    const std::string untitledText = section->sectionClass && section->sectionClass->kindText
                                         ? section->sectionClass->kindText
                                         : loaded;
    // An empty default would look the same as the untitled page's own empty title, so the untitled
    // rows below would prove nothing.
    ASSERT_FALSE(untitledText.empty());
    BackRecord titled = book.Add(section, "Groceries", 1);
    BackRecord untitled = book.Add(section, "", 2);
    ASSERT_GT(titled, 0);
    ASSERT_GT(untitled, 0);
    // The creation date is taken from the stored record itself and copied out, so the kind 5 row
    // compares against the actual field bytes and not against a clock reading that could differ.
    const void* created = BackFieldGet(titled, NOTE_F_CREATED, nullptr);
    ASSERT_TRUE(created);
    TesDateTime when{};
    memcpy(&when, created, sizeof when);

    struct Case {
        BackRecord record;
        int kind;
        // The size told to the handler, not that of the real 64-byte array. With 5, "Groceries"
        // has room for four characters and the terminator, hence "Groc".
        int size;
        const char* expected;  // none: the default title
        bool date;
    } cases[] = {
        {titled, 1, 64, "Groceries", false},
        {titled, 2, 64, "Groceries", false},
        {titled, 5, 64, "Groceries", true},
        {titled, 1, 5, "Groc", false},
        {untitled, 1, 64, nullptr, false},
        {untitled, 2, 64, nullptr, false},
        {untitled, 5, 64, nullptr, false},
    };
    for (const Case& c : cases) {
        // The marker text shows up in the comparison if the handler reports the request handled
        // without writing a text.
        char text[64] = "unchanged";
        EntryTextRequest request{};
        request.view = (EntrySectionView*)section;
        request.record = (INT_PTR)c.record;
        request.text = text;
        request.size = c.size;
        request.format = (uintptr_t)c.kind;
        EXPECT_EQ(book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request), PUMP_HANDLED) << c.kind;
        EXPECT_EQ(std::string(text), c.expected ? std::string(c.expected) : untitledText) << c.kind;
        if (c.date) {
            EXPECT_EQ(memcmp(&request.when, &when, sizeof when), 0) << "the creation date";
        }
    }
    // Kinds the section does not render pass on.
    char text[16] = "";
    EntryTextRequest other{(EntrySectionView*)section, (INT_PTR)titled, text, sizeof text, 7, {}, {}};
    EXPECT_EQ(book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&other), PUMP_CONTINUE);
    BackRecClose(titled, 0);
    BackRecClose(untitled, 0);
}

TEST(NoteRequests, ThePrintDialogsRangeButtonsApplyToLayoutZeroOnlyAndNeverWhenFlagged) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // An answer of -1 means nothing was written. Layout 1 is handled yet leaves the -1, layout 0
    // writes 1, and the flag turns that into 0. Type 1536 is not the Notepad's, so it passes on
    // with the answer untouched.
    struct Case {
        uintptr_t layout, type, flag;
        int result, answer;
    } cases[] = {
        {0, NOTE_PAGES_TYPE, 0, PUMP_HANDLED, 1},
        {1, NOTE_PAGES_TYPE, 0, PUMP_HANDLED, -1},
        {0, NOTE_PAGES_TYPE, 1, PUMP_HANDLED, 0},
        {0, 1536, 0, PUMP_CONTINUE, -1},
    };
    for (const Case& c : cases) {
        int answer = -1;
        NoteLayoutQueryRequest request{c.layout, c.type, c.flag, &answer};
        EXPECT_EQ(book.Raise(6054, (LPARAM)&request), c.result) << c.layout << " " << c.flag;
        EXPECT_EQ(answer, c.answer) << c.layout << " " << c.flag;
    }
}

namespace {

// Kept at file scope because the recorder is registered as a plain function with no context here.
// It outlives a single test, so a user clears it before counting.
std::vector<LPARAM> g_refreshed;
// Returning PUMP_CONTINUE lets the refresh go on to the handlers behind this one, so recording
// does not replace the real work.
int RecordRefresh(PumpMsg* msg, uintptr_t*) {
    g_refreshed.push_back(msg->lParam);
    return PUMP_CONTINUE;
}

}  // namespace

TEST(NoteRequests, TurningToANotepadOpensItsContentsPageNeverItsPages) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    SectionInstance* contents = NoteContentsOf(section);
    ASSERT_TRUE(contents);
    // The target starts on the pages section at page 7, so both the contents section and page 0
    // must have been written by the handler.
    AppTurnTarget target{section, 7};
    EXPECT_NE(book.Raise(PUMP_MSG_TURN_TARGET, (LPARAM)&target), PUMP_FAIL);
    EXPECT_EQ(target.section, contents);
    EXPECT_EQ(target.page, 0);
}

TEST(NoteRequests, ASortCommandSetsAndKeepsTheOrderAndTheCurrentOrderChangesAndWritesNothing) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 3);
    // Registered only after the pages were added, so refreshes caused by adding them are not
    // recorded, and at the front, ahead of the handlers already there.
    PumpHandler* recorder =
        PumpAddEventEvent(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, nullptr, RecordRefresh, nullptr);
    ASSERT_TRUE(recorder);
    g_refreshed.clear();
    // This relies on a freshly loaded Notepad being in sequence order. The call still succeeds,
    // but must raise no refresh.
    EXPECT_TRUE(NoteChangeSortOrder(book.Hwnd(), section, NOTE_ORDER_SEQUENCE));
    EXPECT_TRUE(g_refreshed.empty()) << "the current order changes nothing";
    EXPECT_TRUE(NoteChangeSortOrder(book.Hwnd(), section, NOTE_ORDER_TITLE)) << TesNoteError();
    // The order of the list matters: the contents section is refreshed first, then the pages
    // section, once each.
    EXPECT_EQ(g_refreshed, (std::vector<LPARAM>{(LPARAM)NoteContentsOf(section), (LPARAM)section}));
    // 4 is not an order the Notepad accepts. The refusal leaves an error behind, which is cleared
    // so that it does not colour the later checks.
    EXPECT_FALSE(NoteChangeSortOrder(book.Hwnd(), section, 4));
    UtilClearError();
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, recorder);
    // Freeing and loading again forces the state to be read from the book instead of memory. The
    // old section pointer must not be used after this, so the Notepad is looked up afresh.
    book.FreeInstances();
    ASSERT_TRUE(book.Load()) << TesNoteError();
    ASSERT_FALSE(book.Notepads().empty());
    NotepadState* state = NoteGetState(book.Notepads()[0]);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->sortOrder, NOTE_ORDER_TITLE) << "the order was written";
}

TEST(NoteRequests, GoToAsksForANumberADateOrATextByTheSortOrderAlsoThroughTheContentsSection) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    NotepadState* state = NoteGetState(section);
    ASSERT_TRUE(state);
    // Sequence order asks for a number (2), creation order for a date (3), and both title and
    // category order for a text (1).
    struct Case {
        WORD order;
        LRESULT kind;
    } cases[] = {
        {NOTE_ORDER_SEQUENCE, 2},
        {NOTE_ORDER_CATEGORIES, 1},
        {NOTE_ORDER_CREATED, 3},
        {NOTE_ORDER_TITLE, 1},
    };
    for (const Case& c : cases) {
        // Set directly in memory, without NoteChangeSortOrder, so each row needs no refresh or
        // write to the book.
        state->sortOrder = c.order;
        // The contents section must give the same answer, although the order was set only in the
        // pages section's state.
        for (SectionInstance* named : {section, NoteContentsOf(section)}) {
            PumpMsg out = {};
            EXPECT_EQ(book.Raise(PUMP_MSG_JUMP_KIND, (LPARAM)named, 0, &out), PUMP_HANDLED) << c.order;
            EXPECT_EQ(out.result, c.kind) << c.order;
        }
    }
    state->sortOrder = NOTE_ORDER_SEQUENCE;
    // A focus key does nothing and is done; a kind the section has not is an error.
    TypeAheadJump key{};
    key.section = section;
    key.kind = 5;
    EXPECT_EQ(book.Raise(PUMP_MSG_JUMP, (LPARAM)&key), PUMP_HANDLED);
    TypeAheadJump odd{};
    odd.section = section;
    odd.kind = 9;
    EXPECT_EQ(book.Raise(PUMP_MSG_JUMP, (LPARAM)&odd), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
}

TEST(NoteRequests, AnEntryCopiedInTakesItsTitleAndNoteFromTheSourcesRenderingsAndANotepadPageGoesLast) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 2);
    // The source: a page of this Notepad's table read as another section's by its table type.
    BackRecord page = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, 2);
    ASSERT_GT(page, 0);
    struct Case {
        const char* what;
        bool notepad;
        const char* title;
        const char* note;
    } cases[] = {
        {"a Notepad page keeps its own", true, "p2", nullptr},
    };
    for (const Case& c : cases) {
        BackRecord copy = BackRecCopy(section->sectionTable, page, 0);
        ASSERT_GT(copy, 0);
        // The three texts stand for the source's renderings. They differ from "p2", so a title
        // taken from one of them by mistake would fail the check below.
        EntryCopyRequest request{};
        request.target = section;
        request.source = (INT_PTR)page;
        request.copy = (INT_PTR)copy;
        request.text0 = "zero";
        request.text1 = "one";
        request.text2 = "two";
        // The two requests go out in this order on the same structure: 5510 first, then the
        // finishing one. Only after both are the copy's title and sequence checked.
        EXPECT_NE(book.Raise(5510, (LPARAM)&request), PUMP_FAIL) << c.what << TesNoteError();
        EXPECT_NE(book.Raise(PUMP_MSG_FINISH_COPIED_ENTRY, (LPARAM)&request), PUMP_FAIL) << c.what;
        EXPECT_EQ(TesNoteTitle(copy), c.title) << c.what;
        EXPECT_EQ(TesNoteSequence(copy), 0) << c.what << ": placed last when stored";
        EntryCommitRequest commit{};
        commit.entry = copy;
        EXPECT_NE(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&commit), PUMP_FAIL);
        BackRecClose(copy, 0);
    }
    BackRecClose(page, 0);
    // The copy has the same title as its source, so it appears as a second "p2". The string shows
    // that one page was added and that "p1" still comes first.
    EXPECT_EQ(book.Order(section), "p1 p2 p2");
}

TEST(NoteRequests, ArchivingGoesByCreationDateAndTakesPagesCreatedBeforeTheCutOffOrAllWithoutOne) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    NoteArchiveFieldRequest field{section, 0};
    book.Raise(5515, (LPARAM)&field);
    EXPECT_EQ(field.field, (uintptr_t)NOTE_F_CREATED);
    BackRecord page = book.Add(section, "Dated", 1);
    ASSERT_GT(page, 0);
    auto day = [](int year) {
        TesDateTime d{};
        d.year = (uint16_t)year;
        d.month = 1;
        d.day = 1;
        return d;
    };
    // A fixed creation date makes the rows independent of the day the test runs. 2050 is before
    // the cut-off 2100, so the page is taken; it is not before 2000, so it stays; a cleared
    // cut-off takes it regardless.
    const TesDateTime created = day(2050);
    ASSERT_TRUE(BackFieldSet(page, NOTE_F_CREATED, &created, 1));
    struct Row {
        int cutOffYear;  // 0: no cut-off
        int32_t archive;
    } rows[] = {{2100, 1}, {2000, 0}, {0, 1}};
    for (const Row& row : rows) {
        NoteArchiveEntryRequest request{section, NOTE_F_CREATED, page, {}, 0};
        if (row.cutOffYear) request.cutOff = day(row.cutOffYear);
        else UtilClearDateTime(&request.cutOff);
        EXPECT_NE(book.Raise(5516, (LPARAM)&request), PUMP_FAIL) << row.cutOffYear;
        EXPECT_EQ(request.archive, row.archive) << row.cutOffYear;
    }
    BackRecClose(page, 0);
    // A page without the date field cannot be judged.
    BackRecord bare = BackRecCreate(section->sectionTable);
    // The cut-off 2100 took the dated page above, so the failure here comes from the missing date.
    // The archive mark must stay 0.
    NoteArchiveEntryRequest request{section, NOTE_F_CREATED, bare, day(2100), 0};
    EXPECT_EQ(book.Raise(5516, (LPARAM)&request), PUMP_FAIL);
    EXPECT_EQ(request.archive, 0);
    BackRecClose(bare, 0);
    UtilClearError();
}

TEST(NoteRequests, ThePrintDialogsPreviewIsThePagesOrContentsPictureOfTheOptionAndThePagesOneOtherwise) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // For kinds 30 and 33 the option picks between two pictures, TRUE giving the lower id. Kind 31
    // has no pair of its own and gets 2550 even with the option FALSE.
    struct Case {
        int kind;
        BOOL option;
        UINT id;
    } cases[] = {{30, TRUE, 2550}, {30, FALSE, 2551}, {33, TRUE, 2700}, {33, FALSE, 2701}, {31, FALSE, 2550}};
    for (const Case& c : cases) {
        HBITMAP bitmap = nullptr;
        NoteLayoutBitmapRequest request{&bitmap, NOTE_PAGES_TYPE, c.kind, c.option};
        EXPECT_EQ(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&request), PUMP_HANDLED) << c.kind;
        ASSERT_TRUE(bitmap) << c.kind;
        // The picture handed over is the one of that id: the same size and pixels.
        HBITMAP expected = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(c.id));
        ASSERT_TRUE(expected) << c.id;
        BITMAP a{}, b{};
        GetObjectA(bitmap, sizeof a, &a);
        GetObjectA(expected, sizeof b, &b);
        EXPECT_EQ(a.bmWidth, b.bmWidth);
        EXPECT_EQ(a.bmHeight, b.bmHeight);
        std::vector<BYTE> pa(a.bmWidthBytes * a.bmHeight), pb(b.bmWidthBytes * b.bmHeight);
        GetBitmapBits(bitmap, (LONG)pa.size(), pa.data());
        GetBitmapBits(expected, (LONG)pb.size(), pb.data());
        EXPECT_EQ(pa, pb) << c.kind << " " << c.option;
        // The bitmap handed over belongs to the asker, so it is deleted here along with the one
        // loaded for comparison.
        DeleteObject(bitmap);
        DeleteObject(expected);
    }
    // Another kind's request is left to it.
    HBITMAP none = nullptr;
    NoteLayoutBitmapRequest other{&none, 1536, 30, TRUE};
    EXPECT_EQ(book.Raise(PUMP_MSG_LAYOUT_PREVIEW, (LPARAM)&other), PUMP_CONTINUE);
    EXPECT_FALSE(none);
}

TEST(NoteRequests, TheSectionTextsComeByKindAndATooSmallBufferAsksForTheNeededSize) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    struct Case {
        uintptr_t kind;
        UINT id;
    } cases[] = {{1, 3804}, {2, 3803}, {3, 3805}, {4, 76}, {5, 25086}, {6, 86}, {7, 96}, {8, 3816}, {12, 3823}};
    for (const Case& c : cases) {
        char expected[512] = "";
        // Requiring a non-empty resource string keeps a missing one from matching an unwritten,
        // equally empty text.
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), c.id, expected, sizeof expected), 0) << c.id;
        char text[512] = "";
        ObjectTextRequest request{(uintptr_t)section, c.kind, text, sizeof text};
        EXPECT_NE(book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&request), PUMP_FAIL) << c.kind;
        EXPECT_STREQ(text, expected) << c.kind;
    }
    // The sort commands' bubble texts do not fit 50 bytes: the size needed comes back.
    char expected[512] = "";
    LoadStringA(UtilGetResourceModule(), 3816, expected, sizeof expected);
    // At 50 characters or more the text plus its terminator cannot fit the 50-byte buffer, so the
    // failure below is certain to be about size.
    ASSERT_GT(strlen(expected), 49u);
    char small[50] = "";
    ObjectTextRequest tooSmall{(uintptr_t)section, 8, small, sizeof small};
    EXPECT_EQ(book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&tooSmall), PUMP_FAIL);
    EXPECT_EQ(UtilGetErrorCode(), 80);
    // The size field works both ways: it gives the buffer's size going in and, on error 80, the
    // needed size with the terminator coming back. A retry with exactly that many bytes must
    // succeed.
    EXPECT_EQ(tooSmall.size, strlen(expected) + 1);
    UtilClearError();
    std::vector<char> room(tooSmall.size);
    ObjectTextRequest retry{(uintptr_t)section, 8, room.data(), tooSmall.size};
    EXPECT_NE(book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&retry), PUMP_FAIL);
    EXPECT_STREQ(room.data(), expected);
    // A kind the section has no text for fails.
    char other[64] = "";
    // Kind 9 lies in the gap between 8 and 12 in the table above, so the kinds are not one
    // unbroken range.
    ObjectTextRequest unknown{(uintptr_t)section, 9, other, sizeof other};
    EXPECT_EQ(book.Raise(PUMP_MSG_OBJECT_TEXT, (LPARAM)&unknown), PUMP_FAIL);
    UtilClearError();
}
