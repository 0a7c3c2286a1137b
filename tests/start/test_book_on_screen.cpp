// The book on screen in the program as it starts: a new book pages with Page Down from
// the front cover through every section's divider to the back cover and back with Page Up,
// sections that build no pages yet are passed over, and the window's own paint shows the
// desk, the six rings and each section's tab colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_internal.h"
#include "book/edge_tabs.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "pixels.h"
#include "pump.h"
#include "render/render.h"
#include "render/stock.h"
#include "start_fixture.h"
#include "startup.h"
#include "tsutil.h"
#include "util_dib.h"

namespace {

// What the two sides show; an empty side's page number does not count.
struct Spread {
    SectionInstance* left;
    int leftPage;
    SectionInstance* right;
    int rightPage;
    bool operator==(const Spread& o) const {
        return left == o.left && right == o.right && (!left || leftPage == o.leftPage) &&
               (!right || rightPage == o.rightPage);
    }
};

std::string Describe(const AppData* app, SectionInstance* instance) {
    if (!instance) return "none";
    if (instance == app->FrontCover) return "front cover";
    if (instance == app->BackCover) return "back cover";
    int at = 0;
    for (SectionInstance* s = app->SectionInstances; s && s != instance; s = s->next) ++at;
    const char* name = (const char*)BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    return std::string(instance->leafWord ? "divider " : "pages ") + (name ? name : "?") + " #" + std::to_string(at);
}

std::string Describe(const AppData* app, const Spread& s) {
    return "(" + Describe(app, s.left) + " p" + std::to_string(s.leftPage) + " | " + Describe(app, s.right) + " p" +
           std::to_string(s.rightPage) + ")";
}

Spread Shown(const AppData* app) { return { app->LeftSection, app->LeftPage, app->RightSection, app->RightPage }; }

std::vector<SectionInstance*> Leaves(const AppData* app) {
    std::vector<SectionInstance*> leaves;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->leafWord) leaves.push_back(s);
    return leaves;
}

COLORREF SectionColour(SectionInstance* leaf) {
    const void* value = BackFieldGet(leaf->sectionRecord, SECTIONS_FIELD_PAGE_COLOUR, nullptr);
    return value ? *(const COLORREF*)value & 0x00FFFFFF : CLR_INVALID;
}

bool Hidden(PumpObject* object) {
    return !object || (PumpObjectAttributes(object)->flags & PUMP_ATTR_HIDDEN) != 0;
}

std::vector<COLORREF> BitmapPixels(HBITMAP bitmap, int* width, int* height) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    *width = info.bmWidth;
    *height = info.bmHeight;
    std::vector<DWORD> bits((size_t)(info.bmWidth * info.bmHeight));
    BITMAPINFO bi = UtilTopDownDib32(info.bmWidth, info.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, (UINT)info.bmHeight, bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    std::vector<COLORREF> pixels;
    for (DWORD v : bits) pixels.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    return pixels;
}

// Places on the canvas where every pixel of the picture that is neither the key colour nor
// light grey (which a dark page recolours) stands as in the picture.
std::vector<POINT> FindPicture(const TesCanvas& canvas, const std::vector<COLORREF>& picture, int w, int h) {
    const COLORREF key = RGB(0, 128, 128), grey = RGB(192, 192, 192);
    std::vector<POINT> fixed;
    std::vector<COLORREF> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = picture[(size_t)(y * w + x)];
            if (c == key || c == grey) continue;
            fixed.push_back({ x, y });
            colours.push_back(c);
        }
    std::vector<POINT> found;
    if (fixed.empty()) return found;
    for (int y = 0; y + h <= canvas.Height(); ++y)
        for (int x = 0; x + w <= canvas.Width(); ++x) {
            size_t i = 0;
            while (i < fixed.size() && canvas.Pixel(x + fixed[i].x, y + fixed[i].y) == colours[i]) ++i;
            if (i == fixed.size()) found.push_back({ x, y });
        }
    return found;
}

