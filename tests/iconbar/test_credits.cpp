// The hidden credits: the perspective strips and the sky on their own, and the show on the
// started program's book window, reached by the user's drag of the clipboard tool onto the
// trash, ended by Escape, by itself, or refused by a narrow view.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/credits/credits.h"
#include "book_handlers.h"
#include "pixels.h"
#include "start_fixture.h"
#include "startup.h"
#include "tools_column.h"
#include "tsutil.h"

namespace {

// Each strip is checked against the one below it, from the view's bottom upward. The four views
// include a very small one and one with odd sides, so rounding is covered as well.
TEST(CreditsGeometry, StripsStandSymmetricEachAtLeastFourRowsHighAndNarrowerThanTheOneBelow) {
    const SIZE views[] = {{800, 600}, {320, 200}, {1024, 700}, {301, 151}};
    for (SIZE v : views) {
        std::vector<CreditsStrip> strips = BookCreditsBuildStrips(v.cx, v.cy, 330);
        ASSERT_GT(strips.size(), 3u) << v.cx << "x" << v.cy;
        // These starting values stand for a strip below the lowest: the first real strip has to
        // begin at the view's bottom, read from the layer's bottom, and already be inset by at
        // least 5 pixels.
        int previousLeft = 0, previousTop = v.cy, previousSource = v.cy;
        for (size_t i = 0; i < strips.size(); ++i) {
            const CreditsStrip& s = strips[i];
            // The halving is in whole numbers: a view 301 wide gives 2 * 150 = 300, so the strips
            // are centred on column 150 and not on a fraction.
            EXPECT_EQ(s.left + s.right, 2 * (v.cx / 2)) << "strip " << i << " of " << v.cx;
            EXPECT_GE(s.height, 4) << "strip " << i;
            EXPECT_GE(s.left - previousLeft, 5) << "strip " << i << " narrower than the one below";
            EXPECT_EQ(s.bottom, previousTop) << "strips follow each other upward";
            EXPECT_EQ(s.sourceBottom, previousSource) << "and read the layer without gaps";
            EXPECT_EQ(s.sourceWidth, v.cx);
            EXPECT_GT(s.sourceHeight, 0);
            previousLeft = s.left;
            previousTop = s.top;
            previousSource = s.sourceTop;
        }
    }
}

// The values sit on and around exact squares, where a root found in steps could be off by one: 15
// gives 3, 16 and 17 give 4, and 22500 gives exactly 150.
TEST(CreditsGeometry, TheRootOfTenHalvingStepsIsTheTruncatedSquareRoot) {
    const int values[] = {0, 1, 2, 3, 4, 15, 16, 17, 99, 100, 2500, 9999, 22500};
    for (int v : values) EXPECT_EQ(BookCreditsRoot(v), (int)sqrt((double)v)) << v;
}

TEST(CreditsGeometry, TheSkyHasStarsAndOneOrTwoPlanetsOutsideTheCrawlShadedFromTheLeft) {
    const int w = 400, h = 300;
    // Either one or two planets is accepted, so the sky is drawn five times, each on a fresh
    // canvas, and each result has to keep the rules.
    for (int round = 0; round < 5; ++round) {
        TesCanvas canvas(w, h, RGB(0, 0, 0));
        std::vector<CreditsPlanet> planets = BookCreditsDrawSky(canvas.Dc(), w, h, 600, TRUE);
        ASSERT_GE(planets.size(), 1u);
        ASSERT_LE(planets.size(), 2u);
        for (const CreditsPlanet& p : planets) {
            // Only the planet's centre is held out of the crawl: here x from 80 to 319 with y from
            // 100 down. Its disc may still reach into that area.
            bool inside = p.x >= w / 5 && p.x < w - w / 5 && p.y >= h / 3;
            EXPECT_FALSE(inside) << "planet at " << p.x << "," << p.y;
            // With 600 as the size given, the radius runs from 37 to 149, both bounds being
            // whole-number divisions.
            EXPECT_GE(p.radius, 600 / 16);
            EXPECT_LT(p.radius, 600 / 4);
            // Brighter to the right of the centre than to the left.
            RECT left = {p.x - p.radius, p.y - p.radius / 2, p.x - p.radius / 2, p.y + p.radius / 2};
            // Both samples are bands half a radius wide at the disc's outer edges. For a radius of
            // 40 at x 200 the left one covers 160 to 180 and the right one 220 to 240, each 20
            // pixels up and down from the centre.
            RECT right = {p.x + p.radius / 2, p.y - p.radius / 2, p.x + p.radius, p.y + p.radius / 2};
            // A planet may hang over the canvas's edge, so the samples are cut to the canvas
            // before their pixels are counted.
            auto clip = [&](RECT r) {
                r.left = std::max<LONG>(r.left, 0), r.top = std::max<LONG>(r.top, 0);
                r.right = std::min<LONG>(r.right, w), r.bottom = std::min<LONG>(r.bottom, h);
                return r;
            };
            // The two sides compare fairly only when the whole width of the disc is on the canvas
            // and no second planet can add white pixels to one of them.
            if (p.x - p.radius >= 0 && p.x + p.radius <= w && planets.size() == 1) {
                EXPECT_GT(canvas.CountColour(RGB(255, 255, 255), clip(right)),
                          canvas.CountColour(RGB(255, 255, 255), clip(left)));
            }
        }
    }
    // With FALSE as the last argument no planets come back, so the white pixels counted here
    // belong to the stars. For 400 x 300 the count has to lie above 100 and below 12000.
    TesCanvas stars(w, h, RGB(0, 0, 0));
    EXPECT_TRUE(BookCreditsDrawSky(stars.Dc(), w, h, 600, FALSE).empty());
    RECT all = {0, 0, w, h};
    int white = stars.CountColour(RGB(255, 255, 255), all);
    EXPECT_GT(white, w * h / 1200) << "at least a point per star";
    EXPECT_LT(white, w * h / 10) << "a sky mostly black";
}

// The counts add up to the whole list: 1 title, 5 headings, 10 empty rows and 49 names make 65,
// and the closing row is the 66th. It alone falls to the default case, so a row with an unknown
// flag would upset one of the sums.
TEST(CreditsRows, SixtySixRowsOfTheFixedShapeNamingNoPeople) {
    int count = 0;
    const CreditsRow* rows = BookCreditsRows(&count);
    ASSERT_EQ(count, 66);
    int titles = 0, headings = 0, empties = 0, names = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_LT(strlen(rows[i].text), 128u);
        switch (rows[i].flags) {
        case CREDITS_TITLE: ++titles; break;
        case CREDITS_HEADING: ++headings; break;
        case CREDITS_EMPTY: ++empties; EXPECT_STREQ(rows[i].text, ""); break;
        case 0: ++names; break;
        default: break;
        }
    }
    EXPECT_EQ(rows[0].flags, (DWORD)CREDITS_TITLE);
    EXPECT_EQ(rows[count - 1].flags, (DWORD)CREDITS_END);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(headings, 5);
    EXPECT_EQ(empties, 10);
    EXPECT_EQ(names, 49);
}

