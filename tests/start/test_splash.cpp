// The splash screen: its picture by source, its place in the middle of the screen, the
// text fitting rules, and its removal when the focus goes to another program's window.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "splash.h"
#include "start_fixture.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// A picture registered here would carry over into later tests, so TearDown deletes the whole key
// after each test of the fixture.
const char kSplashKey[] = "Software\\Kelva\\Tessarine\\99.1\\Components\\Splash";

struct SplashTest : testing::Test {
    // The window has to go before its class: UnregisterClassA fails while a window of the class
    // still exists, and the next test would then meet the old class. The key and the error state
    // are reset as well.
    void TearDown() override {
        BookDestroySplash();
        UnregisterClassA("__PKSplash", GetModuleHandleA(nullptr));
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kSplashKey);
        UtilClearError();
    }
};

RECT WindowRectOf(HWND w) {
    RECT r = {};
    GetWindowRect(w, &r);
    return r;
}

void Pump() {
    MSG msg;
    // Twenty rounds of 10 ms give the windows about 200 ms to react. A single pass would miss
    // messages that arrive only after the queue has been emptied.
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
}

// A 24-bit BMP file of w x h in one colour.
void WriteBmp(const std::string& path, int w, int h) {
    // A BMP row is padded to a multiple of four bytes. A width of 120 gives 360 bytes and needs no
    // padding, while 121 would give 363 and be rounded up to 364.
    int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    fh.bfType = 0x4D42;
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes, because this 24-bit
    // picture has no colour table. For 120 x 90 the file size is 54 + 360 * 90 = 32454.
    fh.bfOffBits = sizeof fh + sizeof bi;
    fh.bfSize = fh.bfOffBits + stride * h;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi, sizeof bi, 1, f);
    std::string row((size_t)stride, '\x40');
    for (int y = 0; y < h; ++y) fwrite(row.data(), 1, row.size(), f);
    fclose(f);
}

void RegisterPicture(const char* value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSplashKey, &key), ERROR_SUCCESS);
    RegSetValueExA(key, "Product_Tag", 0, REG_SZ, (const BYTE*)"x", 2);
    RegSetValueExA(key, "File_24Bits", 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(key);
}

}  // namespace

TEST_F(SplashTest, TheResourcePictureIsShownInTheMiddleOfTheScreen) {
    HWND w = BookShowSplash(GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    RECT r = WindowRectOf(w);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 240);
    // Half of the room left over goes on each side: on a screen 1920 wide the left edge is at
    // (1920 - 400) / 2 = 760.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 240) / 2);
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(BookDestroySplash());
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(BookGetSplashWindow(), nullptr);
    EXPECT_TRUE(BookDestroySplash()) << "removing twice is harmless";
}

TEST_F(SplashTest, ARegisteredPictureFileWinsAndABadOneFallsBackToTheResource) {
    TesTempDir dir;
    std::string file = dir.File("splash.bmp");
    WriteBmp(file, 120, 90);
    struct Row {
        std::string value;
        int width;
    } rows[] = {{file, 120}, {dir.File("missing.bmp"), 400}};
    // The second row names a file that was never written, so its width of 400 is that of the
    // resource picture. TearDown runs only after the loop, so each row has to remove its own
    // window and class.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        RegisterPicture(row.value.c_str());
        HWND w = BookShowSplash(GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(w, nullptr);
        RECT r = WindowRectOf(w);
        EXPECT_EQ(r.right - r.left, row.width);
        BookDestroySplash();
        UnregisterClassA("__PKSplash", GetModuleHandleA(nullptr));
    }
}

TEST_F(SplashTest, ABareFileNameJoinsTheProgramFolderWithOneBackslash) {
    struct Row {
        const char* folder;
        const char* value;
        const char* expected;
    } rows[] = {
        {"C:\\Prog", "splash.bmp", "C:\\Prog\\splash.bmp"},
        {"C:\\Prog\\", "splash.bmp", "C:\\Prog\\splash.bmp"},
        {"C:\\Prog", "D:\\pics\\s.bmp", "D:\\pics\\s.bmp"},
        {"C:\\Prog", "pics:s.bmp", "pics:s.bmp"},
    };
    // The backslash is added only where the folder lacks one. A value with a colon is taken as it
    // is, and the last row shows that the colon alone is enough, without a backslash.
    for (const auto& row : rows) {
        char out[MAX_PATH];
        BookSplashJoinPath(row.folder, row.value, out, sizeof out);
        EXPECT_STREQ(out, row.expected);
    }
}