// Each section's tab wears its colour where it stands: the edge pattern's white, most of the
// tab, takes the section's colour, unless a later tab covers it.
void ExpectEachTabWearsItsColour(AppData* app, const TesCanvas& canvas, const RECT& client) {
    std::vector<SectionInstance*> leaves = Leaves(app);
    ASSERT_FALSE(leaves.empty());
    for (SectionInstance* leaf : leaves) {
        auto* state = (SectionLeafData*)leaf->ownerData;
        ASSERT_TRUE(state);
        PumpObject* tab = Hidden(state->rightTab) ? state->leftTab : state->rightTab;
        ASSERT_FALSE(Hidden(tab)) << Describe(app, leaf);
        COLORREF colour = SectionColour(leaf);
        RECT r = PumpObjectAttributes(tab)->rect;
        IntersectRect(&r, &r, &client);
        const int area = (r.right - r.left) * (r.bottom - r.top);
        EXPECT_GT(canvas.CountColour(colour, r), area / 4)
            << Describe(app, leaf) << " colour " << std::hex << colour << " in its tab";
    }
}

class BookOnScreen : public testing::Test {
protected:
    void SetUp() override {
        SaveLargeStartPlacement();
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
        m_app = AppGetData(m_window);
        ASSERT_TRUE(m_app);
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }))
            << "the start-up leaves a new book in the window";
        PumpPendingMessages();
        // A new book opens on today's page; these tests start from the closed book (25094,
        // the turn to the front cover).
        ASSERT_TRUE(BookTurnTo(m_window, 25094, nullptr, 0, 1));
        PumpPendingMessages();
    }
    void TearDown() override {
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    }
    // A key as the user presses it on the book window.
    void Press(UINT key) {
        PostMessageA(m_window, WM_KEYDOWN, key, 1);
        PostMessageA(m_window, WM_KEYUP, key, 0xC0000001u);
        PumpPendingMessages();
    }
    // The window's own paint of everything on it, into a memory canvas of its client size.
    void PaintInto(TesCanvas& canvas) {
        ASSERT_NE(PumpPaintWindow(m_window, canvas.Dc(), nullptr, nullptr), 0) << "the window paints";
        // The icon bar's docked bars are windows of their own over the window's edge.
        for (HWND bar = FindWindowExA(m_window, nullptr, "TesGlyphTileBar", nullptr); bar;
             bar = FindWindowExA(m_window, bar, "TesGlyphTileBar", nullptr)) {
            if (!IsWindowVisible(bar)) continue;
            RECT r;
            GetWindowRect(bar, &r);
            MapWindowPoints(nullptr, m_window, (POINT*)&r, 2);
            POINT old;
            SetViewportOrgEx(canvas.Dc(), r.left, r.top, &old);
            SendMessageA(bar, WM_PRINTCLIENT, (WPARAM)canvas.Dc(), PRF_CLIENT);
            SetViewportOrgEx(canvas.Dc(), old.x, old.y, nullptr);
        }
    }

    TesScriptedMessageBoxes m_boxes;
    // Asks each divider's section for its page count, as the first turn onto it would, so
    // that the sections with pages of their own are known before the walk.
    void CountPages(const std::vector<SectionInstance*>& leaves) {
        for (SectionInstance* leaf : leaves)
            for (SectionInstance* s = leaf->next; s && !s->leafWord && s != m_app->BackCover; s = s->next)
                if (Walked(s)) BookGetPageCount(m_window, s, 0);
    }
    // Whether Page Down stops at the section (a Calendar's year view is reached only by its command).
    bool Walked(SectionInstance* s) const {
        bool skip = true;
        return BookSpreadSkips(m_window, s, 0, false, &skip) && !skip;
    }
    // The sections behind a divider that Page Down walks through (a Notepad has its contents
    // before its pages): the first and the last, or none.
    SectionInstance* FirstPaged(const AppData* app, SectionInstance* leaf) const {
        for (SectionInstance* s = leaf->next; s && !s->leafWord && s != app->BackCover; s = s->next)
            if (s->pageCount > 0 && Walked(s)) return s;
        return nullptr;
    }
    SectionInstance* LastPaged(const AppData* app, SectionInstance* leaf) const {
        SectionInstance* last = nullptr;
        for (SectionInstance* s = leaf->next; s && !s->leafWord && s != app->BackCover; s = s->next)
            if (s->pageCount > 0 && Walked(s)) last = s;
        return last;
    }
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

} // namespace

