// Painting and invalidation: the plain and region walks over the object tree,
// double buffering, immediate state paints, invalidation marks and the
// window's shared device context.
#include "pump_private.h"

namespace {

int g_paintMode = 2;
PumpBufferCopyProc g_beforeCopy = nullptr;
PumpBufferCopyProc g_afterCopy = nullptr;

class Rgn {
public:
    Rgn() = default;
    explicit Rgn(HRGN h) : m_h(h) {}
    ~Rgn() {
        if (m_h) DeleteObject(m_h);
    }
    Rgn(const Rgn&) = delete;
    Rgn& operator=(const Rgn&) = delete;
    HRGN get() const { return m_h; }
    void reset(HRGN h) {
        if (m_h) DeleteObject(m_h);
        m_h = h;
    }
private:
    HRGN m_h = nullptr;
};

class SavedDC {
public:
    // No DC: nothing saved or restored.
    explicit SavedDC(HDC dc) : m_dc(dc), m_id(dc ? SaveDC(dc) : 0) {}
    ~SavedDC() {
        if (m_id) RestoreDC(m_dc, m_id);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;
private:
    HDC m_dc;
    int m_id;
};

bool Refused(const char* function) {
    UtilRaiseError(6, function);
    return false;
}

HRGN NewRectRgn(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }

bool Combine(HRGN dst, HRGN a, HRGN b, int mode) {
    return CombineRgn(dst, a, b, mode) != ERROR || Refused("CombineRgn");
}

// A copy of src, or none after error 6.
HRGN CopyRgn(HRGN src) {
    HRGN h = CreateRectRgn(0, 0, 0, 0);
    if (!h) {
        Refused("CreateRectRgn");
        return nullptr;
    }
    if (CombineRgn(h, src, nullptr, RGN_COPY) == ERROR) {
        DeleteObject(h);
        Refused("CombineRgn");
        return nullptr;
    }
    return h;
}

// Regions are kept in client coordinates; a clip region is in device units.
bool ClipTo(HDC dc, HRGN logical) {
    POINT wnd, vp;
    GetWindowOrgEx(dc, &wnd);
    GetViewportOrgEx(dc, &vp);
    Rgn dev(CopyRgn(logical));
    if (!dev.get()) return false;
    OffsetRgn(dev.get(), vp.x - wnd.x, vp.y - wnd.y);
    return SelectClipRgn(dc, dev.get()) != ERROR || Refused("SelectClipRgn");
}

bool ClipToDifference(HDC dc, HRGN u, HRGN c) {
    Rgn d(CreateRectRgn(0, 0, 0, 0));
    if (!d.get()) return Refused("CreateRectRgn");
    return Combine(d.get(), u, c, RGN_DIFF) && ClipTo(dc, d.get());
}

bool IsShapedInThisMode(PumpObject* o) { return (o->block.flags & PUMP_ATTR_SHAPED) && g_paintMode == 2; }

BOOL CallPaint(HWND window, HDC dc, PumpObject* o) {
    try {
        return o->paint(window, dc, o, o->attributes);
    } catch (CTesException*) {
        return FALSE;
    }
}

INT_PTR CallPaint2(HWND window, HDC dc, PumpObject* o, DWORD changed) {
    try {
        return o->paint2(window, dc, o, o->attributes, changed);
    } catch (CTesException*) {
        return 0;
    }
}

// The object's visible rectangle as a region, cut to its shape when shaped.
HRGN ObjectRegion(HWND window, HDC dc, PumpObject* o) {
    RECT vr;
    PumpGetLargestBoundingRect(window, o, &vr);
    HRGN r = NewRectRgn(vr);
    if (!r) {
        Refused("CreateRectRgn");
        return nullptr;
    }
    if (IsShapedInThisMode(o) && o->paint2) {
        HRGN shape = (HRGN)CallPaint2(window, dc, o, 0);
        if (shape) {
            OffsetRgn(shape, o->block.rect.left, o->block.rect.top);
            int ok = CombineRgn(r, r, shape, RGN_AND);
            if (o->block.flags & PUMP_ATTR_REGION_KEPT) OffsetRgn(shape, -o->block.rect.left, -o->block.rect.top);
            else DeleteObject(shape);
            if (ok == ERROR) {
                DeleteObject(r);
                Refused("CombineRgn");
                return nullptr;
            }
        }
    }
    return r;
}

bool Skippable(PumpObject* o) { return (o->block.flags & PUMP_ATTR_HIDDEN) || (o->state & PUMP_OBJ_REMOVED); }

// Adds to c what the objects of a sibling list will paint over `within`.
bool AddCovered(HWND window, HDC dc, PumpObject* first, HRGN c, const RECT& within) {
    for (PumpObject* o = first; o; o = o->next) {
        if (Skippable(o) || (o->block.flags & PUMP_ATTR_CLIPPED)) continue;
        RECT overlap;
        if (!RectVisible(dc, &o->block.rect) || !IntersectRect(&overlap, &o->block.rect, &within)) continue;
        if (o->block.flags & PUMP_ATTR_TRANSPARENT) {
            if (!AddCovered(window, dc, o->firstChild, c, within)) return false;
            continue;
        }
        Rgn r(ObjectRegion(window, dc, o));
        if (!r.get() || !Combine(c, c, r.get(), RGN_OR)) return false;
    }
    return true;
}

struct Pass {
    HWND window;
    PumpWindow* rec;
    HDC dc;
    bool failed;
};

// `saved`: the caller restores the DC right after this list (a clipped parent's own save),
// so the list needs no save of its own.
void PlainWalk(Pass& p, PumpObject* first, bool saved = false) {
    // Most painted objects have no children: saving and restoring the DC around
    // an empty list costs a copy of its whole state for nothing.
    if (!first) return;
    // A save and its restore cost the driver a font selection: one per clipped block of
    // entry rows is enough.
    SavedDC outer(saved ? nullptr : p.dc);
    for (PumpObject* o = first; o; o = o->next) {
        if (Skippable(o) || !RectVisible(p.dc, &o->block.rect)) continue;
        DWORD f = o->block.flags;
        if (f & PUMP_ATTR_TRANSPARENT) SetBkMode(p.dc, TRANSPARENT);
        {
            int clipped = 0;
            if (f & PUMP_ATTR_CLIPPED) {
                clipped = SaveDC(p.dc);
                RECT vr;
                PumpGetLargestBoundingRect(p.window, o, &vr);
                IntersectClipRect(p.dc, vr.left, vr.top, vr.right, vr.bottom);
            }
            if (o->paint && !CallPaint(p.window, p.dc, o)) p.failed = true;
            if (f & PUMP_ATTR_TRANSPARENT) SetBkMode(p.dc, OPAQUE);
            PlainWalk(p, o->firstChild, clipped != 0);
            if (clipped) RestoreDC(p.dc, clipped);
        }
        if (!(f & PUMP_ATTR_SHAPED) && o->paint2 && !CallPaint2(p.window, p.dc, o, 0)) p.failed = true;
        if (p.rec->paintModeWord) o->state &= ~PUMP_OBJ_NEW;
    }
}

// false when a region was refused (error 6 raised); p.failed for callbacks.
bool RegionWalk(Pass& p, PumpObject* first, HRGN c, HRGN u) {
    for (PumpObject* o = first; o; o = o->next) {
        if (Skippable(o) || (!RectInRegion(u, &o->block.rect) && !RectInRegion(c, &o->block.rect))) continue;
        DWORD f = o->block.flags;
        RECT vr;
        PumpGetLargestBoundingRect(p.window, o, &vr);
        {
            SavedDC state(p.dc);
            Rgn cKeep(CopyRgn(c)), uKeep(CopyRgn(u));
            if (!cKeep.get() || !uKeep.get()) return false;
            if ((f & PUMP_ATTR_PAINTED_OVER) && o->next) {
                if (!AddCovered(p.window, p.dc, o->next, c, vr) || !ClipToDifference(p.dc, u, c)) return false;
            }
            Rgn cOwn;
            if (f & PUMP_ATTR_ROOT) {
                cOwn.reset(CopyRgn(c));
                if (!cOwn.get() || !AddCovered(p.window, p.dc, o->firstChild, c, vr) || !ClipToDifference(p.dc, u, c))
                    return false;
            }
            if (f & PUMP_ATTR_TRANSPARENT) SetBkMode(p.dc, TRANSPARENT);
            Rgn own(ObjectRegion(p.window, p.dc, o));
            if (!own.get() || !Combine(u, u, own.get(), RGN_AND) || !ClipToDifference(p.dc, u, c)) return false;
            if (o->paint && !CallPaint(p.window, p.dc, o)) p.failed = true;
            if (f & PUMP_ATTR_ROOT) {
                if (!Combine(c, cOwn.get(), nullptr, RGN_COPY) || !ClipToDifference(p.dc, u, c)) return false;
            }
            if (f & PUMP_ATTR_CLIPPED) PlainWalk(p, o->firstChild, true);
            else if (!RegionWalk(p, o->firstChild, c, u)) return false;
            if (!Combine(u, uKeep.get(), nullptr, RGN_COPY) || !Combine(c, cKeep.get(), nullptr, RGN_COPY)) return false;
        }
        if (!(f & PUMP_ATTR_SHAPED) && o->paint2 && !CallPaint2(p.window, p.dc, o, 0)) p.failed = true;
        if (p.rec->paintModeWord) o->state &= ~PUMP_OBJ_NEW;
    }
    return true;
}

// Paints the tree into dc by the plain or the region walk: 1 or 0.
int PaintTree(Pass& p, bool regions, HRGN c, HRGN u) {
    PumpObject* root = p.rec->root;
    if (!root) return 1;
    if (regions && c && u) {
        if (!RegionWalk(p, root, c, u)) return 0;
    } else {
        PlainWalk(p, root);
    }
    return p.failed ? 0 : 1;
}

// The walk paints all of box: the window says its tree paints every pixel of the root's
// rectangle, the root is shown, opaque and painted, and its rectangle holds the box.
bool RootPaintsBox(const Pass& p, const RECT& box) {
    PumpObject* root = p.rec->root;
    if (!p.rec->rootPaintsAll || !root || !root->paint || Skippable(root)) return false;
    if (root->block.flags & PUMP_ATTR_TRANSPARENT) return false;
    RECT both;
    return IntersectRect(&both, &root->block.rect, &box) && EqualRect(&both, &box);
}

// Nothing but the root's own fill shows in the paint's box: one fill straight to the window
// cannot flicker, and a buffer the size of the box would cost more than the fill. The walk
// sets clip regions of its own, so a DC already cut by its caller keeps the buffer, whose
// copy back honours that cut.
bool OnlyTheRootShows(const Pass& p) {
    RECT box;
    if (GetClipBox(p.dc, &box) == ERROR || !RootPaintsBox(p, box)) return false;
    for (PumpObject* o = p.rec->root->firstChild; o; o = o->next) {
        RECT overlap;
        if (!Skippable(o) && IntersectRect(&overlap, &o->block.rect, &box)) return false;
    }
    Rgn callers(CreateRectRgn(0, 0, 0, 0));
    return callers.get() && GetClipRgn(p.dc, callers.get()) == 0;
}

int PaintBuffered(Pass& p, bool regions, HRGN c, HRGN u, bool hooks) {
    HDC screen = p.dc;
    RECT box;
    GetClipBox(screen, &box);
    int w = box.right - box.left, h = box.bottom - box.top;
    HDC mem = PumpTakePaintBuffer(p.rec, screen, w, h);
    if (!mem) return 0;
    SetWindowOrgEx(mem, box.left, box.top, nullptr);
    IntersectClipRect(mem, box.left, box.top, box.right, box.bottom);
    // Reading the screen back is a round trip to the display with the whole box; it is needed
    // only where the walk may leave pixels of the box unpainted.
    // Otherwise the box starts black, as in a buffer made for the paint: the kept buffer
    // still holds the last paint's pixels.
    if (!RootPaintsBox(p, box)) BitBlt(mem, box.left, box.top, w, h, screen, box.left, box.top, SRCCOPY);
    else PatBlt(mem, box.left, box.top, w, h, BLACKNESS);
    if (hooks && g_beforeCopy) g_beforeCopy(p.window);
    // What measures during the paint measures on the buffer too.
    bool lent = p.rec->sharedDC == screen;
    if (lent) p.rec->sharedDC = mem;
    p.dc = mem;
    int ok = 0;
    try {
        ok = PaintTree(p, regions, c, u);
    } catch (CTesException* e) {
        p.dc = screen;
        if (lent) p.rec->sharedDC = screen;
        PumpGiveBackPaintBuffer(p.rec, mem);
        throw e;
    }
    p.dc = screen;
    if (lent) p.rec->sharedDC = screen;
    if (ok) {
        BitBlt(screen, box.left, box.top, w, h, mem, box.left, box.top, SRCCOPY);
        if (hooks && g_afterCopy) g_afterCopy(p.window);
    }
    PumpGiveBackPaintBuffer(p.rec, mem);
    return ok;
}

}  // namespace

int PumpGetCurrentPaintMode() { return g_paintMode; }

void PumpSetCurrentPaintMode(int mode) { g_paintMode = mode; }

int PumpSetRootPaintsAll(HWND window, int on) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return 0;
    }
    rec->rootPaintsAll = on ? 1 : 0;
    return 1;
}

