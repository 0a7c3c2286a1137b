// Covers and divider pages on show: the page scope a cover registers, what each side builds
// and takes down, the header and footer answers, the front cover's note box and what it
// writes back, and the message a divider page shows.
#include <gtest/gtest.h>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "cover_fixture.h"
#include "pixels.h"
#include "section_class.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The pump's return value says how far the handler chain got, while a handler's own answer lands
// in the message's result field. A test that needs that second value passes out; the others get a
// throwaway zeroed message, so the pump has one to fill either way.
int Raise(HWND window, UINT message, LPARAM lParam, PumpMsg* out = nullptr) {
    PumpMsg local = {};
    return PumpRaiseEventEvent(window, message, 0, lParam, nullptr, out ? out : &local);
}

// Fields not set here stay zero, so singlePage starts as FALSE. A test that wants the folded-out
// case sets it on the returned request, and can read back what the handler changed there.
PageBuildRequest Request(SectionInstance* section, PumpObject* body) {
    PageBuildRequest request = {};
    request.section = section;
    request.body = body;
    return request;
}

// A missing value comes back as an empty string, so a caller cannot tell an absent note from an
// empty one. The text is copied into a std::string before returning, so later work on the row
// cannot pull it away.
std::string StoredNote(BackRecord row) {
    const char* text = (const char*)BackFieldGet(row, BOOK_FIELD_DIVIDER_TEXT, nullptr);
    return text ? text : "";
}

