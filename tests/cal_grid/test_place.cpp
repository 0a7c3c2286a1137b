// Keeping a shown grid up to date as one appointment is added, changed or removed: lanes
// on real appointment objects, one object in each column an appointment covers, the box
// flags, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "framework_window.h"
#include "grid_book.h"
#include "timer_fixture.h"

namespace {

// Usable width of the fixture's grid: 52 to 652.
const LONG kLeft = 52;
const LONG kRight = 652;

// Returns whether the call succeeded, not whether an object was made: an appointment outside the
// shown days or one for a full column also gives true, so tests that care look at itemCount as
// well. The fifth argument, fixed at FALSE here, is the focus request. Without a repaint pointer
// from the caller, a local one stands in, so CalGridAddEntry gets a real address either way.
bool Add(TesGridBook& book, BackRecord entry, BOOL* repaint = nullptr) {
    BOOL ignored = FALSE;
    return CalGridAddEntry(book.Hwnd(), book.Grid(), book.Page(), entry, FALSE, repaint ? repaint : &ignored) != 0;
}

// With this shape, columns 0 to 6 stand for Monday 9 June to Sunday 15 June 2025, which is how the
// expected counts below are to be read.
TesGridShape Week() {
    TesGridShape week;
    week.format = CAL_VIEW_WEEK_GRID;
    week.columns = 7;
    return week;
}

// Copies columnCount entries of itemCount, so comparing with a seven-element vector checks the
// number of columns along with the counts.
std::vector<int> Counts(const TesGridBook& book) {
    return std::vector<int>(book.State()->itemCount, book.State()->itemCount + book.State()->columnCount);
}

// The long 9-11 appointment goes in first and the 9-10 one second, so the column has to be sorted
// and its lanes worked out again after an insertion. 9-10 and 10-12 only touch, so both fit in
// lane 0; 9-11 overlaps both and takes lane 1. Two lanes of 600 pixels are 300 each: lane 0 runs
// from 52 to 352, lane 1 from 353 to 652.
TEST(CalGridPlace, AddedAppointmentsShareTheColumnInLanes) {
    TesGridBook book;
    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 11, 0));
    BackRecord b = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    BackRecord c = book.Appointment(TesAt(2025, 6, 9, 10, 0), TesAt(2025, 6, 9, 12, 0));
    BOOL repaint = FALSE;
    ASSERT_TRUE(Add(book, a, &repaint)) << UtilGetErrorCode();
    EXPECT_TRUE(repaint);
    // This is a reference into the live object, so its edges must be read before the next Add
    // narrows the box.
    const RECT& alone = book.State()->columnItems[0][0]->attributes->rect;
    EXPECT_EQ(alone.left, kLeft);
    EXPECT_EQ(alone.right, kRight) << "alone it takes the whole column";
    ASSERT_TRUE(Add(book, b));
    ASSERT_TRUE(Add(book, c));
    ASSERT_EQ(book.State()->itemCount[0], 3);
    // Fetched after the last Add, because the positions in the array follow the sort order and not
    // the order of adding.
    PumpObject** items = book.State()->columnItems[0];
    // Sorted by top, shorter first: 9-10, 9-11, 10-12.
    const RECT &first = items[0]->attributes->rect, &second = items[1]->attributes->rect,
               &third = items[2]->attributes->rect;
    // Of the three, only the 10-12 appointment starts at 10:00, so this pins down which object is
    // third before its edges are compared.
    EXPECT_EQ(TesGridBook::StartOf(items[2]), "9 10:00");
    EXPECT_EQ(first.left, kLeft);
    EXPECT_EQ(second.left, kLeft + 300 + 1) << "lane 1 of a 600-pixel basis, and the gap";
    EXPECT_EQ(second.right, kRight);
    EXPECT_EQ(third.left, kLeft);
    EXPECT_EQ(first.right, kLeft + 300) << "cut at the second's left";
    EXPECT_EQ(third.right, kLeft + 300);
    EXPECT_EQ(first.top, book.Y(9, 0));
    // The bottom lies one pixel beyond the y of the end time, while the top is exactly the y of
    // the start. A box that ends at 10:00 therefore shares one pixel row with a box that begins
    // then.
    EXPECT_EQ(third.bottom, book.Y(12, 0) + 1);
    // The frame child follows its box.
    for (int i = 0; i < 3; ++i) {
        PumpObject* frame = nullptr;
        // Type 14 marks the frame among the children, which also include the text of type 13.
        // There is no break, so the last match is the one compared.
        for (PumpObject* ch = items[i]->firstChild; ch; ch = ch->next)
            if (ch->attributes->type == 14) frame = ch;
        ASSERT_NE(frame, nullptr);
        // Child and parent rectangles are in the same coordinates, so they can be compared without
        // an offset.
        EXPECT_TRUE(EqualRect(&frame->attributes->rect, &items[i]->attributes->rect)) << i;
    }
    // The handles that Appointment returned belong to the test and are closed after the last look
    // at the objects made from them.
    BackRecClose(a, 0);
    BackRecClose(b, 0);
    BackRecClose(c, 0);
}

