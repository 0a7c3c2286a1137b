// The splash screen: picture from a registered file or the resource library, text fitted
// over it, removed when the book has started or the focus leaves for another program.
// Nothing here can fail the start: every failure is undone and cleared.
#include "splash.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "splash_res.h"
#include "tsutil.h"

namespace {

// Shows a borderless picture in the middle of the screen during start-up and paints fitted text
// over it. BookShowSplash picks a picture by screen depth, tries the registered file before the
// resource library, and fills g_splash before it creates the window. The window procedure reads
// that shared state on paint and palette messages, so BookDestroySplash takes the window away
// before it frees the picture. Losing the focus posts SPLASH_MSG_REMOVE, which ends in the same
// BookDestroySplash.
#define SPLASH_KEY "Software\\Kelva\\Tessarine\\99.1\\Components\\Splash"
#define SPLASH_ROOT_KEY "Software\\Kelva\\Tessarine\\99.1\\"

const char kSplashClass[] = "__PKSplash";
const int kFontPoints[4] = {7, 7, 9, 8};

// The record owns its handles. FreePicture and FreeFonts null each field they release, so a second
// release finds nothing to do.
struct SplashState {
    HWND window;
    HGLOBAL picture;
    // Null when no palette was made from the picture; painting and the palette messages then skip
    // their palette work.
    HPALETTE palette;
    int width, height;
    HFONT fonts[4];
    int textSize;  // points; only ever shrinks
};
SplashState g_splash = {nullptr, nullptr, nullptr, 0, 0, {}, 7};

// Picture sources by screen depth.
struct DepthRow {
    int maxBits;  // this row serves depths up to maxBits
    const char* value;
    UINT resource;
};
// Rows must stay in rising order of maxBits, because RowForScreen takes the first that fits: depth
// 4 takes the first row, 8 the second, 16 or 32 the third.
const DepthRow kDepths[] = {
    {7, "File_4Bits", 90},
    {8, "File_8Bits", 94},
    {1 << 30, "File_24Bits", 95},
};

const DepthRow& RowForScreen() {
    HDC dc = GetDC(nullptr);
    // Planes count too: a screen with 1 bit per pixel in 4 planes has depth 4.
    int depth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    for (const DepthRow& row : kDepths)
        if (depth <= row.maxBits) return row;
    return kDepths[2];
}

// The sign of points is ignored and the result is negative, which makes GDI match the character
// height rather than the cell height. At 96 dots per inch, 7 points give 7 * 96 / 72 = 9.33,
// rounded to -9.
int PointsToHeight(int points) {
    HDC dc = GetDC(nullptr);
    int h = -MulDiv(points < 0 ? -points : points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    return h;
}

// The caller owns the font and must test for null. A face name longer than 31 characters is cut to
// fit LOGFONTA.
HFONT MakeFont(const char* face, int points, int weight) {
    LOGFONTA lf = {};
    lf.lfHeight = PointsToHeight(points);
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

void FreePicture() {
    if (g_splash.palette) DeleteObject(g_splash.palette);
    g_splash.palette = nullptr;
    if (g_splash.picture) {
        // The handle leaves g_splash before the free, so a failed free is not tried again by a
        // later call. GlobalFree answers null on success, hence the test for a non-null result.
        HGLOBAL picture = g_splash.picture;
        g_splash.picture = nullptr;
        if (GlobalFree(picture)) UtilRaiseError(37, "GlobalFree");
    }
}

void FreeFonts() {
    for (HFONT& f : g_splash.fonts) {
        if (f) DeleteObject(f);
        f = nullptr;
    }
}

// Takes ownership of the handle in every case: a picture whose size cannot be read is freed here,
// any other is kept in g_splash for FreePicture. Null is accepted and answers FALSE, so loaders
// can pass their result straight in.
BOOL TakePicture(HGLOBAL picture) {
    if (!picture) return FALSE;
    int w = 0, h = 0;
    if (!UtilGetDibInfo(picture, &w, &h)) {
        GlobalFree(picture);
        return FALSE;
    }
    g_splash.picture = picture;
    g_splash.width = w;
    g_splash.height = h;
    g_splash.palette = UtilCreateDibPalette(picture);
    return TRUE;
}

// FALSE at any step sends BookShowSplash on to the resource picture, so a missing key or value is
// not an error.
BOOL LoadRegisteredPicture(const DepthRow& row) {
    CUtilRegKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, SPLASH_KEY, KEY_READ) != ERROR_SUCCESS) return FALSE;
    char tag[260], file[MAX_PATH];
    DWORD size = sizeof tag;
    // The tag only has to be readable; its text is not used afterwards.
    if (key.QueryStringValue(tag, "Product_Tag", &size) != ERROR_SUCCESS) return FALSE;
    size = sizeof file;
    if (key.QueryStringValue(file, row.value, &size) != ERROR_SUCCESS) return FALSE;
    char path[MAX_PATH * 2];
    // A value with a colon already names its drive, so the program folder is looked up only for
    // the others.
    if (strchr(file, ':')) {
        lstrcpynA(path, file, sizeof path);
    } else {
        CUtilRegKey root;
        if (root.Create(HKEY_LOCAL_MACHINE, SPLASH_ROOT_KEY, KEY_READ) != ERROR_SUCCESS) return FALSE;
        char folder[MAX_PATH];
        size = sizeof folder;
        if (root.QueryStringValue(folder, "Path", &size) != ERROR_SUCCESS) return FALSE;
        BookSplashJoinPath(folder, file, path, sizeof path);
    }
    return TakePicture(UtilLoadDibFile(path));
}

// This is the last source, so failures raise errors here instead of answering FALSE.
void LoadResourcePicture(const DepthRow& row) {
    HMODULE res = UtilGetResourceModule();
    HRSRC found = FindResourceA(res, MAKEINTRESOURCEA(row.resource), "DIB");
    if (!found) UtilRaiseError(6, "FindResourceA");
    HGLOBAL loaded = LoadResource(res, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) UtilRaiseError(6, "LoadResource");
    // g_splash needs a block that GlobalFree can release, which locked resource data is not; hence
    // the copy.
    if (!TakePicture(UtilCopyResourceDib(data))) UtilRaiseError(6, "UtilCopyResourceDib");
}

// Loads a resource string; FALSE (and empty) when missing.
BOOL LoadText(UINT id, char* out, int size) {
    out[0] = 0;
    return LoadStringA(UtilGetResourceModule(), id, out, size) > 0;
}

// The font state of one paint. The measuring callback reaches it through its void pointer, and
// BookPaintSplash deletes the last font.
struct PaintMeasure {
    HDC dc;
    const char* face;
    HFONT font;
    int fontSize;
};

void SelectTextFont(PaintMeasure* m, int size) {
    if (m->font && m->fontSize == size) return;
    HFONT font = MakeFont(m->face, size, FW_NORMAL);
    if (!font) UtilRaiseError(5, "CreateFontIndirectA");
    // The new font is selected before the old one is deleted, because a font must not be deleted
    // while a device context holds it.
    SelectObject(m->dc, font);
    if (m->font) DeleteObject(m->font);
    m->font = font;
    m->fontSize = size;
}

// The drawing flags must match those of the final DrawTextA in BookPaintSplash, apart from
// DT_CALCRECT, or the text would wrap differently from what was measured.
int MeasureInDC(const char* text, int width, int textSize, void* ctx) {
    PaintMeasure* m = (PaintMeasure*)ctx;
    SelectTextFont(m, textSize);
    RECT r = {0, 0, width, 0};
    DrawTextA(m->dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK | DT_RIGHT);
    return r.bottom - r.top;
}

}  // namespace