TEST(FrontCoverPages, OnShowTheCoverBuildsItsFaceAndNoteBoxAndTakesThemDownWhenReplaced) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0x0800, 0x0800, "A note");
    ASSERT_GT(row, 0);
    // The window keeps this instance's address in its data rather than a copy, as the FrontCover
    // check shows. Declared before the window, the instance is destroyed after it, so the stored
    // pointer stays valid while the window exists.
    SectionInstance cover = CoverInstance(SECTION_TYPE_FRONT_COVER, row, book.File());
    CoverWindow window;
    HWND hwnd = window.Hwnd();
    ASSERT_TRUE(BookRegisterFrontCover(hwnd));
    // The messages follow the order of a real showing: start lets the cover claim its instance and
    // set two pages, then the current page is announced, and page requests come after both. Both
    // answers are asserted because the builds below rely on them.
    ASSERT_NE(Raise(hwnd, PUMP_MSG_SECTIONS_START, (LPARAM)&cover), 0);
    EXPECT_EQ(window.Data()->FrontCover, &cover);
    EXPECT_EQ(cover.pageCount, 2);
    ASSERT_NE(Raise(hwnd, PUMP_MSG_CURRENT_PAGE, (LPARAM)&cover), 0);

    // A stray object in the body goes before the cover builds.
    struct PumpObjectAttributes stray = {};
    stray.id = 77;
    stray.rect = {240, 50, 260, 60};
    PumpObject* rightBody = window.Object(COVER_RIGHT_BODY);
    ASSERT_NE(PumpAppendChildObject(hwnd, rightBody, &stray, nullptr, nullptr), nullptr);
    PageBuildRequest right = Request(&cover, rightBody);
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_RIGHT_PAGE, (LPARAM)&right), PUMP_HANDLED);
    EXPECT_EQ(rightBody->firstChild, nullptr);
    PumpObject* face = window.Face(COVER_RIGHT_PAGE);
    ASSERT_NE(face, nullptr) << "the outside shows its texture";
    // The face object carries the address of its template in kindWord, which is how one paint path
    // can tell a front face from a back one and how the test tells which was chosen.
    EXPECT_EQ(PumpObjectAttributes(face)->kindWord, (uintptr_t)BookFrontCoverFace);
    PumpObject* note = PumpGetChildObjectFromID(hwnd, window.Object(COVER_RIGHT_PAGE), COVER_NOTE);
    ASSERT_NE(note, nullptr);
    struct PumpObjectAttributes* noteAttr = PumpObjectAttributes(note);
    EXPECT_EQ(noteAttr->type, 24u);
    // body 230,40,410,300: the lower half less the margins
    RECT expected = {240, 40 + 130 + 20, 400, 270};
    // Traced from the body: left 230 + 10 and right 410 - 10 give 240 and 400. The body is 260
    // high, so its half is 130 and the top is 40 + 130 + 20 = 190. The bottom is 300 - 30 = 270,
    // leaving a box of 160 by 80.
    EXPECT_TRUE(EqualRect(&noteAttr->rect, &expected));
    // For type 24 the cursor word holds the edit control's window handle. It is kept in a local
    // because the note object is gone by the time the test asks whether the control was destroyed.
    auto edit = (HWND)noteAttr->cursor;
    ASSERT_TRUE(IsWindow(edit)) << "the note's edit control comes with the object";
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "A note");
    EXPECT_EQ(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY, 0) << "a writable cover";

    // The cover has no header strip; the front cover's answer stops the chain.
    PumpMsg query = {};
    // Two answers are checked: the return value, which ends the chain, and -1 in the message's
    // result. The back cover gives the same -1 with a different return value, so neither check
    // replaces the other.
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_RIGHT_HEADER, (LPARAM)&right, &query), PUMP_HANDLED);
    EXPECT_EQ(query.result, -1);

    // The inside (left) builds nothing of its own: no picture, no texture.
    PageBuildRequest left = Request(&cover, window.Object(COVER_LEFT_BODY));
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_LEFT_PAGE, (LPARAM)&left), PUMP_HANDLED);
    EXPECT_EQ(window.Face(COVER_LEFT_PAGE), nullptr);

    // The next right page replaces the cover's: face, note box and edit control go.
    Raise(hwnd, PUMP_MSG_RIGHT_PAGE_END, 0);
    EXPECT_EQ(window.Face(COVER_RIGHT_PAGE), nullptr);
    EXPECT_EQ(PumpGetObjectFromID(hwnd, COVER_NOTE), nullptr);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(StoredNote(row), "A note") << "an unchanged note is not written";

    // Once the sections on show change, the cover no longer builds.
    Raise(hwnd, PUMP_MSG_SECTIONS_LEAVING, 0);
    // The same request that was handled earlier now comes back as 1, so the difference lies in the
    // page scope having ended and not in the request.
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_RIGHT_PAGE, (LPARAM)&right), 1);
    EXPECT_EQ(window.Face(COVER_RIGHT_PAGE), nullptr);
    // Leaving the display and being removed from the book are separate steps. Removal is the one
    // after which FrontCover is checked to be null, which matters here because it pointed at a
    // local of this test.
    Raise(hwnd, PUMP_MSG_SECTION_REMOVED, (LPARAM)&cover);
    EXPECT_EQ(window.Data()->FrontCover, nullptr);
    BackRecClose(row, 0);
}