// A second object for the same entry would count as an overlap and squeeze the column. The refusal
// must therefore come before any new layout: error 86, the same count, the same two rectangles and
// the same children.
TEST(CalGridPlace, TheSameAppointmentTwiceIsRefusedAndTheColumnStays) {
    TesGridBook book;
    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 11, 0));
    BackRecord b = book.Appointment(TesAt(2025, 6, 9, 10, 0), TesAt(2025, 6, 9, 12, 0));
    ASSERT_TRUE(Add(book, a));
    ASSERT_TRUE(Add(book, b));
    // Copies, not references: the comparison after the refused Add would otherwise hold the live
    // rectangles against themselves.
    RECT before[2] = {book.State()->columnItems[0][0]->attributes->rect, book.State()->columnItems[0][1]->attributes->rect};
    int children = 0;
    for (PumpObject* ch = book.Grid()->firstChild; ch; ch = ch->next) ++children;
    EXPECT_FALSE(Add(book, a));
    EXPECT_EQ(UtilGetErrorCode(), 86);
    EXPECT_EQ(book.State()->itemCount[0], 2);
    EXPECT_TRUE(EqualRect(&before[0], &book.State()->columnItems[0][0]->attributes->rect));
    EXPECT_TRUE(EqualRect(&before[1], &book.State()->columnItems[0][1]->attributes->rect));
    int after = 0;
    // Objects marked as removed can still be linked in the child list, so they are left out of
    // this count.
    for (PumpObject* ch = book.Grid()->firstChild; ch; ch = ch->next) after += !PumpIsObjectRemoved(ch);
    EXPECT_EQ(after, children) << "no object was made";
    BackRecClose(a, 0);
    BackRecClose(b, 0);
}

// An appointment with a start but no usable end is refused before any object is made, in an
// empty column and beside another appointment alike: no object is left holding a record
// whose reference the refusal gave back.
TEST(CalGridPlace, AnAppointmentWithoutAnEndIsRefusedWithoutAnObject) {
    for (bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "empty column" : "beside another");
        TesGridBook book;
        // Zero stands for no neighbour. The other round puts an 8-12 appointment over the 9:00
        // start, so the refusal is also tried where lanes would have to be shared.
        BackRecord other = alone ? 0 : book.Appointment(TesAt(2025, 6, 9, 8, 0), TesAt(2025, 6, 9, 12, 0));
        if (other) {
            ASSERT_TRUE(Add(book, other));
        }
        const int before = book.State()->itemCount[0];
        // Built by hand instead of through book.Appointment so that the end can be left out: field
        // 7 is the start and field 9 the subject, while field 8, the end, is not set. The record
        // is not written either.
        BackRecord open = BackRecCreate(book.Section()->sectionTable);
        ASSERT_GT(open, 0);
        TesDateTime start = TesAt(2025, 6, 9, 9, 0);
        ASSERT_TRUE(BackFieldSet(open, 7, &start, 1));
        ASSERT_TRUE(BackFieldSet(open, 9, "No end", -1));
        EXPECT_FALSE(Add(book, open));
        EXPECT_EQ(UtilGetErrorCode(), 86);
        // Cleared so that the second round cannot pass its check on the 86 left over from the
        // first.
        UtilClearError();
        EXPECT_EQ(book.State()->itemCount[0], before);
        int shown = 0;
        for (PumpObject* ch = book.Grid()->firstChild; ch; ch = ch->next) {
            if (PumpIsObjectRemoved(ch)) continue;
            ++shown;
            // The entry attribute holds the record handle in a pointer-sized word, hence the cast.
            EXPECT_NE(ch->attributes->entry, (uintptr_t)open) << "an object holds the refused appointment";
        }
        // The grid's live children match the column's item count: none in the empty column, one
        // beside the neighbour.
        EXPECT_EQ(shown, before);
        BackRecClose(open, 0);
        if (other) BackRecClose(other, 0);
    }
}