// Number of the last frame reported by the show. It stays 0 when the show never drew, which is how
// the tests tell a refusal from a short run.
int g_frames;
bool g_escapeAtFirst;
// Filled by CountFrame at frame 1 only; meaningful once a show has drawn that frame.
int g_blackInFirst, g_whiteInFirst, g_firstArea;
std::string g_shotPath;

// Stands in for the keyboard. It waits until frame 1 has been reported, so the show always draws
// one frame that can be examined before it is told to stop.
BOOL ScriptedEscape() { return g_escapeAtFirst && g_frames >= 1; }

// Writes a 24-bit bitmap, whatever the name says. The picture is copied to a canvas first so that
// its pixels can be read one by one; when the file cannot be opened, nothing is written and the
// test goes on.
void SaveMonoBmp(HDC dc, int w, int h, const std::string& path) {
    TesCanvas copy(w, h);
    BitBlt(copy.Dc(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    // Bitmap rows are padded to a multiple of four bytes: 301 pixels take 903 bytes and are stored
    // as 904.
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    // The pixels start at byte 54, after the 14 bytes of the file header and the 40 of the info
    // header.
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(54 + stride * h), 0, 0, 54};
    BITMAPINFOHEADER info = {sizeof info, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    std::vector<unsigned char> row(stride);
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written from the last to the first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            COLORREF c = copy.Pixel(x, y);
            // The file wants blue, green, red. The padding bytes after the last pixel keep the
            // zeros the row was made with.
            row[x * 3] = GetBValue(c), row[x * 3 + 1] = GetGValue(c), row[x * 3 + 2] = GetRValue(c);
        }
        fwrite(row.data(), stride, 1, f);
    }
    fclose(f);
}