void PumpSetDoubleBufferHooks(PumpBufferCopyProc before, PumpBufferCopyProc after) {
    g_beforeCopy = before;
    g_afterCopy = after;
}

int PumpPaintWindow(HWND window, HDC dc, HRGN covered, HRGN update) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) {
        UtilRaiseError(86, "");
        return 0;
    }
    Pass p = { window, rec, dc, false };
    switch (g_paintMode) {
    case 0: return PaintTree(p, false, nullptr, nullptr);
    case 3: return PaintBuffered(p, false, nullptr, nullptr, true);
    case 4: return PaintBuffered(p, true, covered, update, true);
    default:
        // Each object drawn straight to a window costs the window's driver its own set-up
        // (fonts above all): the same walk into a buffer, copied once, shows the same.
        // A palette display keeps the direct walk, its colours being the palette's.
        if (GetObjectType(dc) == OBJ_DC && !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
            if (!OnlyTheRootShows(p)) return PaintBuffered(p, true, covered, update, false);
            // Only the background shows: the paints to come will want the buffer.
            RECT client;
            if (GetClientRect(window, &client)) PumpReadyPaintBuffer(rec, dc, client.right, client.bottom);
        }
        return PaintTree(p, true, covered, update);
    }
}

int PumpPaintObjectDC(HWND window, HDC dc, PumpObject* object) {
    if (!object) return 1;
    bool failed = false;
    SavedDC outer(dc);
    DWORD f = object->block.flags;
    if (f & PUMP_ATTR_TRANSPARENT) SetBkMode(dc, TRANSPARENT);
    int clipped = 0;
    if (f & PUMP_ATTR_CLIPPED) {
        clipped = SaveDC(dc);
        RECT vr;
        PumpGetLargestBoundingRect(window, object, &vr);
        IntersectClipRect(dc, vr.left, vr.top, vr.right, vr.bottom);
    }
    if (object->paint && !CallPaint(window, dc, object)) failed = true;
    SetBkMode(dc, OPAQUE);
    for (PumpObject* c = object->firstChild; c; c = c->next)
        if (!PumpPaintObjectDC(window, dc, c)) failed = true;
    if (clipped) RestoreDC(dc, clipped);
    if (!(f & PUMP_ATTR_SHAPED) && object->paint2 && !CallPaint2(window, dc, object, 0)) failed = true;
    return failed ? 0 : 1;
}