// A new book for each row keeps the counts independent. An appointment that touches no shown day
// is still a success and leaves seven zeros, so the return value alone does not tell the rows
// apart.
TEST(CalGridPlace, AnAddedAppointmentGetsAnObjectInEveryColumnItCovers) {
    // An end at 00:00 does not reach into the day it names: 22:00 to midnight stays in column 0,
    // and one more hour adds column 1. Longer spans are clipped to the week: 5 to 10 June gives
    // columns 0 and 1, while 14 to 18 June gives Saturday and Sunday, columns 5 and 6.
    const struct {
        const char* name;
        TesDateTime start, end;
        std::vector<int> counts;
    } rows[] = {
        {"ending at midnight", TesAt(2025, 6, 9, 22, 0), TesAt(2025, 6, 10, 0, 0), {1, 0, 0, 0, 0, 0, 0}},
        {"an hour past midnight", TesAt(2025, 6, 9, 22, 0), TesAt(2025, 6, 10, 1, 0), {1, 1, 0, 0, 0, 0, 0}},
        {"Monday 09:00 to Thursday 17:00", TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 12, 17, 0), {1, 1, 1, 1, 0, 0, 0}},
        {"begun the week before", TesAt(2025, 6, 5, 9, 0), TesAt(2025, 6, 10, 9, 0), {1, 1, 0, 0, 0, 0, 0}},
        {"into the next week", TesAt(2025, 6, 14, 9, 0), TesAt(2025, 6, 18, 9, 0), {0, 0, 0, 0, 0, 1, 1}},
        {"another week", TesAt(2025, 6, 18, 9, 0), TesAt(2025, 6, 18, 10, 0), {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        TesGridBook book(Week());
        BackRecord entry = book.Appointment(r.start, r.end);
        EXPECT_TRUE(Add(book, entry)) << r.name;
        EXPECT_EQ(Counts(book), r.counts) << r.name;
        BackRecClose(entry, 0);
    }
}

// Slots here are half hours, so ten minutes is shorter than one slot and an hour fills two. The
// short box keeps its text child but hides it, and carries its flags on the frame as well.
TEST(CalGridPlace, AnAppointmentShorterThanASlotShowsNoText) {
    TesGridBook book;
    BackRecord brief = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 9, 10));
    BackRecord hour = book.Appointment(TesAt(2025, 6, 9, 14, 0), TesAt(2025, 6, 9, 15, 0));
    ASSERT_TRUE(Add(book, brief));
    ASSERT_TRUE(Add(book, hour));
    PumpObject* shortItem = book.State()->columnItems[0][0];
    PumpObject* hourItem = book.State()->columnItems[0][1];
    // Both bits must be set on the short item, so the masked value is compared with the whole
    // mask; testing for non-zero would accept either one alone.
    const DWORD both = CAL_ITEM_SHORT | CAL_ITEM_TEXT_TALL;
    EXPECT_EQ(shortItem->attributes->flags & both, both);
    // Only the short flag is ruled out for the hour; whether its text fits is left open.
    EXPECT_EQ(hourItem->attributes->flags & CAL_ITEM_SHORT, 0u);
    for (PumpObject* ch = shortItem->firstChild; ch; ch = ch->next) {
        if (ch->attributes->type == 14) {
            EXPECT_EQ(ch->attributes->flags & both, both) << "the frame has the flags";
        }
        if (ch->attributes->type == 13) {
            EXPECT_TRUE(ch->attributes->flags & PUMP_ATTR_HIDDEN) << "no text shown";
        }
    }
    BackRecClose(brief, 0);
    BackRecClose(hour, 0);
}