TEST(CoverPages, AFoldedOutRequestComesBackClearedWithTheBodyEmptyAndNothingBuilt) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_BACK_COVER, 0x0800, 0x0800);
    ASSERT_GT(row, 0);
    SectionInstance cover = CoverInstance(SECTION_TYPE_BACK_COVER, row, book.File());
    CoverWindow window;
    HWND hwnd = window.Hwnd();
    ASSERT_TRUE(BookRegisterBackCover(hwnd));
    ASSERT_NE(Raise(hwnd, PUMP_MSG_SECTIONS_START, (LPARAM)&cover), 0);
    ASSERT_NE(Raise(hwnd, PUMP_MSG_CURRENT_PAGE, (LPARAM)&cover), 0);
    PumpObject* leftBody = window.Object(COVER_LEFT_BODY);
    struct PumpObjectAttributes stray = {};
    stray.id = 78;
    ASSERT_NE(PumpAppendChildObject(hwnd, leftBody, &stray, nullptr, nullptr), nullptr);
    PageBuildRequest left = Request(&cover, leftBody);
    // A set singlePage marks the folded-out request. The handler writes FALSE back into the
    // caller's struct, empties the body and still answers PUMP_HANDLED, so a caller has to look at
    // the request and not just at the return value.
    left.singlePage = TRUE;
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_LEFT_PAGE, (LPARAM)&left), PUMP_HANDLED);
    EXPECT_FALSE(left.singlePage);
    EXPECT_EQ(leftBody->firstChild, nullptr);
    EXPECT_EQ(window.Face(COVER_LEFT_PAGE), nullptr);
    // Unfolded, the back cover's outside is its left page; its header answer lets others run.
    left.singlePage = FALSE;
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_LEFT_PAGE, (LPARAM)&left), PUMP_HANDLED);
    ASSERT_NE(window.Face(COVER_LEFT_PAGE), nullptr);
    // The back cover's face appears on the left page, the mirror of the front cover, whose face
    // appears on the right. Checking kindWord catches a front template used on the correct page.
    EXPECT_EQ(PumpObjectAttributes(window.Face(COVER_LEFT_PAGE))->kindWord, (uintptr_t)BookBackCoverFace);
    PumpMsg query = {};
    // The result is -1 as for the front cover's header, but the return is 1 instead of
    // PUMP_HANDLED, so handlers further along the chain still get the message.
    EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_LEFT_FOOTER, (LPARAM)&left, &query), 1);
    EXPECT_EQ(query.result, -1);
    Raise(hwnd, PUMP_MSG_SECTION_REMOVED, (LPARAM)&cover);
    BackRecClose(row, 0);
}

// Creates the note box's edit control over a row, as object type 24's creation does.
struct NoteBox {
    // The creation handler is called directly, with no pump object, so its return value can be
    // seen. The row travels in attr.entry and the edit control's handle comes back in attr.cursor.
    // The attributes are a member because closing needs the same struct that creation filled.
    NoteBox(HWND window, BackRecord row) : window(window) {
        attr.type = 24;
        attr.id = COVER_NOTE;
        attr.entry = (uintptr_t)row;
        attr.rect = {20, 20, 220, 120};
        PumpMsg msg = {};
        msg.window = window;
        created = BookCoverNoteCreated(&msg, nullptr, &attr);
    }
    HWND Edit() const { return (HWND)attr.cursor; }
    // The destructor does not do this: a test closes the box itself so it can check the answer.
    // PUMP_CONTINUE means the close went through, PUMP_FAIL that the note could not be stored.
    int Close() {
        PumpMsg msg = {};
        msg.window = window;
        return BookCoverNoteDestroyed(&msg, nullptr, &attr);
    }
    HWND window;
    struct PumpObjectAttributes attr = {};
    int created = 0;
};

// Setting the text of an edit control clears its modified flag, so the flag is raised afterwards
// to imitate typing. In the other order the box would look unchanged and closing it would have
// nothing to write.
void Type(HWND edit, const char* text) {
    SetWindowTextA(edit, text);
    SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
}

TEST(CoverNote, ATypedNoteIsStoredWhenTheBoxCloses) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0, 0, "old");
    ASSERT_GT(row, 0);
    CoverWindow window;
    NoteBox box(window.Hwnd(), row);
    ASSERT_EQ(box.created, PUMP_CONTINUE);
    Type(box.Edit(), "new note");
    // The handle is copied before closing, so the IsWindow check does not depend on what the
    // destroy handler leaves in the attributes.
    HWND edit = box.Edit();
    EXPECT_EQ(box.Close(), PUMP_CONTINUE);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(StoredNote(row), "new note");
    EXPECT_FALSE(BackRecIsLocked(row)) << "the lock is given back";
    BackRecClose(row, 0);
}