void BookSplashJoinPath(const char* folder, const char* fileValue, char* out, int size) {
    if (strchr(fileValue, ':')) {
        snprintf(out, (size_t)size, "%s", fileValue);
        return;
    }
    // The test of n keeps an empty folder from being read at index -1; such a folder yields a
    // backslash followed by the file value.
    size_t n = strlen(folder);
    snprintf(out, (size_t)size, "%s%s%s", folder, n && folder[n - 1] == '\\' ? "" : "\\", fileValue);
}

// Each size is tried with its line breaks first, then with one run of breaks fewer per pass. If
// even the smallest size is too tall, the loop still ends and leaves that last state in place.
void BookSplashFitText(char* text, const char* fullText, int* textSize, RECT* rect, BookSplashMeasure measure,
                       void* ctx) {
    for (;;) {
        int height = measure(text, rect->right - rect->left, *textSize, ctx);
        // The bottom is taken before the top moves. With a rectangle from 10 to 110 and a height
        // of 40, it is 50, the top becomes 10 + 30 = 40, and the text fills 40 to 80.
        int measuredBottom = rect->top + height;
        rect->top += (rect->bottom - rect->top - height) / 2;
        if (measuredBottom <= rect->bottom) return;
        char* lf = strchr(text, '\n');
        if (lf) {
            for (char* p = lf; *p == '\n' || *p == '\r'; ++p) *p = ' ';
            continue;
        }
        if (abs(*textSize) <= 5) return;
        // The smaller size starts again from the full text, which brings back the line breaks
        // blanked at the previous size.
        strcpy(text, fullText);
        *textSize -= 1;
    }
}