TEST_F(BookOnScreen, PageDownTurnsFromTheFrontCoverThroughEveryDividerToTheBackCoverAndPageUpBack) {
    AppData* app = m_app;
    std::vector<SectionInstance*> leaves = Leaves(app);
    ASSERT_GE(leaves.size(), 2u) << "a new book has the standard kinds' default sections";
    CountPages(leaves);
    // front cover, (inside | divider 1), (divider 1 back | divider 2), ..., (last divider back
    // | back cover inside), back cover. A section with pages of its own (the Calendar) opens
    // at its first page after its divider; the walk jumps over its pages to its last one,
    // which faces the next divider.
    struct Step {
        Spread spread;
        bool jump;  // reached by a turn to the spread's page rather than by Page Down / Page Up
    };
    std::vector<Step> expected = { { { nullptr, 0, app->FrontCover, 0 }, false } };
    SectionInstance* before = app->FrontCover;
    int beforePage = 1;
    bool jumped = false;
    for (SectionInstance* leaf : leaves) {
        expected.push_back({ { before, beforePage, leaf, 0 }, jumped });
        jumped = false;
        before = leaf;
        beforePage = 1;
        if (SectionInstance* pages = FirstPaged(app, leaf)) {
            expected.push_back({ { leaf, 1, pages, 0 }, false });
            SectionInstance* last = LastPaged(app, leaf);
            before = last;
            beforePage = last->pageCount - 1;
            jumped = true;
        }
    }
    expected.push_back({ { before, beforePage, app->BackCover, 0 }, jumped });
    expected.push_back({ { app->BackCover, 1, nullptr, 0 }, false });

    // A jump turns to the left page of a spread, or to its right page when it has no left.
    auto jump = [&](const Spread& to) {
        if (to.left && to.left->pageCount > 0 && !to.left->leafWord)
            ASSERT_TRUE(BookTurnTo(m_window, 0x1008, to.left, to.leftPage, 0));
        else
            ASSERT_TRUE(BookTurnTo(m_window, 0x1008, to.right, to.rightPage, 1));
        PumpPendingMessages();
    };
    EXPECT_EQ(Shown(app), expected.front().spread) << "closed on its front cover: " << Describe(app, Shown(app));
    for (size_t i = 1; i < expected.size(); ++i) {
        if (expected[i].jump) jump(expected[i].spread);
        else Press(VK_NEXT);
        ASSERT_EQ(Shown(app), expected[i].spread) << "Page Down " << i << ": shows " << Describe(app, Shown(app))
                                                  << ", expected " << Describe(app, expected[i].spread);
    }
    Press(VK_NEXT);
    EXPECT_EQ(Shown(app), expected.back().spread) << "Page Down on the closed back cover stays";
    for (size_t i = expected.size() - 1; i-- > 0;) {
        if (expected[i + 1].jump) jump(expected[i].spread);
        else Press(VK_PRIOR);
        ASSERT_EQ(Shown(app), expected[i].spread) << "Page Up to step " << i << ": shows " << Describe(app, Shown(app))
                                                  << ", expected " << Describe(app, expected[i].spread);
    }
    Press(VK_PRIOR);
    EXPECT_EQ(Shown(app), expected.front().spread) << "Page Up on the closed front cover stays";
}