// The second appointment runs from 9:30 on Monday to 11:00 on Wednesday, so it has objects in
// columns 0, 1 and 2 and overlaps the first in column 0 alone. One removal has to clear all three
// columns and lay out column 0 again.
TEST(CalGridPlace, RemovingAnAppointmentGivesItsNeighboursTheirWidthBack) {
    TesGridBook book(Week());
    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    BackRecord b = book.Appointment(TesAt(2025, 6, 9, 9, 30), TesAt(2025, 6, 11, 11, 0));
    ASSERT_TRUE(Add(book, a));
    ASSERT_TRUE(Add(book, b));
    EXPECT_EQ(Counts(book), (std::vector<int>{2, 1, 1, 0, 0, 0, 0}));
    int left = 0, right = 0;
    // The full edges of column 0 are taken from the grid's own calculation, as the fixed 52 to 652
    // does not apply to one of seven columns.
    ASSERT_TRUE(CalColumnRange(book.Hwnd(), book.Grid(), book.State(), 0, &left, &right));
    // Index 0 is the 9:00 appointment, sorted ahead of the 9:30 one, and the shared lanes keep it
    // from reaching the right edge.
    EXPECT_LT(book.State()->columnItems[0][0]->attributes->rect.right, right);
    BOOL repaint = FALSE;
    ASSERT_TRUE(CalGridRemoveEntry(book.Hwnd(), book.Grid(), book.Page(), b, FALSE, &repaint));
    EXPECT_TRUE(repaint);
    EXPECT_EQ(Counts(book), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(book.State()->columnItems[0][0]->attributes->rect.right, right) << "whole again";
    EXPECT_EQ(book.State()->columnItems[0][0]->attributes->rect.left, left);
    // An appointment of another week is left alone unless told.
    BackRecord elsewhere = book.Appointment(TesAt(2025, 6, 20, 9, 0), TesAt(2025, 6, 20, 10, 0));
    // Reset because the removal above left it TRUE; otherwise a call that does not touch it would
    // look like a request to repaint.
    repaint = FALSE;
    ASSERT_TRUE(CalGridRemoveEntry(book.Hwnd(), book.Grid(), book.Page(), elsewhere, FALSE, &repaint));
    EXPECT_FALSE(repaint);
    ASSERT_TRUE(CalGridRemoveEntry(book.Hwnd(), book.Grid(), book.Page(), a, TRUE, &repaint));
    // The parentheses matter: they make seven zeros, where braces would make the two elements 7
    // and 0.
    EXPECT_EQ(Counts(book), (std::vector<int>(7, 0)));
    BackRecClose(a, 0);
    BackRecClose(b, 0);
    BackRecClose(elsewhere, 0);
}

// One record goes through four changes: moved within its column, moved to two other columns, moved
// out of the week and brought back. CalGridChangeEntry has to cope with objects that stay, go or
// do not exist yet, and it succeeds in each case.
TEST(CalGridPlace, AChangedAppointmentMovesToItsNewTimeAndDay) {
    TesGridBook book(Week());
    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0), "Old subject");
    ASSERT_TRUE(Add(book, a));
    BOOL repaint = FALSE;
    // Later the same day: the box moves down.
    TesDateTime start = TesAt(2025, 6, 9, 11, 0), end = TesAt(2025, 6, 9, 12, 30);
    // Field 7 is the start and field 8 the end. The grid is handed just the record, so the new
    // times must be in it before CalGridChangeEntry is called.
    ASSERT_TRUE(BackFieldSet(a, 7, &start, 1) && BackFieldSet(a, 8, &end, 1) && BackRecWrite(a, 1));
    ASSERT_TRUE(CalGridChangeEntry(book.Hwnd(), book.Grid(), book.Page(), a, FALSE, &repaint));
    EXPECT_TRUE(repaint);
    ASSERT_EQ(book.State()->itemCount[0], 1);
    EXPECT_EQ(book.State()->columnItems[0][0]->attributes->rect.top, book.Y(11, 0));
    EXPECT_EQ(book.State()->columnItems[0][0]->attributes->rect.bottom, book.Y(12, 30) + 1);
    EXPECT_GT(CalItemTextHeight(book.State()->columnItems[0][0]->attributes), 0) << "measured again";
    // Wednesday into Thursday: the objects go to those columns.
    start = TesAt(2025, 6, 11, 14, 0);
    end = TesAt(2025, 6, 12, 9, 0);
    ASSERT_TRUE(BackFieldSet(a, 7, &start, 1) && BackFieldSet(a, 8, &end, 1) && BackRecWrite(a, 1));
    ASSERT_TRUE(CalGridChangeEntry(book.Hwnd(), book.Grid(), book.Page(), a, FALSE, &repaint));
    // Wednesday 14:00 to Thursday 9:00 is columns 2 and 3, and the zero in column 0 shows that the
    // old object went.
    EXPECT_EQ(Counts(book), (std::vector<int>{0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(book.State()->columnItems[2][0]->attributes->rect.top, book.Y(14, 0));
    // Out of the week: gone.
    start = TesAt(2025, 6, 25, 14, 0);
    end = TesAt(2025, 6, 25, 15, 0);
    ASSERT_TRUE(BackFieldSet(a, 7, &start, 1) && BackFieldSet(a, 8, &end, 1) && BackRecWrite(a, 1));
    ASSERT_TRUE(CalGridChangeEntry(book.Hwnd(), book.Grid(), book.Page(), a, FALSE, &repaint));
    // Leaving the week is not an error: the call returns success with no object left in any
    // column.
    EXPECT_EQ(Counts(book), (std::vector<int>(7, 0)));
    // And back: it is added.
    start = TesAt(2025, 6, 13, 8, 0);
    end = TesAt(2025, 6, 13, 9, 0);
    ASSERT_TRUE(BackFieldSet(a, 7, &start, 1) && BackFieldSet(a, 8, &end, 1) && BackRecWrite(a, 1));
    ASSERT_TRUE(CalGridChangeEntry(book.Hwnd(), book.Grid(), book.Page(), a, FALSE, &repaint));
    // The record has no object at this point, so the change acts as an addition, on Friday 13 June
    // in column 4.
    EXPECT_EQ(Counts(book), (std::vector<int>{0, 0, 0, 0, 1, 0, 0}));
    BackRecClose(a, 0);
}

// Puts the pointer there (client coordinates) and lets the window see the move.
void MoveTo(HWND window, POINT at) {
    // SetCursorPos wants screen coordinates and WM_MOUSEMOVE carries client ones. Both are set so
    // that code asking for the cursor position agrees with the message. SendMessageA returns only
    // after the window has handled the move, so the effects can be checked straight away.
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

// Enlarged the way a user enlarges it: the pointer rests on a cut-off appointment of the
// week until the hover timer fires. Its mouse-move and edit handlers go with it when it is
// removed, from the chains they were added to, and the next mouse move finds nothing freed.
TEST(CalGridPlace, AnEnlargedAppointmentKeepsItsNewBoxAndTakesItsHandlersAlong) {
    TesGridBook book(Week());
    HWND w = book.Hwnd();
    SetWindowPos(w, HWND_TOP, 0, 0, 700, 600, SWP_SHOWWINDOW);
    SetForegroundWindow(w);
    SetActiveWindow(w);
    ASSERT_EQ(GetActiveWindow(), w) << "the hover needs the window active";
    // The enlargement repaints through the view's surfaces and brushes, made as the view makes them.
    ASSERT_TRUE(CalMakeGridSurfaces(w, book.State()));
    // Ties the brushes and surfaces to the scope, so they are freed even when an ASSERT leaves the
    // test early. It is declared after the book and thus destroyed before it, while the view state
    // it points to still exists.
    struct Brushes {
        CalDayViewState* s;
        explicit Brushes(CalDayViewState* state) : s(state) {
            s->keyColourBrush = CreateSolidBrush(0x02D0FFFF);
            for (HBRUSH* b : {&s->dotBrush, &s->hatchBrush, &s->offHoursBrush, &s->edgeBrushA, &s->edgeBrushB})
                *b = CreateHatchBrush(HS_BDIAGONAL, RGB(128, 128, 128));
        }
        ~Brushes() {
            for (HBRUSH* b : {&s->keyColourBrush, &s->dotBrush, &s->hatchBrush, &s->offHoursBrush, &s->edgeBrushA,
                              &s->edgeBrushB}) {
                // The handle is nulled after deletion so that the state, which outlives this
                // object, does not keep a dead brush.
                DeleteObject(*b);
                *b = nullptr;
            }
            CalFreeGridSurfaces(s);
        }
    } brushes(book.State());
    // The window forwards its mouse moves to the object under the pointer, as the book does.
    const uintptr_t forwardWords[PUMP_CALLER_WORDS] = {PUMP_MSG_MOUSE_MOVE, 0, 0, 0, 0};
    // The returned pointer is kept because the handler is taken out again by it at the end.
    PumpHandler* forward = PumpAddEventEvent(w, WM_MOUSEMOVE, PUMP_APPEND, forwardWords, BookForwardMouseMessage, nullptr);
    ASSERT_NE(forward, nullptr);
    // The three chain lengths are baselines, taken after the forwarder was added so that it is
    // counted in. WM_MOUSEMOVE and PUMP_MSG_MOUSE_MOVE have separate chains; counting both shows
    // that the hover handler is removed from the one it was put on.
    const size_t moves = TesChainWords(w, TES_TABLE_MESSAGE, WM_MOUSEMOVE).size();
    const size_t objectMoves = TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_MOUSE_MOVE).size();
    const size_t edits = TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_EDIT_BEGIN).size();

    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0),
                                    "Quarterly planning with the regional sales and support teams");
    // Written out instead of an ASSERT so that the error's text can be printed if there is an
    // error object. FAIL leaves the test, so the item below is not read from an empty column.
    if (!Add(book, a)) {
        char text[256] = "";
        if (UtilGetError()) UtilGetError()->GetErrorMessage(text, sizeof text);
        FAIL() << UtilGetErrorCode() << " " << text;
    }
    PumpObject* item = book.State()->columnItems[0][0];
    ASSERT_TRUE(item->attributes->flags & (CAL_ITEM_TEXT_TALL | CAL_ITEM_TEXT_WIDE)) << "its text is cut off";
    const RECT& box = item->attributes->rect;
    MoveTo(w, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    ASSERT_TRUE(book.State()->hoverTimerOn) << "the move over the appointment armed the wait";
    // Fires the hover timer directly, so the test does not depend on how long the real wait is.
    TesFireTimer(w, CAL_TIMER_HOVER);
    ASSERT_EQ(book.State()->enlargedItem, item);
    ASSERT_NE(book.State()->hoverMoveHandler, nullptr);
    // Enlarging adds one handler to the window's mouse-move chain and one to the edit-begin chain.
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, WM_MOUSEMOVE).size(), moves + 1);
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_EDIT_BEGIN).size(), edits + 1);

    BOOL repaint = FALSE;
    // Nothing in the record has changed, so this call is the control: hoverKeepSize must stay 0.
    // The later end at 11:00 gives a taller box and sets it to 1.
    ASSERT_TRUE(CalGridChangeEntry(w, book.Grid(), book.Page(), a, FALSE, &repaint));
    EXPECT_EQ(book.State()->hoverKeepSize, 0) << "the same box";
    TesDateTime end = TesAt(2025, 6, 9, 11, 0);
    ASSERT_TRUE(BackFieldSet(a, 8, &end, 1) && BackRecWrite(a, 1));
    ASSERT_TRUE(CalGridChangeEntry(w, book.Grid(), book.Page(), a, FALSE, &repaint));
    EXPECT_EQ(book.State()->hoverKeepSize, 1) << "the box changed while enlarged";
    // The same object is still there: a change within the column moves it and does not replace it.
    ASSERT_EQ(book.State()->enlargedItem, item);

    // Removal has to end the enlargement too: the state drops its item and both handler pointers,
    // and the chains return to their baselines.
    ASSERT_TRUE(CalGridRemoveEntry(w, book.Grid(), book.Page(), a, TRUE, &repaint)) << UtilGetErrorCode();
    EXPECT_EQ(book.State()->enlargedItem, nullptr);
    EXPECT_EQ(book.State()->hoverMoveHandler, nullptr);
    EXPECT_EQ(book.State()->hoverEndHandler, nullptr);
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, WM_MOUSEMOVE).size(), moves);
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_MOUSE_MOVE).size(), objectMoves)
        << "the objects' own chain is left as it was";
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_EDIT_BEGIN).size(), edits);
    // The pointer moves on over where the box was, and away.
    MoveTo(w, {(box.left + box.right) / 2, (box.top + box.bottom) / 2 + 1});
    // The point 5, 5 is left of the grid's usable area, which begins at 52.
    MoveTo(w, {5, 5});
    EXPECT_EQ(book.State()->itemCount[0], 0);
    // A result of 1 shows that the test's own forwarder was still in the chain, so the removal
    // took out only the hover's handler.
    EXPECT_EQ(PumpRemoveEventEvent(w, WM_MOUSEMOVE, forward), 1);
    BackRecClose(a, 0);
}