HWND BookGetSplashWindow(void) { return g_splash.window; }

int BookGetSplashTextSize(void) { return g_splash.textSize; }

HWND BookShowSplash(HINSTANCE program, HINSTANCE prev) {
    try {
        char face[LF_FACESIZE + 1];
        // Without a face name there is no splash at all; nothing has been allocated yet, so a
        // plain return is enough.
        if (!LoadText(IDS_SPLASH_FACE, face, sizeof face)) return nullptr;
        // The window class is registered only when no previous instance is passed in.
        if (!prev) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = SplashScreenWndProc;
            wc.hInstance = program;
            wc.lpszClassName = kSplashClass;
            if (!RegisterClassA(&wc)) UtilRaiseError(5, "RegisterClassA");
        }
        const DepthRow& row = RowForScreen();
        if (!LoadRegisteredPicture(row)) LoadResourcePicture(row);
        for (int i = 0; i < 4; ++i) {
            g_splash.fonts[i] = MakeFont(face, kFontPoints[i], FW_BOLD);
            if (!g_splash.fonts[i]) UtilRaiseError(5, "CreateFontIndirectA");
        }
        // The window takes the picture's size, so a picture must be loaded first. A 400 pixel wide
        // picture on a 1024 pixel screen starts at (1024 - 400) / 2 = 312.
        int x = (GetSystemMetrics(SM_CXSCREEN) - g_splash.width) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - g_splash.height) / 2;
        g_splash.window = CreateWindowExA(WS_EX_TOOLWINDOW, kSplashClass, "", WS_POPUP, x, y, g_splash.width,
                                          g_splash.height, nullptr, nullptr, program, nullptr);
        if (!g_splash.window) UtilRaiseError(5, "CreateWindowExA");
        ShowWindow(g_splash.window, SW_SHOW);
        UpdateWindow(g_splash.window);
        return g_splash.window;
    } catch (CTesException*) {
        // The picture or some of the fonts may exist by now; both helpers skip empty fields, so
        // this serves a failure at any step.
        FreeFonts();
        try {
            FreePicture();
        } catch (CTesException*) {
            // the free's own error is cleared with the rest below
        }
        UtilClearError();
        return nullptr;
    }
}

BOOL BookDestroySplash(void) {
    if (g_splash.window) {
        HWND window = g_splash.window;
        ShowWindow(window, SW_HIDE);
        UpdateWindow(window);
        // Cleared before DestroyWindow, whose messages run the window procedure again; a nested
        // call then finds no window to destroy.
        g_splash.window = nullptr;
        DestroyWindow(window);
    }
    try {
        FreePicture();
    } catch (CTesException*) {
        // The fonts are released even when freeing the picture fails, and the error then goes on
        // to the caller.
        FreeFonts();
        throw;
    }
    FreeFonts();
    return TRUE;
}