TEST(CoverNote, ANoteTheStoreWillNotLockIsReportedAndTheStoredTextStays) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_FRONT_COVER, 0, 0, "old");
    ASSERT_GT(row, 0);
    // Another handle of the same row holds the lock.
    BackRecord other = book.FirstRow();
    ASSERT_GT(other, 0);
    // The lock belongs to a handle, not to the process, so holding it through this second handle
    // makes the box's own attempt through row fail when it closes.
    ASSERT_EQ(BackRecLock(other), 1);
    CoverWindow window;
    NoteBox box(window.Hwnd(), row);
    ASSERT_EQ(box.created, PUMP_CONTINUE);
    Type(box.Edit(), "lost");
    HWND edit = box.Edit();
    EXPECT_EQ(box.Close(), PUMP_FAIL);
    EXPECT_TRUE(UtilIsErrorPending()) << "the failure is reported";
    // The pending error outlives this call. Clearing it keeps the rest of this test, and tests run
    // after it, from seeing a failure that was expected here.
    UtilClearError();
    EXPECT_FALSE(IsWindow(edit)) << "the edit control goes all the same";
    BackRecUnlock(other);
    BackRecClose(other, 0);
    // The row is read through a new handle after the lock is released, so the value checked is
    // what the store holds and not something the box may have left in its own handle.
    BackRecord reread = book.FirstRow();
    ASSERT_GT(reread, 0);
    EXPECT_EQ(StoredNote(reread), "old");
    BackRecClose(reread, 0);
    BackRecClose(row, 0);
}

TEST(CoverNote, AReadOnlyBookGetsAReadOnlyNoteThatNeverWrites) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    // The row is written and its handle closed before the book is reopened, since a handle from
    // the writable opening is no use to the read-only one. The test fetches the row again
    // afterwards.
    BackRecClose(book.AddRow(SECTION_TYPE_FRONT_COVER, 0, 0, "kept"), 0);
    ASSERT_TRUE(book.ReopenReadOnly());
    BackRecord row = book.FirstRow();
    ASSERT_GT(row, 0);
    // This guards the precondition: with access of 3 or more the note would be writable and the
    // checks below would be testing the wrong case.
    ASSERT_LT(BackRecGetAccess(row), 3);
    CoverWindow window;
    NoteBox box(window.Hwnd(), row);
    ASSERT_EQ(box.created, PUMP_CONTINUE);
    EXPECT_NE(GetWindowLongA(box.Edit(), GWL_STYLE) & ES_READONLY, 0);
    // ES_READONLY stops the user's keys but not SetWindowText, so the control really does hold
    // changed text with its modified flag set. Closing must still leave the row alone, which shows
    // the decision does not rest on the flag by itself.
    Type(box.Edit(), "changed anyway");
    EXPECT_EQ(box.Close(), PUMP_CONTINUE);
    EXPECT_FALSE(BackRecIsLocked(row)) << "a read-only note never even locks";
    EXPECT_EQ(StoredNote(row), "kept");
    BackRecClose(row, 0);
}