// Called by the show with each frame's picture. Frame 1 is counted from a copy, and frame 120 is
// saved for viewing when a test has set a path, so a show that ends earlier leaves no picture.
void CountFrame(HDC output, int width, int height, int frame) {
    g_frames = frame;
    if (frame == 1) {
        TesCanvas copy(width, height);
        BitBlt(copy.Dc(), 0, 0, width, height, output, 0, 0, SRCCOPY);
        RECT all = {0, 0, width, height};
        g_blackInFirst = copy.CountColour(RGB(0, 0, 0), all);
        g_whiteInFirst = copy.CountColour(RGB(255, 255, 255), all);
        g_firstArea = width * height;
    }
    if (frame == 120 && !g_shotPath.empty()) SaveMonoBmp(output, width, height, g_shotPath);
}

// Each test runs on a program started afresh with its book loaded. SetUp hooks the two seams and
// keeps the view's rectangle, because some tests shrink it to force a small or refused show.
class CreditsInProgram : public testing::Test {
protected:
    void SetUp() override {
        // The test book windows of this area take the class name; the program registers its own.
        UnregisterClassA("PkBook", GetModuleHandleA(nullptr));
        ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNORMAL, &m_window), 1);
        m_app = AppGetData(m_window);
        // The book and its covers are not yet there when startup returns, so messages are pumped
        // until they are.
        ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
        // The size is fixed before m_viewRect is read below, so that the rectangle belongs to an
        // 800 x 600 window.
        SetWindowPos(m_window, HWND_TOP, 0, 0, 800, 600, SWP_SHOWWINDOW);
        KeepWindowSize(m_window, 800, 600);
        g_frames = 0;
        g_escapeAtFirst = false;
        g_shotPath.clear();
        BookCreditsSetSeams(ScriptedEscape, CountFrame);
        m_view = PumpGetObjectFromID(m_window, 0x80000200);
        ASSERT_TRUE(m_view);
        m_viewRect = PumpObjectAttributes(m_view)->rect;
    }
    // Runs even when an assertion in SetUp failed, hence the tests for a missing view or window.
    // The seams go first and the view gets its own rectangle back before the program shuts down.
    void TearDown() override {
        BookCreditsSetSeams(nullptr, nullptr);
        if (m_view) PumpObjectAttributes(m_view)->rect = m_viewRect;
        if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    void Capture(TesCanvas* canvas) {
        // Forces the painting to finish before the pixels are read; without it the copy could hold
        // an older picture.
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(m_window);
        BitBlt(canvas->Dc(), 0, 0, canvas->Width(), canvas->Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(m_window, dc);
    }
    // Hands the message straight to the handler, which returns only when the show is over, so the
    // frame count can be read right after.
    int Show() {
        PumpMsg msg = {};
        msg.window = m_window;
        msg.message = PUMP_MSG_SHOW_CREDITS;
        return BookShowCredits(&msg, nullptr);
    }
    bool ViewHidden() const { return (PumpObjectAttributes(m_view)->flags & PUMP_ATTR_HIDDEN) != 0; }
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    PumpObject* m_view = nullptr;
    RECT m_viewRect = {};
};

TEST_F(CreditsInProgram, EscapeInTheFirstFrameEndsAtOnceAndThePagesComeBack) {
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas before(client.right, client.bottom), after(client.right, client.bottom);
    Capture(&before);
    g_escapeAtFirst = true;
    EXPECT_EQ(Show(), PUMP_HANDLED);
    // Exactly one frame: Escape is noticed after the first is drawn and before a second.
    EXPECT_EQ(g_frames, 1);
    EXPECT_FALSE(ViewHidden());
    EXPECT_FALSE(PumpGetObjectFromID(m_window, 0x80000209)) << "the display object is gone";
    Capture(&after);
    EXPECT_EQ(after.CountDifferences(before), 0) << "the book's pixels as before";
    // The first frame: a black sky with white stars (and planets).
    EXPECT_GT(g_blackInFirst, g_firstArea * 7 / 10);
    EXPECT_GT(g_whiteInFirst, 0);
}

TEST_F(CreditsInProgram, TooNarrowAViewEndsWithTheFontErrorAndTheBookRestored) {
    RECT narrow = m_viewRect;
    // At 30 pixels wide the show cannot get its font. The error is thrown out of the handler, and
    // the book has to be put back before it gets here.
    narrow.right = narrow.left + 30;
    PumpObjectAttributes(m_view)->rect = narrow;
    bool raised = false;
    try {
        Show();
    } catch (CTesException* e) {
        raised = true;
        EXPECT_EQ(e->m_code, 6);
        EXPECT_NE(strstr(e->m_text, "CreateFontA"), nullptr) << e->m_text;
        UtilClearError();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(g_frames, 0);
    EXPECT_FALSE(ViewHidden());
    EXPECT_FALSE(PumpGetObjectFromID(m_window, 0x80000209));
}

TEST_F(CreditsInProgram, ASmallViewEndsByItselfOnceTheListHasScrolledOut) {
    RECT small = {m_viewRect.left, m_viewRect.top, m_viewRect.left + 320, m_viewRect.top + 200};
    // No Escape is scripted here, so Show returns only when the list has run out.
    PumpObjectAttributes(m_view)->rect = small;
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The picture goes beside the test program: everything up to and including the last backslash
    // is kept and the file name added.
    g_shotPath = std::string(path).substr(0, std::string(path).rfind('\\') + 1) + "credits-shot.bmp";
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceCounter(&start);
    EXPECT_EQ(Show(), PUMP_HANDLED);
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    // Every row passes the layer's bottom 6 pixels at a time, then the layer's height.
    EXPECT_GT(g_frames, (200 + 65 * 6) / 6);
    // The lower bound above works out as 590 / 6 = 98, so at least 99 frames have to be drawn.
    // This upper one catches a list that scrolls far too slowly.
    EXPECT_LT(g_frames, 5000);
    EXPECT_FALSE(ViewHidden());
    // The time is only printed, never tested, since it depends on the machine.
    double seconds = (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
    printf("credits: %d frames in %.2f s (320 x 200)\n", g_frames, seconds);
}

// ---- Reached by the user: the clipboard tool dragged onto the trash with the real mouse ----

HWND g_shownWindow;
// In client coordinates of g_shownWindow. Both are set before the drag, because the seam's
// function is told neither the window nor where the view lies in it.
RECT g_shownView;
int g_shownBlack, g_shownWhite, g_shownArea;

// At the first frame the screen shows the sky the show drew: the book window's own pixels
// over the view are read, then the user presses Escape on the keyboard.
void SeeFirstFrameAndPressEscape(HDC, int, int, int frame) {
    g_frames = frame;
    if (frame != 1) return;
    int w = g_shownView.right - g_shownView.left, h = g_shownView.bottom - g_shownView.top;
    TesCanvas seen(w, h);
    // Reads the window itself and not the picture handed to the seam, which is ignored here: this
    // proves that the frame reached the window.
    HDC dc = GetDC(g_shownWindow);
    BitBlt(seen.Dc(), 0, 0, w, h, dc, g_shownView.left, g_shownView.top, SRCCOPY);
    ReleaseDC(g_shownWindow, dc);
    RECT all = {0, 0, w, h};
    g_shownBlack = seen.CountColour(RGB(0, 0, 0), all);
    g_shownWhite = seen.CountColour(RGB(255, 255, 255), all);
    g_shownArea = w * h;
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    // The key is released as well, so that Escape does not stay down for whatever runs next.
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

void PutTextOnClipboard(HWND window, const char* text) {
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    // The clipboard needs a moveable block, and the extra byte holds the closing zero. Once
    // SetClipboardData succeeds the system owns the block, so it is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    ASSERT_TRUE(block);
    memcpy(GlobalLock(block), text, strlen(text) + 1);
    GlobalUnlock(block);
    EXPECT_TRUE(SetClipboardData(CF_TEXT, block));
    CloseClipboard();
}

// The pointer to a point of the screen, as the mouse moves it.
void MouseTo(POINT at, DWORD buttons) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the screen, whatever its size: on a
    // screen 1920 wide, x 960 becomes 960 * 65535 / 1919 = 32784.
    in.mi.dx = (LONG)(at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = (LONG)(at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &in, sizeof in);
    // Each step is handled before the next is sent; otherwise Windows could merge several moves
    // into one.
    PumpPendingMessages();
}

POINT ScreenCentre(HWND window, UINT id) {
    PumpObject* object = PumpGetObjectFromID(window, id);
    // A missing object can come back as null or as -1, and neither may be read.
    if (!object || object == (PumpObject*)-1) return {-1, -1};
    const RECT& r = PumpObjectAttributes(object)->rect;
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &at);
    return at;
}

TEST_F(CreditsInProgram, TheClipboardToolDraggedOntoTheTrashWithTheWordOnTheClipboardShowsTheCredits) {
    // Injected keys go to the foreground window, and the Escape sent at frame 1 has to reach this
    // one.
    SetForegroundWindow(m_window);
    const RECT view = m_viewRect;
    const int w = view.right - view.left, h = view.bottom - view.top;
    TesCanvas before(w, h);
    {
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(m_window);
        BitBlt(before.Dc(), 0, 0, w, h, dc, view.left, view.top, SRCCOPY);
        ReleaseDC(m_window, dc);
    }
    // A failed assertion inside the helper only leaves the helper; this wrapper makes it stop the
    // test too.
    ASSERT_NO_FATAL_FAILURE(PutTextOnClipboard(m_window, "Uoucidly"));
    PumpObject* tool = PumpGetObjectFromID(m_window, TOOLS_CLIPBOARD_ID);
    ASSERT_TRUE(tool);
    // The tool learns that text is on the clipboard and takes the text drag cursor.
    EXPECT_TRUE(PumpUntil([&] { return PumpObjectAttributes(tool)->keyData == 192; }))
        << PumpObjectAttributes(tool)->keyData;

    g_shownWindow = m_window;
    g_shownView = view;
    g_shownBlack = g_shownWhite = g_shownArea = 0;
    BookCreditsSetSeams(nullptr, SeeFirstFrameAndPressEscape); // the keyboard's own Escape

    const POINT from = ScreenCentre(m_window, TOOLS_CLIPBOARD_ID), to = ScreenCentre(m_window, TOOLS_TRASH_ID);
    // The loop below also divides by this distance, so it must not be zero.
    ASSERT_GT(to.y, from.y) << "the trash stands below the tool";
    MouseTo(from, 0);
    MouseTo(from, MOUSEEVENTF_LEFTDOWN);
    // Moves along the straight line in steps of 8 rows, like a hand would. From (100, 200) to
    // (140, 280) the first step is y 208 and x 100 + 40 * 8 / 80 = 104.
    for (int y = from.y + 8; y < to.y; y += 8) MouseTo({from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y), y}, 0);
    MouseTo(to, 0);
    MouseTo(to, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([] { return g_frames > 0; })) << "the credits never started";
    PumpPendingMessages();

    ASSERT_GT(g_shownArea, 0);
    EXPECT_GT(g_shownBlack, g_shownArea * 7 / 10) << "the first frame is a black sky";
    EXPECT_GT(g_shownWhite, 0) << "with white stars";
    // The key travels through the system's input, so a frame or two more may be drawn before the
    // show sees it.
    EXPECT_LE(g_frames, 3) << "Escape ended the show at once";
    EXPECT_FALSE(PumpGetObjectFromID(m_window, 0x80000209)) << "the display object is gone";
    EXPECT_FALSE(ViewHidden());
    // The book's pages come back on the screen.
    EXPECT_TRUE(PumpUntil([&] {
        // A fresh copy is taken at each try, since the pages may be repainted only while messages
        // are pumped.
        TesCanvas after(w, h);
        HDC dc = GetDC(m_window);
        BitBlt(after.Dc(), 0, 0, w, h, dc, view.left, view.top, SRCCOPY);
        ReleaseDC(m_window, dc);
        return after.CountDifferences(before) == 0;
    })) << "the book's pixels as before";
    EXPECT_EQ(CountClipboardFormats(), 0) << "the word is used up";
}

} // namespace