int PumpPaintObjectTree(HWND window, PumpObject* object) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !object) return 0;
    if (rec->paintModeWord) object->state &= ~PUMP_OBJ_NEW;
    if (!object->paint) return 1;
    HDC dc = PumpGetSharedDC(window);
    if (!dc) return 0;
    int ok = CallPaint(window, dc, object) ? 1 : 0;
    PumpReleaseSharedDC(window);
    if (!ok) {
        if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
        UtilClearError();
    }
    return ok;
}

int PumpInvalidateObject(HWND window, PumpObject* object) {
    if (!object) return 1;
    for (PumpObject* a = object; a; a = a->parent)
        if (a->state & PUMP_OBJ_INVALIDATED) return 1;
    if (!PumpIsObjectVisible(object)) return 1;
    RECT r;
    PumpGetLargestBoundingRect(window, object, &r);
    object->state |= PUMP_OBJ_INVALIDATED;
    InvalidateRect(window, &r, FALSE);
    return 1;
}

int PumpMarkObjectDirty(HWND window, PumpObject* object) {
    if (!object) return 1;
    object->block.flags &= ~PUMP_ATTR_HIDDEN;
    return PumpInvalidateObject(window, object);
}

int PumpMarkObjectClean(HWND window, PumpObject* object) {
    if (!object) return 1;
    PumpInvalidateObject(window, object);
    object->block.flags |= PUMP_ATTR_HIDDEN;
    return 1;
}

