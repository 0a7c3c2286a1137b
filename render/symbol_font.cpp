// The program's own symbol font: where the system has no "WingDings" face, the one written
// beside the program is added for this process only, so the zodiac signs and the ticked box
// draw as symbols rather than as the plain letters of their codes.
#include <string.h>

#include "stock.h"

namespace {

char g_added[MAX_PATH];  // the file added, empty when none was

int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *(BOOL*)found = TRUE;
    return 0;
}

}  // namespace

BOOL DrawHasSymbolFace(void) {
    LOGFONTA wanted = {};
    wanted.lfCharSet = SYMBOL_CHARSET;
    lstrcpynA(wanted.lfFaceName, DRAW_SYMBOL_FACE, LF_FACESIZE);
    BOOL found = FALSE;
    HDC dc = GetDC(nullptr);
    if (!dc) return FALSE;
    EnumFontFamiliesExA(dc, &wanted, NoteFace, (LPARAM)&found, 0);
    ReleaseDC(nullptr, dc);
    return found;
}

BOOL DrawAddSymbolFont(void) {
    if (g_added[0]) return TRUE;
    if (DrawHasSymbolFace()) return TRUE;
    char path[MAX_PATH] = {};
    const DWORD len = GetModuleFileNameA(nullptr, path, sizeof path);
    if (!len || len >= sizeof path) return FALSE;
    char* slash = strrchr(path, '\\');
    const size_t folder = slash ? (size_t)(slash - path) + 1 : 0;
    if (folder + sizeof DRAW_SYMBOL_FONT_FILE > sizeof path) return FALSE;
    memcpy(path + folder, DRAW_SYMBOL_FONT_FILE, sizeof DRAW_SYMBOL_FONT_FILE);
    if (AddFontResourceExA(path, FR_PRIVATE, nullptr) <= 0) return FALSE;
    lstrcpynA(g_added, path, sizeof g_added);
    return TRUE;
}

void DrawRemoveSymbolFont(void) {
    if (!g_added[0]) return;
    RemoveFontResourceExA(g_added, FR_PRIVATE, nullptr);
    g_added[0] = 0;
}

BOOL DrawAddedSymbolFont(void) { return g_added[0] != 0; }
