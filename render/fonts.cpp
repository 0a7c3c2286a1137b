// The program's font maker: one shared font request, the minimum size and the
// small-font rule, the face as the system spells it, and the one call that creates.
#include <string.h>

#include "settings.h"
#include "stock.h"
#include "stock_tables.h"
#include "tsutil.h"

namespace {

LOGFONTA g_request;               // user-interface thread only
DrawCreateFontProc g_createHook;
bool g_minimumRead;
int g_minimumSize;

BYTE CharsetOfCodePage(UINT codePage) {
    static const struct {
        UINT codePage;
        BYTE charset;
    } kCharsets[] = {
        {1250, EASTEUROPE_CHARSET}, {1251, RUSSIAN_CHARSET}, {1253, GREEK_CHARSET}, {1254, TURKISH_CHARSET},
        {1255, HEBREW_CHARSET},     {1256, ARABIC_CHARSET},  {1257, BALTIC_CHARSET},
    };
    for (const auto& row : kCharsets)
        if (row.codePage == codePage) return row.charset;
    return ANSI_CHARSET;
}

// The quality the system's smoothing setting gives a font that leaves it open, which draws
// the same as leaving it open. Said in the font, it spares the display driver under the X
// display looking up its smoothing defaults again each time the font is selected into a
// DC, thousands of times in one turn of full pages. ClearType stays open: no quality but
// the default follows its own settings.
BYTE QualityOfSystemSmoothing() {
    BOOL smoothing = FALSE;
    if (!SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0)) return DEFAULT_QUALITY;
    if (!smoothing) return NONANTIALIASED_QUALITY;
    UINT type = 0;
    if (!SystemParametersInfoA(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0)) return DEFAULT_QUALITY;
    return type == FE_FONTSMOOTHINGSTANDARD ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
}

int CALLBACK TakeFirstFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM out) {
    *(LOGFONTA*)out = *font;
    return 0;  // the first is enough
}

// With no DC given, a memory DC compatible with the screen: it lists the same faces at the
// same resolution, and unlike the screen's own DC it is had without asking the window system
// about the display.
struct MeasureDC {
    HDC dc;
    bool owned;
    explicit MeasureDC(HDC given) : dc(given), owned(false) {
        if (!dc) {
            dc = UtilBorrowMemoryDC(nullptr);
            owned = true;
        }
    }
    ~MeasureDC() {
        if (owned) UtilReturnMemoryDC(dc);
    }
};

}  // namespace

LOGFONTA* BookGetLogFont(void) { return &g_request; }

void BookFillLogFont(const char* face) {
    memset(&g_request, 0, sizeof g_request);
    lstrcpynA(g_request.lfFaceName, face ? face : "", LF_FACESIZE);
    // Callers spell the face both ways ("WingDings", "Wingdings"); either is the symbol face.
    g_request.lfCharSet = lstrcmpiA(g_request.lfFaceName, DRAW_SYMBOL_FACE) == 0 ? SYMBOL_CHARSET
                                                                                 : CharsetOfCodePage(UtilGetCodePage());
}

DrawCreateFontProc DrawSetCreateFontHook(DrawCreateFontProc hook) {
    DrawCreateFontProc old = g_createHook;
    g_createHook = hook;
    return old;
}

void DrawForgetMinimumFontSize(void) { g_minimumRead = false; }

HFONT DrawCreateFontFromRequest(const LOGFONTA* request) {
    if (g_createHook) return g_createHook(request);
    LOGFONTA made = *request;
    if (made.lfQuality == DEFAULT_QUALITY) made.lfQuality = QualityOfSystemSmoothing();
    return CreateFontIndirectA(&made);
}

HFONT DrawCreateFontByFace(HDC dc, const char* face, int size, int style, BOOL vertical) {
    if (!g_minimumRead) {
        g_minimumSize = AppReadSettingInt(APP_KEY_USER_SETUP, "Grief", 0, 1);
        g_minimumRead = true;
    }
    // Compared unsigned, so a negative pixel height is never raised.
    if (g_minimumSize != 0 && (unsigned)size <= (unsigned)g_minimumSize) size = g_minimumSize;

    int noSmallFont = AppReadSettingInt(APP_KEY_SETTINGS, "NoSmallFont", 0, 0);
    if ((unsigned)size < 8 && face && strcmp(face, "Arial") == 0 && noSmallFont == 0) face = "Small Fonts";

    MeasureDC screen(dc);
    BookFillLogFont(face);
    LOGFONTA found;
    memset(&found, 0, sizeof found);
    if (screen.dc) {
        LOGFONTA wanted = g_request;
        if (EnumFontFamiliesExA(screen.dc, &wanted, TakeFirstFont, (LPARAM)&found, 0) == 0 && found.lfFaceName[0])
            g_request = found;
    }
    g_request.lfWeight = (style & DRAW_FONT_BOLD) ? FW_BOLD : FW_NORMAL;
    g_request.lfItalic = (style & DRAW_FONT_ITALIC) ? TRUE : FALSE;
    g_request.lfUnderline = (style & DRAW_FONT_UNDERLINE) ? TRUE : FALSE;
    g_request.lfStrikeOut = (style & DRAW_FONT_STRIKEOUT) ? TRUE : FALSE;
    if (size <= 0)
        g_request.lfHeight = size;
    else
        g_request.lfHeight = -MulDiv(size, screen.dc ? GetDeviceCaps(screen.dc, LOGPIXELSY) : 96, 72);
    g_request.lfWidth = 0;
    if (vertical) {
        g_request.lfEscapement = 900;
        g_request.lfOrientation = 900;
    }
    return DrawCreateFontFromRequest(&g_request);
}