TEST_F(BookOnScreen, ASectionThatBuildsNoPagesKeepsTheHintZeroAndIsPassedOverWhileItsDividerAndTabShow) {
    AppData* app = m_app;
    std::vector<SectionInstance*> leaves = Leaves(app);
    ASSERT_FALSE(leaves.empty());
    CountPages(leaves);
    leaves.push_back(app->BackCover);
    SectionInstance* from = app->FrontCover;
    for (SectionInstance* leaf : leaves) {
        if (from != app->FrontCover) {
            ASSERT_TRUE(from->next && from->next != leaf) << Describe(app, from) << " stands before pages of its own";
        }
        // A section with pages of its own (the Calendar) is crossed from its last page.
        SectionInstance* paged = from != app->FrontCover ? LastPaged(app, from) : nullptr;
        if (paged) {
            ASSERT_TRUE(BookTurnTo(m_window, 0x1008, paged, paged->pageCount - 1, 0));
            PumpPendingMessages();
        } else {
            Press(VK_NEXT);
        }
        ASSERT_EQ(app->RightSection, leaf) << "the next divider shows: " << Describe(app, Shown(app));
        EXPECT_EQ(app->RightPage, 0);
        if (from != app->FrontCover) {
            EXPECT_EQ(app->LeftSection, paged ? paged : from) << "facing the page before: " << Describe(app, Shown(app));
            EXPECT_EQ(app->LeftPage, paged ? paged->pageCount - 1 : 1);
        }
        // The walk forward asked the section's page instances for their count with the
        // hint 0; the kinds that do not count their pages yet keep the hint as the count.
        for (SectionInstance* pages = from->next; from != app->FrontCover && pages != leaf; pages = pages->next) {
            EXPECT_FALSE(pages->leafWord);
            if (!paged) {
                EXPECT_EQ(pages->pageCount, 0) << Describe(app, pages);
            }
        }
        if (leaf == app->BackCover) break;
        auto* state = (SectionLeafData*)leaf->ownerData;
        ASSERT_TRUE(state) << Describe(app, leaf);
        ASSERT_TRUE(state->leftTab && state->rightTab) << "the leaf has its tabs on both edges";
        EXPECT_FALSE(Hidden(state->rightTab)) << "the tab of the section on show stands on the right edge";
        EXPECT_TRUE(Hidden(state->leftTab));
        RECT r = PumpObjectAttributes(state->rightTab)->rect;
        EXPECT_GT(r.bottom - r.top, 0) << Describe(app, leaf);
        EXPECT_GT(r.right - r.left, 0) << Describe(app, leaf);
        from = leaf;
    }
}

TEST_F(BookOnScreen, TheWindowPaintsTheDeskTheSixRingsAndEachSectionsTabColour) {
    AppData* app = m_app;
    Press(VK_NEXT);
    ASSERT_EQ(app->LeftSection, app->FrontCover) << "open on the front cover's inside";
    RECT client;
    GetClientRect(m_window, &client);
    ASSERT_GT(client.right, 200);
    ASSERT_GT(client.bottom, 200);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    PaintInto(canvas);
    EXPECT_EQ(canvas.CountColour(RGB(1, 2, 3), client), 0) << "every pixel of the client area is painted";

    // The desk: the book area's corners are the quarters of stock bitmap 88.
    PumpObject* area = PumpGetObjectFromID(m_window, 0x80000200u);
    ASSERT_TRUE(area);
    RECT desk = PumpObjectAttributes(area)->rect;
    int cw = 0, ch = 0;
    std::vector<COLORREF> corners = BitmapPixels((HBITMAP)BookGetStockObject(m_window, 88, 0), &cw, &ch);
    ASSERT_GT(cw, 1);
    // (the face inside them is grown by a pixel over their inner edges)
    for (int y = 0; y < ch / 2 - 1; ++y)
        for (int x = 0; x < cw / 2 - 1; ++x)
            ASSERT_EQ(canvas.Pixel(desk.left + x, desk.top + y), corners[(size_t)(y * cw + x)])
                << "desk corner at " << x << "," << y;

    // The first divider's page faces the cover's inside, in its section's colour.
    ASSERT_TRUE(app->RightPageObject);
    EXPECT_FALSE(Hidden(app->RightPageObject)) << "the divider's page is on show";
    RECT page = PumpObjectAttributes(app->RightPageObject)->rect;
    const int pageArea = (page.right - page.left) * (page.bottom - page.top);
    EXPECT_GT(canvas.CountColour(SectionColour(app->RightSection), page), pageArea / 2);

    // Six rings down the spine, painted from stock bitmap 173.
    int rw = 0, rh = 0;
    std::vector<COLORREF> ring = BitmapPixels((HBITMAP)BookGetStockObject(m_window, 173, 0), &rw, &rh);
    ASSERT_GT(rw, 0);
    std::vector<POINT> rings = FindPicture(canvas, ring, rw, rh);
    ASSERT_EQ(rings.size(), 6u) << "ring shapes found on the window";
    for (size_t i = 1; i < rings.size(); ++i) {
        EXPECT_EQ(rings[i].x, rings[0].x) << "the rings stand in one column";
        EXPECT_GT(rings[i].y, rings[i - 1].y);
    }

    ExpectEachTabWearsItsColour(app, canvas, client);
}