TEST(CalGridPlace, AFullColumnQuietlyRefusesAnAddedAppointment) {
    TesGridBook book;
    // Five-minute appointments ten minutes apart, six an hour from 8:00: number 0 is 8:00 to 8:05
    // and number 61 is 18:10 to 18:15. None overlap, so the column is full by count and not by
    // lanes.
    for (int i = 0; i < 62; ++i) book.Store(TesAt(2025, 6, 9, 8 + i / 6, (i % 6) * 10), TesAt(2025, 6, 9, 8 + i / 6, (i % 6) * 10 + 5));
    ASSERT_TRUE(CalLoadColumn(book.Hwnd(), book.Grid(), book.Grid()->attributes, book.State(), 0));
    ASSERT_EQ(book.State()->itemCount[0], 62);
    // 20:00 to 21:00 is free, so only the limit of 62 can keep this one out.
    BackRecord one = book.Appointment(TesAt(2025, 6, 9, 20, 0), TesAt(2025, 6, 9, 21, 0));
    // Unlike a duplicate or a missing end, a full column is reported as success; the unchanged
    // count is the sign that nothing was added.
    EXPECT_TRUE(Add(book, one));
    EXPECT_EQ(book.State()->itemCount[0], 62);
    BackRecClose(one, 0);
}