namespace {
struct Measure {
    int calls = 0;
    int fixedHeight = 0;  // nonzero: every text measures this tall
};
// Measures a text as 10 pixels per line, a line per 20 characters at 7 points and 10 more per point less.
int FakeMeasure(const char* text, int, int size, void* ctx) {
    Measure* m = (Measure*)ctx;
    ++m->calls;
    if (m->fixedHeight) return m->fixedHeight;
    int lines = 1, run = 0;
    int perLine = 20 + (7 - size) * 10;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') { ++lines; run = 0; continue; }
        if (++run > perLine) { ++lines; run = 0; }
    }
    return lines * 10;
}
}  // namespace

TEST(SplashText, TooLongTextLosesItsLineBreaksThenShrinksDownToFivePoints) {
    struct Row {
        const char* text;
        int rectHeight;
        int fixedHeight;
        int expectedSize;
        const char* expectedText;
    } rows[] = {
        {"short", 40, 0, 7, "short"},
        {"one\ntwo\n\r\nthree", 10, 0, 7, "one two   three"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 10, 0, 6, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"never\nfits", 10, 1000, 5, "never fits"},
    };
    // The second text measures four lines, 40 pixels, until each line feed and carriage return
    // becomes a space, and then fits at 7 points. The third has no breaks to lose and wraps at 20
    // characters, but fits at 6 points, where a line holds 30. The last measures 1000 at every
    // size, so only the lower limit of 5 ends the shrinking.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        char text[256];
        // The fitting rewrites the text in place, so it gets a writable copy, with the original
        // passed beside it.
        strcpy(text, row.text);
        int size = 7;
        Measure m;
        m.fixedHeight = row.fixedHeight;
        RECT rect = {0, 100, 200, 100 + row.rectHeight};
        BookSplashFitText(text, row.text, &size, &rect, FakeMeasure, &m);
        EXPECT_EQ(size, row.expectedSize);
        EXPECT_STREQ(text, row.expectedText);
    }
}

TEST(SplashText, AFittingTextIsCentredByMovingTheTopDown) {
    char text[] = "short";
    int size = 7;
    Measure m;
    RECT rect = {0, 100, 200, 140};
    BookSplashFitText(text, "short", &size, &rect, FakeMeasure, &m);
    EXPECT_EQ(rect.top, 115);  // (40 - 10) / 2
    EXPECT_EQ(m.calls, 1);
}

TEST_F(SplashTest, FocusToTheBookKeepsTheSplashAndToAnyOtherWindowRemovesIt) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "pkbook";  // the class name is compared ignoring case
    RegisterClassA(&wc);
    wc.lpszClassName = "SomeOtherProgram";
    RegisterClassA(&wc);
    HWND book = CreateWindowExA(0, "pkbook", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HWND other = CreateWindowExA(0, "SomeOtherProgram", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND w = BookShowSplash(GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(book, SW_SHOW);
    // Whether the desktop really grants the focus is not under the test's control, so WM_KILLFOCUS
    // is also sent by hand below, with the window gaining the focus in wParam.
    SetForegroundWindow(book);
    SetFocus(book);
    Pump();
    ASSERT_TRUE(IsWindow(w)) << "the focus moving to the book keeps the splash";
    SendMessageA(w, WM_KILLFOCUS, (WPARAM)book, 0);
    Pump();
    EXPECT_TRUE(IsWindow(w));
    SendMessageA(w, WM_KILLFOCUS, (WPARAM)other, 0);
    Pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(BookGetSplashWindow(), nullptr);
    DestroyWindow(book);
    DestroyWindow(other);
    UnregisterClassA("pkbook", GetModuleHandleA(nullptr));
    UnregisterClassA("SomeOtherProgram", GetModuleHandleA(nullptr));
}

TEST_F(SplashTest, PaintingDrawsThePictureAndKeepsTheShrunkTextSize) {
    HWND w = BookShowSplash(GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    HDC dc = GetDC(w);
    EXPECT_TRUE(BookPaintSplash(dc));
    // The resource picture's border is dark grey at the corner; its fill is a light hue.
    COLORREF corner = GetPixel(dc, 0, 0);
    COLORREF inside = GetPixel(dc, 20, 200);
    ReleaseDC(w, dc);
    EXPECT_EQ(corner & 0xFFFFFF, RGB(48, 48, 48));
    EXPECT_NE(inside & 0xFFFFFF, RGB(48, 48, 48));
    // Painting may have shrunk the text, so the size is asked for afterwards and only has to lie
    // between 5 and 7.
    int size = BookGetSplashTextSize();
    EXPECT_GE(size, 5);
    EXPECT_LE(size, 7);
}
