// The running program's notepad page heading: the title line shows the page's link marks when
// the page has links and none when it has not, draws the title in the large bold title font
// every section's page title uses, and a click on the title selects the page; the page number
// in the header bar stands centred in the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "pixels.h"
#include "render/elements.h"
#include "render/stock.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

// Its own namespace: the area's files are built as one unit.
namespace heading {
namespace {

// The high byte 2 is the Win32 palette-relative form of a COLORREF, as PALETTERGB builds it; the
// low three bytes are plain white.
const COLORREF kWhitePage = 0x02FFFFFFu;
const UINT kLinkMarkId = 0x80000181;
const int kTitleFont = 56;
const int kBodyTitleFont = 49;
// Wide letters stretch the gap between the two title fonts, which has to exceed 6 pixels for the
// width check to tell them apart.
const char kTitle[] = "WMWMWMWM";

// Empties the message queue and returns at once when nothing is waiting, so work that arrives
// later needs another call or PumpUntil.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Walks the program's linked list of sections and takes the first one of the pages type whose
// leafWord is zero. Null when there is none, which SetUp turns into a failure.
SectionInstance* FindPages(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == NOTE_PAGES_TYPE && !s->leafWord) return s;
    return nullptr;
}

// Creates and writes one page record and returns it still open, so the caller has to close it. On
// failure it closes the record itself and returns 0. The place counts from 1, while TurnTo counts
// from 0: place 1 is shown by TurnTo(0).
BackRecord WritePage(SectionInstance* pages, const char* title, long place) {
    BackRecord page = BackRecCreate(pages->sectionTable);
    if (page <= 0) return 0;
    // The fields are set through a pointer, so each value needs a variable of its own width to
    // point at.
    const int32_t sequence = (int32_t)place;
    const WORD style = 0, type = 0;
    // The chain stops at the first field that fails, so a half-filled page is never written.
    const bool ok = BackFieldSetText(page, NOTE_F_TITLE, 0, title, -1) &&
                    BackFieldSet(page, NOTE_F_SEQUENCE, &sequence, 1) && BackFieldSet(page, NOTE_F_STYLE, &style, 1) &&
                    BackFieldSet(page, NOTE_F_TYPE, &type, 1) && BackFieldSet(page, NOTE_F_COLOUR, &kWhitePage, 1) &&
                    BackRecWrite(page, 1);
    if (!ok) {
        BackRecClose(page, 0);
        return 0;
    }
    return page;
}

// Sums the three channels, of 765 at most: a grey of 80 each gives 240 and is dark, 84 each gives
// 252 and is not. Pure red, at 255, is not dark either.
bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; }
// Tests the spread between the strongest and weakest channel, so black, white and greys fail at 0.
// A deep blue such as (0, 0, 128) passes both this test and Dark.
bool Coloured(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return high - low > 60;
}

// The box around the pixels inside r that pass the test; empty when none does.
RECT InkBox(const TesCanvas& canvas, const RECT& r, bool (*test)(COLORREF)) {
    // The box starts inside out so that the first hit sets all four edges. With r from (10, 5) to
    // (20, 15), a single hit at (12, 7) gives (12, 7) to (13, 8): right and bottom are exclusive,
    // as in any RECT.
    RECT box = {r.right, r.bottom, r.left, r.top};
    for (LONG y = r.top; y < r.bottom && y < canvas.Height(); ++y)
        for (LONG x = r.left; x < r.right && x < canvas.Width(); ++x) {
            // The loop conditions clip only at the far edges of the canvas; a rectangle that
            // starts at a negative coordinate is clipped here.
            if (x < 0 || y < 0 || !test(canvas.Pixel(x, y))) continue;
            if (x < box.left) box.left = x;
            if (y < box.top) box.top = y;
            if (x + 1 > box.right) box.right = x + 1;
            if (y + 1 > box.bottom) box.bottom = y + 1;
        }
    // Without a hit the box is still inside out. It is set to zeros so that callers can test it
    // with IsRectEmpty and get a width of 0.
    if (box.right <= box.left) SetRectEmpty(&box);
    return box;
}

// Measures the text's extent in a stock font on the window's own device context. This is the
// advance width, so the ink of the same text can be slightly narrower.
int TextWidth(HWND window, int font, const char* text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, font, 0));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    // The previous font goes back in before the device context is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