static void ClearMarks(PumpObject* first) {
    for (PumpObject* o = first; o; o = o->next) {
        o->state &= ~PUMP_OBJ_INVALIDATED;
        ClearMarks(o->firstChild);
    }
}

int PumpClearDirtyMarks(HWND window, PumpObject* first) {
    if (!first) {
        PumpWindow* rec = PumpGetRecord(window);
        first = rec ? rec->root : nullptr;
    }
    ClearMarks(first);
    return 1;
}

HDC PumpGetSharedDC(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) return nullptr;
    if (rec->sharedDC) {
        ++rec->sharedDCCount;
        return rec->sharedDC;
    }
    // Outside a paint the shared DC only measures: a memory DC like the screen gives the
    // same sizes without the window's visible region and its driver's font set-up.
    HDC dc = UtilBorrowMemoryDC(nullptr);
    if (!dc) {
        UtilRaiseError(6, "CreateCompatibleDC");
        return nullptr;
    }
    rec->sharedDC = dc;
    rec->sharedDCCount = 1;
    return dc;
}

BOOL PumpIsSharedDC(HWND window, HDC dc) {
    PumpWindow* rec = dc ? PumpGetRecord(window) : nullptr;
    return rec && rec->sharedDC == dc;
}

int PumpReleaseSharedDC(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->sharedDC) return 0;
    if (rec->sharedDCCount > 0 && --rec->sharedDCCount == 0) PumpDropSharedDC(window);
    return 1;
}