TEST(CalGridPlace, RefittingMovesBoxesToTheirTimesAtANewSlotHeight) {
    TesGridBook book;
    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    BackRecord b = book.Appointment(TesAt(2025, 6, 9, 9, 30), TesAt(2025, 6, 9, 11, 0));
    ASSERT_TRUE(Add(book, a));
    ASSERT_TRUE(Add(book, b));
    // A copy, since the refit below changes the live rectangle.
    RECT before = book.State()->columnItems[0][1]->attributes->rect;
    // Changing the height alone moves nothing; CalRefitItems applies it to the boxes.
    book.State()->slotHeight = 40;
    ASSERT_TRUE(CalRefitItems(book.Hwnd(), book.State(), 0, 0, 1));
    const RECT& after = book.State()->columnItems[0][1]->attributes->rect;
    EXPECT_EQ(after.top, book.Y(9, 30));
    // 9:30 is 19 half-hour slots after midnight, so the top is 760; 11:00 is slot 22, which puts
    // the bottom at 881. The plain number also checks that book.Y follows the new height.
    EXPECT_EQ(after.top, 19 * 40);
    EXPECT_EQ(after.bottom, book.Y(11, 0) + 1);
    EXPECT_EQ(after.left, before.left) << "the lanes stay";
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(book.State()->columnItems[0][1]->attributes->flags & CAL_ITEM_NO_REPAINT, 0u) << "quiet only while moved";
    // The content made again answers for its entry as the first one did.
    for (int i = 0; i < 2; ++i) {
        // Refitting makes the content again, so an old text child may still be linked; the search
        // skips those marked as removed.
        PumpObject* text = nullptr;
        for (PumpObject* ch = book.State()->columnItems[0][i]->firstChild; ch; ch = ch->next)
            if (ch->attributes->type == 13 && !PumpIsObjectRemoved(ch)) text = ch;
        ASSERT_NE(text, nullptr);
        bool answers = false;
        // The handler may stand anywhere in the object's list, so the whole list is searched for
        // the message.
        for (PumpObjectEvent* e = text->before; e; e = e->next) answers |= e->message == PUMP_MSG_ENTRY_AT_POINT;
        EXPECT_TRUE(answers) << "appointment " << i;
    }
    BackRecClose(a, 0);
    BackRecClose(b, 0);
}