// Each test gets its own running program with a new book in a temporary directory. Tests write
// page records first, then call TurnTo to show them, and look up the page's objects after that.
class NotepadTitleLine : public testing::Test {
protected:
    void SetUp() override {
        StartProgramWithNewBook(m_dir.File("Titles.TS6"), &m_window, &m_app);
        ASSERT_TRUE(m_window && m_app);
        // A fixed window size gives the pages room and keeps the layout the same from run to run;
        // the window is shown without taking the activation.
        SetWindowPos(m_window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Pump();
        m_pages = FindPages(m_app);
        ASSERT_TRUE(m_pages);
    }
    void TearDown() override {
        // A message box shown during the test counts as a failure, with its text in the report.
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
        // TearDown also runs when SetUp stopped at a failed assertion, so the window may be null
        // here.
        if (m_window) AppShutdown(GetModuleHandleA(nullptr), m_window);
        StartCleanUp();
    }
    // Turns to a page of the Notepad (an even page stands on the right) and answers the right
    // title line.
    PumpObject* TurnTo(int page) {
        // The tests write pages straight into the section's table, so the section gets these two
        // events before the turn.
        PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)m_pages, nullptr, nullptr);
        PumpRaiseEventEvent(m_window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)m_pages, nullptr, nullptr);
        if (!BookTurnTo(m_window, 4104, m_pages, page, page % 2 == 0 ? 1 : 0)) return nullptr;
        // Messages the turn has posted are handled before the objects are looked up.
        Pump();
        PumpObject* area = PumpGetObjectFromID(m_window, NOTE_ID_RIGHT_TITLE_AREA);
        return area ? PumpGetChildObjectFromID(m_window, area, NOTE_ID_TITLE_LINE) : nullptr;
    }

    // Declared first and so destroyed last, after TearDown has shut the program down and the other
    // members are gone.
    TesTempDir m_dir;
    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_pages = nullptr;
};

}  // namespace
}  // namespace heading