void PumpDropSharedDC(HWND window) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec || !rec->sharedDC) return;
    // A paint lends its own DC; one made for measuring is a memory DC.
    if (GetObjectType(rec->sharedDC) == OBJ_MEMDC) UtilReturnMemoryDC(rec->sharedDC);
    else ReleaseDC(window, rec->sharedDC);
    rec->sharedDC = nullptr;
}

int PumpGetUpdateRect(HWND window, RECT* out) {
    PumpWindow* rec = PumpGetRecord(window);
    if (rec && !IsRectEmpty(&rec->forcedUpdate)) *out = rec->forcedUpdate;
    else GetUpdateRect(window, out, FALSE);
    return 1;
}

int PumpSetPaintMode(HWND window, int value) {
    PumpWindow* rec = PumpGetRecord(window);
    if (!rec) return 0;
    rec->paintModeWord = value;
    return 1;
}

int PumpInvalidateObjectFlag(HWND window, PumpObject* object, DWORD changed) {
    if (!object || !object->paint2 || (object->state & PUMP_OBJ_NEW)) return 1;
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(5, "GetDC");
        return 0;
    }
    int result = 1;
    {
        SavedDC state(dc);
        if (object->block.flags & PUMP_ATTR_TRANSPARENT) SetBkMode(dc, TRANSPARENT);
        RECT vr;
        PumpGetLargestBoundingRect(window, object, &vr);
        if (IntersectClipRect(dc, vr.left, vr.top, vr.right, vr.bottom) == ERROR) {
            result = 0;
        } else if (!CallPaint2(window, dc, object, changed)) {
            if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
            UtilClearError();
        }
    }
    ReleaseDC(window, dc);
    if (!result) UtilRaiseError(6, "IntersectClipRect");
    return result;
}