TEST(CalGridPlace, AFocusRequestFocusesTheNewObject) {
    TesGridBook book;
    BackRecord a = book.Appointment(TesAt(2025, 6, 9, 9, 0), TesAt(2025, 6, 9, 10, 0));
    BackRecord b = book.Appointment(TesAt(2025, 6, 9, 13, 0), TesAt(2025, 6, 9, 14, 0));
    ASSERT_TRUE(Add(book, a));
    BOOL repaint = FALSE;
    // The TRUE is the focus request that the Add helper leaves off.
    ASSERT_TRUE(CalGridAddEntry(book.Hwnd(), book.Grid(), book.Page(), b, TRUE, &repaint));
    // The 13:00 appointment sorts after the 9:00 one, so the new object is at index 1.
    PumpObject* made = book.State()->columnItems[0][1];
    EXPECT_EQ(PumpGetFocusState(book.Hwnd())->focused, made);
    // Both items are checked, as a no-repaint flag left behind on either would keep it from being
    // redrawn.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(book.State()->columnItems[0][i]->attributes->flags & CAL_ITEM_NO_REPAINT, 0u) << i;
    BackRecClose(a, 0);
    BackRecClose(b, 0);
}

// Needs no window: a zeroed CalendarState with two dates and a display mode is enough. In format 5
// the left page runs from 9 June 00:00 to 16 June 00:00 with both ends included, so 00:01 on the
// 16th is out. In format 1 it covers the 9th alone. The 16 June 9:00 row is inside only because it
// asks for the right page.
TEST(CalGridPlace, PageRangesSpanAWeekOrADay) {
    CalendarState calendar = {};
    calendar.leftDate = TesDay(2025, 6, 9);
    calendar.rightDate = TesDay(2025, 6, 16);
    const struct {
        int format;
        BOOL left;
        TesDateTime time;
        bool inside;
    } rows[] = {
        {5, TRUE, TesAt(2025, 6, 9, 0, 0), true},  {5, TRUE, TesAt(2025, 6, 15, 23, 59), true},
        {5, TRUE, TesAt(2025, 6, 16, 0, 0), true},  // midnight after the last day still counts
        {5, TRUE, TesAt(2025, 6, 16, 0, 1), false}, {5, TRUE, TesAt(2025, 6, 8, 23, 0), false},
        {5, FALSE, TesAt(2025, 6, 16, 9, 0), true}, {1, TRUE, TesAt(2025, 6, 10, 9, 0), false},
        {1, TRUE, TesAt(2025, 6, 9, 18, 0), true},
    };
    for (const auto& r : rows) {
        calendar.options.displayMode = (int16_t)r.format;
        EXPECT_EQ(CalPageRangeContains(&calendar, r.left, &r.time) != 0, r.inside)
            << "format " << r.format << " day " << (int)r.time.day << " " << (int)r.time.hour;
    }
}

}  // namespace