namespace {
using heading::NotepadTitleLine;

// The link mark and the title are painted on canvases of their own and judged by their pixels; the
// click goes through the window's message queue instead.
TEST_F(NotepadTitleLine, ALinkedPageShowsItsLinkMarkAndItsTitleInTheTitleFontAndAClickSelectsIt) {
    // Page 1 links to page 2; page 3 has no links.
    BackRecord linked = heading::WritePage(m_pages, heading::kTitle, 1);
    BackRecord target = heading::WritePage(m_pages, "Target", 2);
    BackRecord plain = heading::WritePage(m_pages, heading::kTitle, 3);
    ASSERT_TRUE(linked > 0 && target > 0 && plain > 0) << UtilGetErrorCode();
    // The link is made while both records are still open; they are closed before the program shows
    // the pages.
    ASSERT_TRUE(BackLinkCreate(linked, target, 1, 1)) << UtilGetErrorCode();
    for (BackRecord r : {linked, target, plain}) BackRecClose(r, 0);

    PumpObject* line = TurnTo(0);
    ASSERT_TRUE(line) << UtilGetErrorCode();
    PumpObject* mark = PumpGetChildObjectFromID(m_window, line, heading::kLinkMarkId);
    ASSERT_TRUE(mark) << "the title line carries the page's link mark";
    const RECT markRect = mark->attributes->rect;
    ASSERT_FALSE(IsRectEmpty(&markRect)) << "a page with links makes room for its mark";
    RECT client;
    GetClientRect(m_window, &client);
    {
        // The canvas is as large as the client area, so an object's rectangle in the window
        // applies to it unshifted. Each check uses a fresh canvas, so ink from an earlier one
        // cannot count.
        TesCanvas canvas(client.right, client.bottom);
        EXPECT_TRUE(RenderLinkMarker(m_window, canvas.Dc(), mark, mark->attributes));
        const RECT ink = heading::InkBox(canvas, markRect, heading::Coloured);
        EXPECT_FALSE(IsRectEmpty(&ink)) << "and draws it";
    }

    // The title in the title font, the one every section's page title uses.
    PumpObject* title = PumpGetChildObjectFromID(m_window, line, NOTE_ID_TITLE_TEXT);
    ASSERT_TRUE(title);
    const int large = heading::TextWidth(m_window, heading::kTitleFont, heading::kTitle);
    const int body = heading::TextWidth(m_window, heading::kBodyTitleFont, heading::kTitle);
    // The gap must be wider than the tolerance of 4 used below. If the title font gives 120, the
    // body font gives at most 113, while the ink must measure 117 to 120, so a title drawn in the
    // body font fails.
    ASSERT_GT(large - body, 6) << "the two fonts tell apart by width";
    {
        TesCanvas canvas(client.right, client.bottom);
        ASSERT_TRUE(NotePaintTitle(m_window, canvas.Dc(), title, title->attributes));
        const RECT ink = heading::InkBox(canvas, title->attributes->rect, heading::Dark);
        const int width = ink.right - ink.left;
        EXPECT_GT(width, large - 4) << "drawn " << width << ", title font " << large << ", bold body font " << body;
        EXPECT_LE(width, large);
    }

    // A click on the title selects the page, as a click on any entry does.
    const RECT& r = title->attributes->rect;
    // Mouse messages carry client coordinates, the same ones the object rectangles use, so the
    // middle of the title needs no conversion.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(m_window, WM_LBUTTONUP, 0, at);
    // The posted click is handled only while messages are pumped, so the selected flag is waited
    // for and then checked.
    PumpUntil([&] { return (title->attributes->flags & PUMP_ATTR_SELECTED) != 0; });
    EXPECT_TRUE(title->attributes->flags & PUMP_ATTR_SELECTED) << "the title takes the selection";

    // Page 3 has no links: its title line shows no mark.
    line = TurnTo(2);
    ASSERT_TRUE(line);
    // On the left page the marks stand before the title, which keeps the rest of the line.
    PumpObject* leftArea = PumpGetObjectFromID(m_window, NOTE_ID_LEFT_TITLE_AREA);
    PumpObject* leftLine = leftArea ? PumpGetChildObjectFromID(m_window, leftArea, NOTE_ID_TITLE_LINE) : nullptr;
    ASSERT_TRUE(leftLine);
    PumpObject* leftTitle = PumpGetChildObjectFromID(m_window, leftLine, NOTE_ID_TITLE_TEXT);
    PumpObject* leftMark = PumpGetChildObjectFromID(m_window, leftLine, heading::kLinkMarkId);
    ASSERT_TRUE(leftTitle && leftMark);
    EXPECT_GE(leftTitle->attributes->rect.left, leftMark->attributes->rect.right);
    EXPECT_EQ(leftTitle->attributes->rect.right, leftLine->attributes->rect.right);
    mark = PumpGetChildObjectFromID(m_window, line, heading::kLinkMarkId);
    // Both outcomes are accepted: no mark object at all, or one that paints no coloured pixel. The
    // painter's return value is therefore not checked here.
    if (mark) {
        TesCanvas canvas(client.right, client.bottom);
        RenderLinkMarker(m_window, canvas.Dc(), mark, mark->attributes);
        const RECT ink = heading::InkBox(canvas, mark->attributes->rect, heading::Coloured);
        EXPECT_TRUE(IsRectEmpty(&ink)) << "a page without links shows no mark";
    }
}

// Paints the page number alone and compares the middle of its ink with the middle of its element,
// across and down.
TEST_F(NotepadTitleLine, ThePageNumberStandsCentredInTheHeaderBar) {
    BackRecord page = heading::WritePage(m_pages, "Numbered", 1);
    ASSERT_GT(page, 0) << UtilGetErrorCode();
    BackRecClose(page, 0);
    NotepadState* state = NoteGetState(m_pages);
    ASSERT_TRUE(state);
    // Added to the preferences already set, and before the turn, so that the page is built with
    // its number.
    state->preferences |= NOTE_PREF_GROUP_NUMBERS;
    ASSERT_TRUE(TurnTo(0));
    PumpObject* bar = PumpGetObjectFromID(m_window, NOTE_ID_RIGHT_HEADER_BAR);
    ASSERT_TRUE(bar);
    PumpObject* number = PumpGetChildObjectFromID(m_window, bar, NOTE_ID_PAGE_NUMBER);
    ASSERT_TRUE(number) << "preferences 0x80 give the page a number in the header bar";
    // The number's first child is what gets painted, so its rectangle is the one to measure
    // against.
    PumpObject* element = number->firstChild;
    ASSERT_TRUE(element);
    const RECT r = element->attributes->rect;
    // Centring shows only in a wide element. From 300 to 500 the centre is 400: ink from 396 to
    // 406 passes at 401, while the same ink at the left edge would have its centre at 305 and
    // fail.
    ASSERT_GT(r.right - r.left, 100);
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(NotePaintPageNumber(m_window, canvas.Dc(), element, element->attributes));
    const RECT ink = heading::InkBox(canvas, r, heading::Dark);
    ASSERT_FALSE(IsRectEmpty(&ink)) << "the number is drawn";
    const int inkCentre = (ink.left + ink.right) / 2, barCentre = (r.left + r.right) / 2;
    EXPECT_NEAR(inkCentre, barCentre, 4) << "ink " << ink.left << "-" << ink.right << " in " << r.left << "-"
                                         << r.right;
    const int inkMiddle = (ink.top + ink.bottom) / 2, barMiddle = (r.top + r.bottom) / 2;
    EXPECT_NEAR(inkMiddle, barMiddle, 3);
}

}  // namespace

