// The pictures of conflicting versions: the conflict mark beside the small picture of the
// section kind that shows the record, composed once per pair into the tree's image list.
#include <map>
#include <utility>

#include "conflicts.h"
#include "entry.h"
#include "entry_handlers.h"

#include "framework/section_instance.h"
#include "section_class.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

enum { BMP_MARK_MAIN = 2725, BMP_MARK_VERSION = 2728 };
// Width of one half of the icon: the mark is centred from x 0 and the kind's picture from x 16.
const int kHalf = 16;
const int kFirstImages = 20;
const int kGrowBy = 180;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The images already added, by (section kind's module and picture, role).
using ImageKey = std::pair<std::pair<HMODULE, UINT>, int>;
HIMAGELIST g_images = nullptr;
// The indexes hold only for the present g_images, so the map is cleared whenever the list is
// created or destroyed.
std::map<ImageKey, int> g_added;

// A view found for the record itself wins over one found by its type; null when the record is
// unusable or neither lookup finds a view.
const SectionClass* KindOf(HWND window, BackRecord record) {
    if (!Usable(record)) return nullptr;
    auto* view = (SectionInstance*)EntryFindSectionView(window, record);
    if (!view) view = (SectionInstance*)EntryFindSectionViewByType(window, record);
    return view ? view->sectionClass : nullptr;
}

// The kind's picture id: the class names it in one of two slots, depending on the kind.
UINT KindBitmapId(const SectionClass* kind, HBITMAP* loaded) {
    *loaded = nullptr;
    if (!kind) return 0;
    // The first slot whose bitmap loads wins. Its id becomes part of the cache key, and the bitmap
    // is the caller's to delete.
    for (UINT id : {kind->secondStringId, kind->resourceId}) {
        if (!id) continue;
        if (HBITMAP bitmap = UtilLoadBitmap(kind->resourceModule, id, 0)) {
            *loaded = bitmap;
            return id;
        }
    }
    return 0;
}

// Puts the old object back before deleting the DC, since a bitmap can be selected into only one DC
// at a time and cannot be deleted while selected.
struct MemoryDc {
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    MemoryDc(HDC like, HGDIOBJ bitmap) : dc(CreateCompatibleDC(like)) {
        if (dc && bitmap) old = SelectObject(dc, bitmap);
    }
    ~MemoryDc() {
        if (!dc) return;
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
};

// Draws a picture into the half at x, centred, its top-left colour left out.
void DrawHalf(HDC dc, int x, HBITMAP bitmap) {
    if (!bitmap) return;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    COLORREF key;
    {
        // The inner scope deselects the bitmap before it is handed on for drawing.
        MemoryDc source(dc, bitmap);
        key = source.dc ? GetPixel(source.dc, 0, 0) : CONFLICT_ICON_KEY;
    }
    // A 12-pixel-wide picture in the half at 16 starts at 16 + (16 - 12) / 2 = 18; a 20-pixel one
    // starts at 14 and reaches into the mark's half.
    int left = x + (kHalf - info.bmWidth) / 2, top = (kHalf - info.bmHeight) / 2;
    RECT at = {left, top, left + info.bmWidth, top + info.bmHeight};
    UtilDrawTransparentBitmap(dc, &at, bitmap, 0, key);
}

HBITMAP Compose(int role, HBITMAP kindBitmap) {
    HDC screen = GetDC(nullptr);
    HBITMAP result = CreateCompatibleBitmap(screen, CONFLICT_ICON_WIDTH, CONFLICT_ICON_HEIGHT);
    if (!result) {
        ReleaseDC(nullptr, screen);
        UtilRaiseError(5, "CreateCompatibleBitmap");
        return nullptr;
    }
    {
        // This scope ends before the return, so the caller gets a bitmap that is no longer
        // selected.
        MemoryDc to(screen, result);
        if (to.dc) {
            HBRUSH key = CreateSolidBrush(CONFLICT_ICON_KEY);
            RECT all = {0, 0, CONFLICT_ICON_WIDTH, CONFLICT_ICON_HEIGHT};
            // What neither picture covers keeps the key colour, which ImageList_AddMasked later
            // turns transparent.
            FillRect(to.dc, &all, key);
            DeleteObject(key);
            if (UINT mark = ConflictMarkId(role)) {
                HBITMAP markBitmap = UtilLoadBitmap(UtilGetResourceModule(), mark, 0);
                if (!markBitmap) UtilRaiseError(86, "");
                DrawHalf(to.dc, 0, markBitmap);
                if (markBitmap) DeleteObject(markBitmap);
            }
            DrawHalf(to.dc, kHalf, kindBitmap);
        }
    }
    ReleaseDC(nullptr, screen);
    return result;
}

} // namespace

UINT ConflictMarkId(int role) {
    switch (role) {
    case CONFLICT_ROLE_MAIN: return BMP_MARK_MAIN;
    case CONFLICT_ROLE_VERSION: return BMP_MARK_VERSION;
    // With 0, Compose draws no mark and leaves the left half in the key colour.
    default: return 0;
    }
}

HBITMAP ConflictLoadKindBitmap(HWND window, BackRecord record) {
    HBITMAP bitmap = nullptr;
    KindBitmapId(KindOf(window, record), &bitmap);
    return bitmap;
}

// Composes afresh on each call, bypassing the image list; the caller owns the result. Without a
// kind picture only the mark is drawn.
HBITMAP ConflictComposeIcon(HWND window, int role, BackRecord record) {
    HBITMAP kind = ConflictLoadKindBitmap(window, record);
    HBITMAP composed = Compose(role, kind);
    if (kind) DeleteObject(kind);
    return composed;
}

HIMAGELIST ConflictImageList() {
    if (!g_images) {
        g_images = ImageList_Create(CONFLICT_ICON_WIDTH, CONFLICT_ICON_HEIGHT, ILC_MASK | ILC_COLORDDB, kFirstImages,
                                    kGrowBy);
        if (!g_images) UtilRaiseError(5, "ImageList_Create");
        g_added.clear();
    }
    return g_images;
}

int ConflictImageIndex(HWND window, int role, BackRecord record) {
    HIMAGELIST images = ConflictImageList();
    if (!images) return -1;
    const SectionClass* kind = KindOf(window, record);
    HBITMAP kindBitmap = nullptr;
    UINT id = KindBitmapId(kind, &kindBitmap);
    // Records with no loadable picture share the key {{null, 0}, role}, and so one image per role.
    ImageKey key = {{id ? kind->resourceModule : nullptr, id}, role};
    auto found = g_added.find(key);
    if (found != g_added.end()) {
        // The picture was loaded only to learn which id applies, so a hit discards it.
        if (kindBitmap) DeleteObject(kindBitmap);
        return found->second;
    }
    HBITMAP composed = Compose(role, kindBitmap);
    if (kindBitmap) DeleteObject(kindBitmap);
    if (!composed) return -1;
    int index = ImageList_AddMasked(images, composed, CONFLICT_ICON_KEY);
    // The image list keeps its own copy of the pixels.
    DeleteObject(composed);
    if (index < 0) return UtilRaiseError(5, "ImageList_AddMasked"), -1;
    g_added[key] = index;
    return index;
}

// The dialog detaches the list from its tree before calling this. The next ConflictImageList call
// starts a new list.
void ConflictDestroyImageList() {
    if (g_images) ImageList_Destroy(g_images);
    g_images = nullptr;
    g_added.clear();
}