// Errors are cleared here and the answer is TRUE regardless, so a failed step leaves the splash
// with whatever was drawn before it.
BOOL BookPaintSplash(HDC dc) {
    HPALETTE oldPalette = nullptr;
    HGDIOBJ oldFont = nullptr;
    PaintMeasure m = {dc, nullptr, nullptr, 0};
    try {
        char face[LF_FACESIZE + 1];
        LoadText(IDS_SPLASH_FACE, face, sizeof face);
        m.face = face;
        if (g_splash.palette) {
            oldPalette = SelectPalette(dc, g_splash.palette, FALSE);
            if (!oldPalette) UtilRaiseError(6, "SelectPalette");
            RealizePalette(dc);
        }
        UtilDrawDib(dc, 0, 0, g_splash.width, g_splash.height, g_splash.picture, 0, 0, 0x00CC0020);
        SetBkMode(dc, TRANSPARENT);
        oldFont = GetCurrentObject(dc, OBJ_FONT);
        SelectTextFont(&m, g_splash.textSize);
        SetTextColor(dc, 0x02FFFFFF);

        char first[512], second[512], rectText[128];
        LoadText(IDS_SPLASH_TEXT_A, first, sizeof first);
        LoadText(IDS_SPLASH_TEXT_B, second, sizeof second);
        LoadText(IDS_SPLASH_RECT, rectText, sizeof rectText);
        char full[1024];
        // Each half holds at most 511 characters, so the joined text needs 1023 bytes with its
        // terminator and fits both buffers.
        lstrcpynA(full, first, sizeof full);
        lstrcpynA(full + strlen(full), second, (int)(sizeof full - strlen(full)));
        char text[1024];
        strcpy(text, full);

        const char* numbers = rectText[0] == '#' ? rectText + 1 : rectText;
        int l = 0, t = 0, r = 0, b = 0;
        UtilScanText(numbers, nullptr, " %fd , %fd , %fd , %fd ", &l, &t, &r, &b);
        RECT rect = {l, t, r, b};
        // A leading # asks for a visible frame. It is drawn before the fitting, which moves the
        // rectangle's top.
        if (rectText[0] == '#') FrameRect(dc, &rect, (HBRUSH)GetStockObject(GRAY_BRUSH));

        // Fitting works on a copy, so an error while measuring leaves the stored size alone. The
        // stored result spares the next paint the sizes already found too large.
        int size = g_splash.textSize;
        BookSplashFitText(text, full, &size, &rect, MeasureInDC, &m);
        g_splash.textSize = size;
        SelectTextFont(&m, size);
        DrawTextA(dc, text, -1, &rect, DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK | DT_RIGHT);
    } catch (CTesException*) {
        UtilClearError();
    }
    // The old font goes back first, so that the text font is no longer selected when it is
    // deleted.
    if (oldFont) SelectObject(dc, oldFont);
    if (m.font) DeleteObject(m.font);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    return TRUE;
}

LRESULT CALLBACK SplashScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        try {
            BookPaintSplash(dc);
        } catch (CTesException*) {
            UtilReportError(window, UtilGetError(), 0xFFFF);
            UtilClearError();
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_QUERYNEWPALETTE: {
        if (!g_splash.palette) return 0;
        HDC dc = GetDC(window);
        HPALETTE old = SelectPalette(dc, g_splash.palette, FALSE);
        RealizePalette(dc);
        // Repaints at once with the newly realized colours, before the old palette is selected
        // back.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        if (old) SelectPalette(dc, old, FALSE);
        ReleaseDC(window, dc);
        return 1;
    }
    case WM_PALETTECHANGED: {
        // The window's own palette change is ignored; answering it by realizing again could set
        // off an endless exchange of these messages.
        if ((HWND)wParam == window || !g_splash.palette) return 0;
        HDC dc = GetDC(window);
        HPALETTE old = SelectPalette(dc, g_splash.palette, FALSE);
        RealizePalette(dc);
        UpdateColors(dc);
        if (old) SelectPalette(dc, old, FALSE);
        ReleaseDC(window, dc);
        return 0;
    }
    case WM_KILLFOCUS: {
        HWND to = (HWND)wParam;
        char cls[81] = {};
        // Focus moving to a window of class PkBook keeps the splash up. Any other receiver, or
        // none, removes it.
        if (to && IsWindow(to) && GetClassNameA(to, cls, sizeof cls) && lstrcmpiA(cls, "PkBook") == 0) return 0;
        // Posted rather than called, so the window is not destroyed in the middle of the focus
        // change.
        PostMessageA(window, SPLASH_MSG_REMOVE, 0, 0);
        break;
    }
    case SPLASH_MSG_REMOVE:
        try {
            BookDestroySplash();
        } catch (CTesException*) {
            UtilClearError();
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