namespace {
using heading::NotepadTitleLine;

// A page laid out again to another rectangle (as when the page's content changes) takes its
// text along: the text object and its inner layout fill the text area's new rectangle.
TEST_F(NotepadTitleLine, ThePageLaidOutAgainTakesItsTextToTheTextAreasNewRectangle) {
    BackRecord page = heading::WritePage(m_pages, "Laid out", 1);
    ASSERT_GT(page, 0) << UtilGetErrorCode();
    BackRecClose(page, 0);
    ASSERT_TRUE(TurnTo(0));
    PumpObject* body = PumpGetObjectFromID(m_window, NOTE_ID_PAGE_BODY);
    // A missing object anywhere in this chain passes null down, so the one assertion on the
    // innermost object covers all the steps.
    PumpObject* layout = body ? PumpGetChildObjectFromID(m_window, body, NOTE_ID_BODY_LAYOUT) : nullptr;
    PumpObject* area = layout ? PumpGetChildObjectFromID(m_window, layout, NOTE_ID_TEXT_AREA) : nullptr;
    PumpObject* text = area ? PumpGetChildObjectFromID(m_window, area, NOTE_ID_TEXT_OBJECT) : nullptr;
    PumpObject* inner = text ? PumpGetChildObjectFromID(m_window, text, NOTE_ID_INNER_LAYOUT) : nullptr;
    ASSERT_TRUE(inner);
    // A copy, because the area's rectangle changes in place when the layout is measured again.
    const RECT before = area->attributes->rect;
    // The text must fill its area before the change too, otherwise a mismatch afterwards would say
    // nothing about the new layout.
    EXPECT_TRUE(EqualRect(&text->attributes->rect, &before));

    // The layout gets a smaller rectangle: 60 pixels narrower and 80 lower.
    layout->attributes->rect.right -= 60;
    layout->attributes->rect.bottom -= 80;
    PumpMsg measure = {};
    // Changing the rectangle moves nothing by itself; the measure event raised on the layout is
    // what carries the new size down to its children.
    ASSERT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_MEASURE, 0, 0, layout, &measure), PUMP_FAIL)
        << UtilGetErrorCode();
    const RECT after = area->attributes->rect;
    // The width must follow exactly, so a right edge of 800 becomes 740. For the height it is
    // enough that the bottom edge moved up.
    ASSERT_EQ(after.right, before.right - 60) << "the text area took the new width";
    ASSERT_LT(after.bottom, before.bottom);
    const RECT& t = text->attributes->rect;
    EXPECT_TRUE(EqualRect(&t, &after)) << "text object " << t.left << "," << t.top << "-" << t.right << "," << t.bottom
                                       << " area " << after.left << "," << after.top << "-" << after.right << ","
                                       << after.bottom;
    const RECT& i = inner->attributes->rect;
    EXPECT_TRUE(EqualRect(&i, &after)) << "inner layout " << i.left << "," << i.top << "-" << i.right << "," << i.bottom;
    PumpObject* rich = PumpGetChildObjectFromID(m_window, inner, NOTE_ID_RICH_TEXT);
    ASSERT_TRUE(rich);
    EXPECT_LE(rich->attributes->rect.right, after.right) << "the page's text stays inside the page";
    EXPECT_LE(rich->attributes->rect.bottom, after.bottom);
}

}  // namespace