TEST(CoverNote, TheFrameHasTheFourCornerPiecesInTheirCorners) {
    TesBookWindow book;
    struct PumpObjectAttributes attr = {};
    // The frame is 100 by 60 and starts at 10,10 on a 120 by 80 canvas. These numbers return in
    // the corner arithmetic below: change one and the other has to follow.
    attr.rect = {10, 10, 110, 70};
    TesCanvas canvas(120, 80, RGB(255, 255, 255));
    ASSERT_TRUE(BookPaintCoverNoteFrame(book.Hwnd(), canvas.Dc(), nullptr, &attr));
    // Each corner piece's own mark sits one pixel inside its lower right corner.
    for (UINT i = 0; i < 4; ++i) {
        HBITMAP piece = UtilLoadBitmap(UtilGetResourceModule(), 1900 + i, 0);
        ASSERT_NE(piece, nullptr);
        BITMAP info = {};
        GetObjectA(piece, sizeof info, &info);
        // The piece is drawn onto a canvas of its own so that expected and painted pixels are read
        // the same way.
        TesCanvas source(info.bmWidth, info.bmHeight);
        HDC dc = CreateCompatibleDC(source.Dc());
        HGDIOBJ old = SelectObject(dc, piece);
        BitBlt(source.Dc(), 0, 0, info.bmWidth, info.bmHeight, dc, 0, 0, SRCCOPY);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // object goes back first, then the context is deleted, then the piece.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(piece);
        // Bit 0 of i picks the column and bit 1 the row: 0 is top left, 1 top right, 2 bottom
        // left, 3 bottom right. A piece 8 wide at i = 1 would start at 10 + (100 - 8) = 102 and
        // end at the frame's right edge, 110.
        int x = 10 + (int)(i % 2) * (100 - info.bmWidth);
        int y = 10 + (int)(i / 2) * (60 - info.bmHeight);
        int mx = info.bmWidth - 2, my = info.bmHeight - 2;
        EXPECT_EQ(canvas.Pixel(x + mx, y + my), source.Pixel(mx, my)) << "corner " << i;
    }
}

TEST(DividerPages, EachReasonShowsItsOwnMessage) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord plain = book.AddRow(SECTION_TYPE_DIVIDER_PAGE, 0, 0);
    BackRecord flagged = book.AddRow(SECTION_TYPE_DIVIDER_PAGE, 0, 0);
    ASSERT_GT(plain, 0);
    ASSERT_GT(flagged, 0);
    DWORD flags = 8;
    // Field 12 is the one difference between the two rows, so a different message for this row can
    // come from nothing but the flag.
    ASSERT_TRUE(BackFieldSet(flagged, 12, &flags, 1));
    // The last case is the fallback: an open file, no flag and an available section. Each of the
    // others departs from it in exactly one input, so each message is tied to one cause. What
    // happens when two causes meet is not covered.
    const struct {
        const char* what;
        BackRecord row;
        BackFile file;
        int unavailable;
        UINT text;
    } cases[] = {
        {"removed by another user", plain, book.File(), 1, 8023},
        {"its table failed to open", plain, 0, 0, 8020},
        {"no data, flag 8", flagged, book.File(), 0, 8021},
        {"its table is missing", plain, book.File(), 0, 8022},
    };
    TesBookWindow window;
    for (const auto& c : cases) {
        SectionInstance divider = CoverInstance(SECTION_TYPE_DIVIDER_PAGE, c.row, c.file);
        divider.unavailable = c.unavailable;
        struct PumpObjectAttributes body = {};
        body.rect = {5, 5, 195, 95};
        // The painter finds its section through keyData. The instance is a local of this loop pass
        // and has to live until the paint call returns.
        body.keyData = (uintptr_t)&divider;
        TesCanvas shown(200, 100), expected(200, 100);
        ASSERT_TRUE(BookPaintDividerText(window.Hwnd(), shown.Dc(), nullptr, &body)) << c.what;
        char* text = AppLoadString(UtilGetResourceModule(), c.text);
        ASSERT_NE(text, nullptr) << c.what;
        RECT r = body.rect;
        // The expected picture is drawn with the same rectangle and flags on a second canvas and
        // compared pixel by pixel, so a change of font, wrapping or prefix handling in the painter
        // must be repeated here.
        DrawTextA(expected.Dc(), text, -1, &r, DT_NOPREFIX | DT_WORDBREAK);
        LocalFree(text);
        EXPECT_EQ(shown.CountDifferences(expected), 0) << c.what;
        TesCanvas blank(200, 100);
        // Two empty canvases would also match each other, so this check makes sure that some text
        // was really drawn.
        EXPECT_GT(shown.CountDifferences(blank), 0) << c.what;
    }
    BackRecClose(plain, 0);
    BackRecClose(flagged, 0);
}