TEST_F(BookOnScreen, AtTheFirstStartsSmallWindowEverySectionsTabShowsOnTheEdge) {
    // The size a first start without a saved placement gets on this screen.
    SetWindowPos(m_window, nullptr, 0, 0, 632, 453, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    PumpPendingMessages();
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    PaintInto(canvas);
    ExpectEachTabWearsItsColour(m_app, canvas, client);
    // Each stands within its edge, so a click can reach it.
    for (SectionInstance* leaf : Leaves(m_app)) {
        auto* state = (SectionLeafData*)leaf->ownerData;
        PumpObject* tab = Hidden(state->rightTab) ? state->leftTab : state->rightTab;
        const RECT r = PumpObjectAttributes(tab)->rect;
        const RECT edge = PumpObjectAttributes(tab->parent)->rect;
        EXPECT_GE(r.top, edge.top) << Describe(m_app, leaf);
        EXPECT_LE(r.bottom, edge.bottom) << Describe(m_app, leaf);
    }
}

// Ink pixels of each row of the rectangle.
std::vector<int> InkRows(const TesCanvas& canvas, const RECT& r, COLORREF ink) {
    std::vector<int> rows;
    for (int y = r.top; y < r.bottom; ++y) {
        int n = 0;
        for (int x = r.left; x < r.right; ++x) n += canvas.Pixel(x, y) == ink;
        rows.push_back(n);
    }
    return rows;
}

TEST_F(BookOnScreen, ATabCutShorterThanItsNameShowsTheNamesBeginning) {
    SetWindowPos(m_window, nullptr, 0, 0, 632, 453, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    PumpPendingMessages();
    RECT client;
    GetClientRect(m_window, &client);
    const int band = m_app->EdgePatternHeight;
    HGDIOBJ font = BookGetStockObject(m_window, 58, 0);
    ASSERT_TRUE(font);
    int cut = 0;
    for (SectionInstance* leaf : Leaves(m_app)) {
        auto* state = (SectionLeafData*)leaf->ownerData;
        if (!state || Hidden(state->rightTab)) continue;
        const char* name = (const char*)BackFieldGet(leaf->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        ASSERT_TRUE(name);
        SCOPED_TRACE(name);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(state->rightTab);
        const RECT tab = attr->rect;
        const RECT room = {tab.left, tab.top + band / 2, tab.right, tab.bottom - band / 2};
        TesCanvas shown(client.right, client.bottom, RGB(1, 2, 3));
        HGDIOBJ old = SelectObject(shown.Dc(), font);
        SIZE extent = {};
        GetTextExtentPoint32A(shown.Dc(), name, lstrlenA(name), &extent);
        SelectObject(shown.Dc(), old);
        if (extent.cx <= room.bottom - room.top) continue;
        ++cut;
        ASSERT_TRUE(RenderPaintSectionTabRight(m_window, shown.Dc(), state->rightTab, attr));
        const void* value = BackFieldGet(leaf->sectionRecord, SECTIONS_FIELD_TEXT_COLOUR, nullptr);
        const COLORREF ink = value ? *(const COLORREF*)value & 0x00FFFFFF : RGB(0, 0, 0);
        // The name alone, drawn downwards from the top of the tab's room.
        TesCanvas whole(client.right, client.bottom, RGB(1, 2, 3));
        old = SelectObject(whole.Dc(), font);
        SetBkMode(whole.Dc(), TRANSPARENT);
        SetTextColor(whole.Dc(), ink);
        RECT from = {room.left, room.top, room.right, room.top + extent.cx + 8};
        UtilDrawTextEx(whole.Dc(), name, &from, DT_SINGLELINE | DT_CENTER, 1);
        SelectObject(whole.Dc(), old);
        const std::vector<int> a = InkRows(shown, room, ink), b = InkRows(whole, room, ink);
        int apart = 0, total = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            apart += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
            total += b[i];
        }
        ASSERT_GT(total, 0) << "the name's beginning has ink in the tab's room";
        EXPECT_LE(apart, total / 10) << "ink rows of the tab against the name's beginning: " << apart << " of " << total;
    }
    EXPECT_GT(cut, 0) << "at this size some tab is shorter than its name";
}

// What the window itself shows after a full repaint, read back from its DC.
void ShowOnScreen(HWND window, TesCanvas& canvas) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPendingMessages();
    HDC dc = GetDC(window);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}

TEST_F(BookOnScreen, NoPictureKeyColourReachesTheWindowAtTheDeskCornersOrThePageCorner) {
    const COLORREF kTeal = RGB(0, 128, 128), kCyan = RGB(0, 255, 255);
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    ShowOnScreen(m_window, canvas);

    PumpObject* area = PumpGetObjectFromID(m_window, 0x80000200u);
    ASSERT_TRUE(area);
    const RECT desk = PumpObjectAttributes(area)->rect;
    int cw = 0, ch = 0;
    std::vector<COLORREF> corners = BitmapPixels((HBITMAP)BookGetStockObject(m_window, 88, 0), &cw, &ch);
    ASSERT_GT(cw, 1);
    // Each corner piece: no key colour, and the picture's own outer edge on the desk's edge.
    const struct {
        const char* name;
        RECT piece;
        POINT outer, pictureOuter;
    } pieces[] = {
        { "top left", { desk.left, desk.top, desk.left + cw / 2, desk.top + ch / 2 }, { desk.left, desk.top }, { 0, 0 } },
        { "top right", { desk.right - cw / 2, desk.top, desk.right, desk.top + ch / 2 }, { desk.right - 1, desk.top },
          { cw - 1, 0 } },
        { "bottom left", { desk.left, desk.bottom - ch / 2, desk.left + cw / 2, desk.bottom },
          { desk.left, desk.bottom - 1 }, { 0, ch - 1 } },
        { "bottom right", { desk.right - cw / 2, desk.bottom - ch / 2, desk.right, desk.bottom },
          { desk.right - 1, desk.bottom - 1 }, { cw - 1, ch - 1 } },
    };
    for (const auto& p : pieces) {
        RECT piece;
        IntersectRect(&piece, &p.piece, &client);
        EXPECT_EQ(canvas.CountColour(kTeal, piece), 0) << p.name << " desk corner";
        if (p.outer.x < client.right && p.outer.y < client.bottom) {
            EXPECT_EQ(canvas.Pixel(p.outer.x, p.outer.y), corners[(size_t)(p.pictureOuter.y * cw + p.pictureOuter.x)])
                << p.name << " desk corner's outer pixel";
        }
    }

    // The page corner on the cover stands hidden: the page shows where it is, not its square.
    PumpObject* corner = m_app->PageCornerObject;
    ASSERT_TRUE(corner);
    RECT at;
    IntersectRect(&at, &PumpObjectAttributes(corner)->rect, &client);
    ASSERT_FALSE(IsRectEmpty(&at));
    EXPECT_EQ(canvas.CountColour(kTeal, at), 0) << "desk key colour in the page corner's place";
    EXPECT_EQ(canvas.CountColour(kCyan, at), 0) << "page corner key colour in its place";
    EXPECT_EQ(canvas.CountColour(RGB(1, 2, 3), client), 0) << "the whole window was read back";
}

TEST_F(BookOnScreen, TheDateToolBarWearsTheBooksControlColourWithDarkDayNumbers) {
    HWND tracker = m_app->DateTrackerWindow;
    ASSERT_TRUE(tracker);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tracker) != FALSE; }));
    RECT client;
    GetClientRect(tracker, &client);
    TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    RedrawWindow(tracker, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(tracker);
    BitBlt(canvas.Dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(tracker, dc);
    const COLORREF face = m_app->BookColours[21] & 0x00FFFFFF;
    EXPECT_EQ(canvas.Pixel(1, 1), face) << "the face is the book's control colour";
    // The days of the month shown, but the picked one, are black on the pale face.
    int cell = 0;
    for (int i = 0; i < 42; ++i) {
        RECT r;
        ASSERT_TRUE(UtilDateTrackerPartRect(tracker, UTIL_DTRACK_ZONE_DAY, i, &r));
        if (canvas.CountColour(RGB(0, 0, 0), r) > 1) ++cell;
    }
    EXPECT_GE(cell, 27) << "day numbers drawn in black";
}

TEST_F(BookOnScreen, EverySectionNameShowsWholeOnItsTabAtTheDefaultWindowSize) {
    RECT client;
    GetClientRect(m_window, &client);
    std::vector<SectionInstance*> leaves = Leaves(m_app);
    ASSERT_GE(leaves.size(), 2u);
    const int band = m_app->EdgePatternHeight;
    ASSERT_GT(band, 0);
    for (size_t i = 0; i < leaves.size(); ++i) {
        const char* name = (const char*)BackFieldGet(leaves[i]->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        ASSERT_TRUE(name);
        SCOPED_TRACE(name);
        auto* state = (SectionLeafData*)leaves[i]->ownerData;
        ASSERT_TRUE(state && state->rightTab);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(state->rightTab);
        const RECT tab = attr->rect;
        // The tab alone, as its painter draws it.
        TesCanvas canvas(client.right, client.bottom, RGB(1, 2, 3));
        ASSERT_TRUE(RenderPaintSectionTabRight(m_window, canvas.Dc(), state->rightTab, attr));
        const void* value = BackFieldGet(leaves[i]->sectionRecord, SECTIONS_FIELD_TEXT_COLOUR, nullptr);
        const COLORREF ink = value ? *(const COLORREF*)value & 0x00FFFFFF : RGB(0, 0, 0);
        int first = -1, last = -1;
        for (int y = tab.top + band / 2; y < tab.bottom - band / 2; ++y)
            for (int x = tab.left; x < tab.right; ++x)
                if (canvas.Pixel(x, y) == ink) {
                    if (first < 0) first = y;
                    last = y;
                }
        ASSERT_GE(first, 0) << "the name is drawn";
        // The tab's face stands under the whole name, row by row.
        int bare = 0;
        for (int y = first; y <= last; ++y) {
            RECT row = { tab.left, y, tab.right, y + 1 };
            if (canvas.CountColour(SectionColour(leaves[i]), row) == 0) ++bare;
        }
        EXPECT_EQ(bare, 0) << "rows of the name without the tab's face under them";
        // Its ink spans most of its width in the bold tab font a new book measures names with.
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(m_window, 58, 0));
        SIZE extent = {};
        GetTextExtentPoint32A(dc, name, lstrlenA(name), &extent);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        EXPECT_GE(last - first + 1, extent.cx * 3 / 4) << "the whole name is drawn on its tab";
        // The next tab down the edge, drawn over this one, leaves the name uncovered.
        if (i + 1 < leaves.size()) {
            auto* next = (SectionLeafData*)leaves[i + 1]->ownerData;
            ASSERT_TRUE(next && next->rightTab);
            const RECT below = PumpObjectAttributes(next->rightTab)->rect;
            if (below.top > tab.top && below.top < tab.bottom) {
                EXPECT_LT(last, below.top) << "the next tab covers the end of the name";
            }
        }
    }
}