namespace {
using heading::NotepadTitleLine;

// The category line in colour shows the page's category icons; the plain category line its
// names. With both chosen the page shows one of each, not the names twice.
TEST_F(NotepadTitleLine, TheCategoryLineInColourShowsTheCategoryIconsAndThePlainLineTheNames) {
    // A category of the book that has an icon.
    std::string name;
    // Tries the category records from 1 upwards until one has an icon number from 1 to 88, or
    // until a record cannot be opened. In the latter case the name stays empty and the assertion
    // below fails.
    for (long at = 1; name.empty(); ++at) {
        BackRecord category = BackRecOpenAt(m_app->CategoriesTable, 3, at);
        if (category <= 0) break;
        const char* text = BackFieldGetText(category, 3, 0);
        const WORD icon = text ? CatFindByName(m_window, text) : 0;
        // The name is copied into the string before the record it was read from is closed.
        if (icon >= 1 && icon <= 88) name = text;
        BackRecClose(category, 0);
    }
    ASSERT_FALSE(name.empty()) << "the new book has categories with icons";
    BackRecord page = heading::WritePage(m_pages, "Filed", 1);
    ASSERT_GT(page, 0) << UtilGetErrorCode();
    // The list ends with two zero bytes, and size() counts both: a name of 4 letters is stored as
    // 6 bytes. A plain C string length would drop the terminators.
    std::string list = name + '\0' + '\0';
    ASSERT_TRUE(BackFieldSet(page, NOTE_F_CATEGORIES, list.data(), (int)list.size()) && BackRecWrite(page, 1))
        << UtilGetErrorCode();
    BackRecClose(page, 0);
    NotepadState* state = NoteGetState(m_pages);
    ASSERT_TRUE(state);
    // Assigned rather than added, so the page shows just the title and the two category lines,
    // whatever the view was before.
    state->viewFlags = NOTE_VIEW_TITLE | NOTE_VIEW_CATEGORIES | NOTE_VIEW_CATEGORIES_ALT;
    ASSERT_TRUE(TurnTo(0));
    PumpObject* body = PumpGetObjectFromID(m_window, NOTE_ID_PAGE_BODY);
    PumpObject* layout = body ? PumpGetChildObjectFromID(m_window, body, NOTE_ID_BODY_LAYOUT) : nullptr;
    ASSERT_TRUE(layout);
    PumpObject* icons = PumpGetChildObjectFromID(m_window, layout, 0x81000003);
    PumpObject* names = PumpGetChildObjectFromID(m_window, layout, 0x8100000a);
    ASSERT_TRUE(icons) << "the category line in colour";
    ASSERT_TRUE(names) << "the plain category line";
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom);
    ASSERT_TRUE(icons->paint) << "the coloured line has its painter";
    // Both lines are painted on one canvas; InkBox keeps them apart by looking only inside the
    // rectangle it is given.
    icons->paint(m_window, canvas.Dc(), icons, icons->attributes);
    ASSERT_TRUE(names->paint);
    names->paint(m_window, canvas.Dc(), names, names->attributes);
    const RECT iconInk = heading::InkBox(canvas, icons->attributes->rect, heading::Coloured);
    EXPECT_FALSE(IsRectEmpty(&iconInk)) << "the icon is drawn in colour";
    const RECT nameInk = heading::InkBox(canvas, names->attributes->rect, heading::Dark);
    // Half the measured width leaves room for ink narrower than the text's extent. For a name 60
    // pixels wide, the plain line needs more than 30 pixels of dark ink.
    EXPECT_GT(nameInk.right - nameInk.left, heading::TextWidth(m_window, 57, name.c_str()) / 2)
        << "the name is written";
    const RECT iconText = heading::InkBox(canvas, icons->attributes->rect, heading::Dark);
    // An icon may have dark pixels of its own, so some dark ink is allowed, as long as it spans
    // less than the full name would.
    EXPECT_LT(iconText.right - iconText.left, heading::TextWidth(m_window, 57, name.c_str()))
        << "the coloured line does not write the name again";
}

}  // namespace

namespace {
using heading::NotepadTitleLine;

// Objects embedded in a page's text are named after the page: the page's text asked for its
// document name answers the page's title.
TEST_F(NotepadTitleLine, ThePagesTextIsNamedAfterThePageTitle) {
    BackRecord page = heading::WritePage(m_pages, "Named page", 1);
    ASSERT_GT(page, 0) << UtilGetErrorCode();
    BackRecClose(page, 0);
    ASSERT_TRUE(TurnTo(0));
    PumpObject* at = PumpGetObjectFromID(m_window, NOTE_ID_PAGE_BODY);
    // Steps down one level of nesting per id, from the page body to the rich text; once a lookup
    // fails, the null is carried to the assertion.
    for (UINT id : {NOTE_ID_BODY_LAYOUT, NOTE_ID_TEXT_AREA, NOTE_ID_TEXT_OBJECT, NOTE_ID_INNER_LAYOUT, NOTE_ID_RICH_TEXT})
        at = at ? PumpGetChildObjectFromID(m_window, at, id) : nullptr;
    PumpObject* rich = at;
    ASSERT_TRUE(rich);
    char title[256] = "";
    PumpMsg ask = PumpMsg();
    // The event carries the buffer's size and address. The buffer starts empty, so an event that
    // nobody answers fails the comparison instead of reading stray bytes.
    PumpEventCountedRaise(m_window, 5933, sizeof title, (LPARAM)title, rich, &ask);
    EXPECT_STREQ(title, "Named page");
}

}  // namespace