TEST(DividerPages, TheKindIsUnlistedAndClaimsDividerAndUnavailableInstancesOnly) {
    CoverBook book;
    ASSERT_TRUE(book.Ok());
    BackRecord row = book.AddRow(SECTION_TYPE_DIVIDER_PAGE, 0, 0);
    ASSERT_GT(row, 0);
    CoverWindow window;
    HWND hwnd = window.Hwnd();
    ASSERT_TRUE(BookRegisterDividerPages(hwnd));
    SectionClass* kind = window.Data()->SectionClasses;
    while (kind && kind->type != SECTION_TYPE_DIVIDER_PAGE) kind = kind->next;
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->unlisted);
    EXPECT_EQ(kind->nameStringId, 121u);
    // An ordinary type 256 section is claimed only when it is unavailable, and the divider type
    // even when it is not. The leaf row shows that being unavailable is not enough: a leaf stays
    // unclaimed although its flag is set.
    const struct {
        DWORD type;
        BOOL leaf;
        int unavailable;
        bool claimed;
    } cases[] = {
        {SECTION_TYPE_DIVIDER_PAGE, FALSE, 0, true},
        {256, FALSE, 1, true},
        {256, FALSE, 0, false},
        {SECTION_TYPE_DIVIDER_LEAF, TRUE, 1, false},
    };
    for (const auto& c : cases) {
        // A section stands behind its divider leaf, which keeps the section's data.
        SectionLeafData leafData = {};
        SectionInstance leaf = CoverInstance(SECTION_TYPE_DIVIDER_LEAF, row, book.File());
        leaf.leafWord = TRUE;
        leaf.ownerData = &leafData;
        SectionInstance instance = CoverInstance(c.type, row, book.File());
        instance.prev = &leaf;
        leaf.next = &instance;
        // The count starts at a value no claim would give, so finding 2 afterwards proves that
        // this kind took the instance.
        instance.pageCount = -1;
        instance.leafWord = c.leaf;
        instance.unavailable = c.unavailable;
        int answer = 0;
        // Starting an instance nobody claims may end in an exception. It leaves answer at 0, which
        // counts as unclaimed, and its error is cleared so the next case starts without one.
        try {
            answer = Raise(hwnd, PUMP_MSG_SECTIONS_START, (LPARAM)&instance);
        } catch (CTesException*) {
            UtilClearError();
        }
        EXPECT_EQ(instance.pageCount == 2, c.claimed) << std::hex << c.type;
        if (c.claimed) {
            EXPECT_EQ(answer, PUMP_HANDLED) << std::hex << c.type;
            // The divider's right page shows its message on the page body.
            Raise(hwnd, PUMP_MSG_CURRENT_PAGE, (LPARAM)&instance);
            PageBuildRequest right = Request(&instance, window.Object(COVER_RIGHT_BODY));
            EXPECT_EQ(Raise(hwnd, PUMP_MSG_BUILD_RIGHT_PAGE, (LPARAM)&right), PUMP_HANDLED);
            PumpObject* body = window.Object(COVER_RIGHT_BODY);
            // The message is not a new child: the painter and the instance pointer are put on the
            // existing page body. That is why ending the page has to reset paint, or the body
            // would go on drawing a section that is no longer shown.
            EXPECT_EQ(body->paint, BookPaintDividerText);
            EXPECT_EQ(PumpObjectAttributes(body)->keyData, (uintptr_t)&instance);
            Raise(hwnd, PUMP_MSG_RIGHT_PAGE_END, 0);
            EXPECT_EQ(body->paint, nullptr) << "taken down with the page";
            // The instance and its leaf die at the end of this pass, so the window is made to let
            // go of them now and not after the loop.
            Raise(hwnd, PUMP_MSG_SECTIONS_LEAVING, 0);
            Raise(hwnd, PUMP_MSG_SECTION_REMOVED, (LPARAM)&instance);
        } else {
            EXPECT_NE(answer, PUMP_HANDLED) << std::hex << c.type;
        }
    }
    BackRecClose(row, 0);
}

} // namespace
