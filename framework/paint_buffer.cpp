// The off-screen buffer a window paints into: kept from one paint to the next, and readied
// ahead of the window's first buffered paint.
//
// A buffer made for each paint is memory the system hands over page by page as it is first
// written: a paint of the whole book took some seven hundred page faults, a few milliseconds
// of every full paint and turn. The kept buffer is faulted in once. The first one is made
// while only the window's background shows, and a worker thread writes to each of its pages
// while the window's thread goes on starting up.
#include "pump_private.h"
#include "util_dib.h"

struct PumpPaintBuffer {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    int width, height, bits;
    BYTE* pixels;      // a section's pixels, none for a bitmap like the screen's
    HANDLE warming;    // the thread still writing to them
    int saved;         // the state taken before a paint, restored after
    bool busy;
};

namespace {

const SIZE_T kPage = 4096;

struct Warm {
    BYTE* pixels;
    SIZE_T bytes;
};

DWORD WINAPI TouchPages(void* param) {
    auto* warm = (Warm*)param;
    for (SIZE_T at = 0; at < warm->bytes; at += kPage) warm->pixels[at] = 0;
    delete warm;
    return 0;
}

void WaitForWarming(PumpPaintBuffer* b) {
    if (!b->warming) return;
    WaitForSingleObject(b->warming, INFINITE);
    CloseHandle(b->warming);
    b->warming = nullptr;
}

void FreeBuffer(PumpPaintBuffer* b) {
    WaitForWarming(b);
    if (b->dc) {
        SelectObject(b->dc, b->old);
        DeleteDC(b->dc);
    }
    if (b->bitmap) DeleteObject(b->bitmap);
    delete b;
}

int ScreenBits(HDC screen) { return GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES); }

// A bitmap of the screen's kind. On a true-colour screen it is a section of the same layout,
// whose pixels the program can reach, so that a worker can fault them in.
HBITMAP MakeBitmap(HDC screen, int width, int height, BYTE** pixels) {
    *pixels = nullptr;
    if (ScreenBits(screen) == 32) {
        BITMAPINFO info = UtilTopDownDib32(width, height);
        void* bits = nullptr;
        if (HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
            *pixels = (BYTE*)bits;
            return section;
        }
    }
    return CreateCompatibleBitmap(screen, width, height);
}

// Makes a buffer of at least the size asked into made; false, with the refused call named,
// when the system refuses one of its parts.
bool MakeBuffer(HDC screen, int width, int height, PumpPaintBuffer* made, const char** refused) {
    *made = {};
    made->width = width > 0 ? width : 1;
    made->height = height > 0 ? height : 1;
    made->bits = ScreenBits(screen);
    // A buffer DC made from the window's would carry the window's display driver, which sets
    // itself up again on every font selected; a DC like the screen's takes the same
    // screen-compatible bitmap without that cost, as the shared measuring DC does.
    made->dc = CreateCompatibleDC(nullptr);
    made->bitmap = made->dc ? MakeBitmap(screen, made->width, made->height, &made->pixels) : nullptr;
    made->old = made->bitmap ? SelectObject(made->dc, made->bitmap) : nullptr;
    if (made->old) return true;
    *refused = !made->dc ? "CreateCompatibleDC" : !made->bitmap ? "CreateCompatibleBitmap" : "SelectObject";
    if (made->dc) DeleteDC(made->dc);
    if (made->bitmap) DeleteObject(made->bitmap);
    return false;
}

bool Fits(const PumpPaintBuffer* b, HDC screen, int width, int height) {
    return b->width >= width && b->height >= height && b->bits == ScreenBits(screen) &&
           GetObjectType(b->dc) == OBJ_MEMDC;
}

}  // namespace

HDC PumpTakePaintBuffer(PumpWindow* rec, HDC screen, int width, int height) {
    const char* refused = nullptr;
    PumpPaintBuffer* kept = rec->paintBuffer;
    if (kept && kept->busy) {
        // A paint inside a paint of the same window draws into a buffer of its own, which
        // the DC alone stands for: given back, the DC and its bitmap go.
        PumpPaintBuffer own;
        if (!MakeBuffer(screen, width, height, &own, &refused)) return UtilRaiseError(6, refused), nullptr;
        return own.dc;
    }
    if (kept && !Fits(kept, screen, width, height)) {
        int w = kept->width > width ? kept->width : width, h = kept->height > height ? kept->height : height;
        rec->paintBuffer = nullptr;
        FreeBuffer(kept);
        kept = nullptr;
        width = w;
        height = h;
    }
    if (!kept) {
        PumpPaintBuffer made;
        if (!MakeBuffer(screen, width, height, &made, &refused)) return UtilRaiseError(6, refused), nullptr;
        kept = rec->paintBuffer = new PumpPaintBuffer(made);
    }
    WaitForWarming(kept);
    kept->busy = true;
    kept->saved = SaveDC(kept->dc);
    return kept->dc;
}

void PumpGiveBackPaintBuffer(PumpWindow* rec, HDC dc) {
    PumpPaintBuffer* kept = rec->paintBuffer;
    if (kept && kept->dc == dc) {
        if (kept->saved) RestoreDC(dc, kept->saved);
        kept->saved = 0;
        kept->busy = false;
        return;
    }
    // A nested paint's own buffer.
    HBITMAP bitmap = (HBITMAP)GetCurrentObject(dc, OBJ_BITMAP);
    DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
}

void PumpReadyPaintBuffer(PumpWindow* rec, HDC screen, int width, int height) {
    if (rec->paintBuffer || width <= 0 || height <= 0) return;
    const char* refused = nullptr;
    PumpPaintBuffer buffer;
    if (!MakeBuffer(screen, width, height, &buffer, &refused)) return;  // the first paint that needs one makes it
    PumpPaintBuffer* made = rec->paintBuffer = new PumpPaintBuffer(buffer);
    if (!made->pixels) return;
    auto* warm = new Warm{made->pixels, (SIZE_T)made->width * 4 * (SIZE_T)made->height};
    made->warming = CreateThread(nullptr, 64 * 1024, TouchPages, warm, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!made->warming) delete warm;
}

void PumpFreePaintBuffer(PumpWindow* rec) {
    if (!rec->paintBuffer) return;
    FreeBuffer(rec->paintBuffer);
    rec->paintBuffer = nullptr;
}
