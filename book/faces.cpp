// One face of a cover, a divider page or a section's divider leaf: the picture stored in
// the section's row, placed and scaled by the row's details word, or a texture, or nothing.
#include "app_data.h"
#include "book.h"
#include "framework/section_instance.h"
#include "render/element_template.h"
#include "render/gdi_guard.h"
#include "render/render.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// BookBuildDividerPage reads the details word of the section's row, chooses a parent and box, and
// adds one child object that carries either a copied picture or a texture template. The child's
// paint procedure then works from the attributes stored there: the picture painters read the
// details word again, let BookFaceDisplaySize work out the size and BookFacePlace the position,
// while BookPaintCoverFace fills the rectangle with a stock pattern. The picture copy sits in the
// cursor field and passes to the object once its destroy handler is attached; before that, the
// builder frees it on failure.
const UINT kFaceObject = 0x80000500u;
const UINT kLeftPage = 0x80000210u, kRightPage = 0x80000220u;
const UINT kLeftBody = 0x80000222u, kRightBody = 0x80000223u;
const UINT kFaceType = 13;
const DWORD kFaceFlags = 0x02001000u;

enum { FIELD_FRONT_BITMAP = 13, FIELD_BACK_BITMAP = 14, FIELD_FRONT_METAFILE = 15, FIELD_BACK_METAFILE = 16 };

// The font slot holds a stock object number for BookPaintCoverFace. The picture painters do not
// look at it, so their rows pass 0.
constexpr ElementTemplate FaceRow(int field, PumpPaintProc paint, int stock) {
    ElementTemplate row = {};
    row.fieldId = field;
    row.kind = 8;
    row.width = 100;
    row.height = 100;
    row.sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_PERCENT;
    row.font = stock;
    row.paint = paint;
    return row;
}

// A fieldId of -1 closes the table. The code here reads just the first row of a table.
constexpr ElementTemplate EndRow() {
    ElementTemplate row = {};
    row.fieldId = -1;
    return row;
}

// The row's fieldId tells the shared painter which details word to read again, so front and back
// need separate tables though they paint alike.
const ElementTemplate kFrontBitmap[] = {FaceRow(BOOK_FIELD_FRONT_DETAILS, BookPaintCoverBitmap, 0), EndRow()};
const ElementTemplate kBackBitmap[] = {FaceRow(BOOK_FIELD_BACK_DETAILS, BookPaintCoverBitmap, 0), EndRow()};
const ElementTemplate kFrontMetafile[] = {FaceRow(BOOK_FIELD_FRONT_DETAILS, BookPaintCoverMetafile, 0), EndRow()};
const ElementTemplate kBackMetafile[] = {FaceRow(BOOK_FIELD_BACK_DETAILS, BookPaintCoverMetafile, 0), EndRow()};

// Runs when the face object is destroyed. Zeroing the field means a repeated call finds nothing to
// free.
int FreeFaceDib(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->cursor) UtilFreeDib((HGLOBAL)attr->cursor);
    attr->cursor = 0;
    return PUMP_CONTINUE;
}

int FreeFaceMetafile(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->cursor) UtilFreeMetafile((HGLOBAL)attr->cursor);
    attr->cursor = 0;
    return PUMP_CONTINUE;
}

// After raising the error this returns null, so the builder tests the result before it uses the
// object.
PumpObject* NeedObject(HWND window, UINT id) {
    PumpObject* object = PumpGetObjectFromID(window, id);
    if (!object) UtilRaiseError(1, "A page of the book is missing.");
    return object;
}

// Works on a copy, so the page's own rectangle stays as it is.
RECT PageBox(PumpObject* page) {
    RECT box = PumpObjectAttributes(page)->rect;
    box.bottom -= AppGetSystemValue(28);
    return box;
}

// The attributes hold the address of the template row, not a copy, so the row must outlive the
// object; the tables here are static for that reason.
const ElementTemplate* Row(struct PumpObjectAttributes* attr) { return (const ElementTemplate*)attr->kindWord; }

// The details word and the box of a picture face; false when they cannot be had.
bool PictureFrame(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, DWORD* details, RECT* box) {
    const ElementTemplate* row = Row(attr);
    if (!row || !RenderReadRecordNumber((BackRecord)attr->entry, row->fieldId, details)) return false;
    *box = attr->rect;
    // This flag marks the measure pass. The box then takes the parent's width and height, counted
    // from the object's own corner: a parent 300 wide and an object at left 20 give a box from 20
    // to 320.
    if (attr->flags & 0x200) {
        PumpObject* parent = object ? object->parent : nullptr;
        if (!parent) return false;
        const RECT& p = PumpObjectAttributes(parent)->rect;
        *box = {attr->rect.left, attr->rect.top, attr->rect.left + (p.right - p.left), attr->rect.top + (p.bottom - p.top)};
    }
    return true;
}

// Measure pass: the object grows to hold the picture. Paint pass: where the picture goes.
bool PlacePicture(PumpObject* object, struct PumpObjectAttributes* attr, DWORD details, const RECT& box, SIZE natural,
                  RECT* placed) {
    SIZE size;
    // False means there is nothing to draw, either because the size came out empty or because this
    // was the measure pass. Both painters answer TRUE for it.
    if (!BookFaceDisplaySize(details, box.right - box.left, box.bottom - box.top, natural.cx, natural.cy, &size))
        return false;
    // The parent is read without a test because PictureFrame has already refused a measure pass
    // that has none.
    if (attr->flags & 0x200) {
        const RECT& p = PumpObjectAttributes(object->parent)->rect;
        // The farther edge wins. With the parent's right at 300 and the object at left 20, a
        // picture 400 wide moves the right edge to 420, and one 100 wide leaves it at 300.
        attr->rect.right = p.right > attr->rect.left + size.cx ? p.right : attr->rect.left + size.cx;
        attr->rect.bottom = p.bottom > attr->rect.top + size.cy ? p.bottom : attr->rect.top + size.cy;
        return false;
    }
    *placed = BookFacePlace(details, box, size);
    return true;
}

} // namespace

// A const object at namespace scope has internal linkage by default; extern makes these tables
// visible to other source files.
extern const ElementTemplate BookFrontCoverFace[] = {FaceRow(BOOK_FIELD_FRONT_DETAILS, BookPaintCoverFace, 143), EndRow()};
extern const ElementTemplate BookBackCoverFace[] = {FaceRow(BOOK_FIELD_FRONT_DETAILS, BookPaintCoverFace, 227), EndRow()};

BOOL BookFaceDisplaySize(DWORD details, int bw, int bh, int pw, int ph, SIZE* out) {
    *out = {0, 0};
    // A box or a picture without area shows nothing.
    if (bw <= 0 || bh <= 0 || pw <= 0 || ph <= 0) return FALSE;
    // Both bits together stretch the picture to the box and ignore its proportions. This test has
    // to come before the one for 0x4 alone, which would otherwise catch the case.
    if ((details & 0x4) && (details & 0x40)) {
        *out = {bw, bh};
    } else if (details & 0x4) {
        // The ratios are in thousandths, and the larger one belongs to the tighter side. A 400 by
        // 200 picture in a 200 by 200 box gives rh 1000 and rw 2000, so r is 2000 and the result
        // is 200 by 100.
        unsigned rh = (unsigned)ph * 1000u / (unsigned)bh;
        unsigned rw = (unsigned)pw * 1000u / (unsigned)bw;
        unsigned r = rh > rw ? rh : rw;
        if (!r) return FALSE; // a picture far smaller than its box has no usable ratio
        *out = {(LONG)((unsigned)pw * 1000u / r), (LONG)((unsigned)ph * 1000u / r)};
    } else if (details & 0x8) {
        // The high word is a percentage of the natural size: 0x00320008 means 50, so 400 by 200
        // becomes 200 by 100.
        int p = (int)(details >> 16);
        *out = {p * pw / 100, p * ph / 100};
    } else {
        *out = {pw, ph};
    }
    // Scaling down can round a side to 0, as 50 percent of one pixel does; that counts as nothing
    // to show.
    return out->cx > 0 && out->cy > 0;
}

// The right-hand bit is tested before the centring bit and wins if both are set. A picture wider
// than its box overhangs when centred: width 140 in a box from 0 to 100 starts at -20.
RECT BookFacePlace(DWORD details, RECT box, SIZE size) {
    RECT r;
    if (details & 0x80)
        r.left = box.right - size.cx;
    else if (details & 0x100)
        r.left = box.left + (box.right - box.left - size.cx) / 2;
    else
        r.left = box.left;
    // These are bits of the details word; 0x200 here has nothing to do with the measure flag of
    // the same value in attr->flags.
    if (details & 0x200)
        r.top = box.bottom - size.cy;
    else if (details & 0x400)
        r.top = box.top + (box.bottom - box.top - size.cy) / 2;
    else
        r.top = box.top;
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    return r;
}

BOOL BookPaintCoverBitmap(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    DWORD details = 0;
    RECT box;
    if (!attr->cursor || !PictureFrame(window, object, attr, &details, &box)) return FALSE;
    SIZE natural = {};
    int w = 0, h = 0;
    if (!UtilGetDibInfo((HGLOBAL)attr->cursor, &w, &h)) return FALSE;
    natural = {w, h};
    RECT placed;
    if (!PlacePicture(object, attr, details, box, natural, &placed)) return TRUE;
    return UtilStretchDib(dc, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                          (HGLOBAL)attr->cursor, 0, 0, w, h, 0x00CC0020);
}

BOOL BookPaintCoverMetafile(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    DWORD details = 0;
    RECT box;
    if (!attr->cursor || !PictureFrame(window, object, attr, &details, &box)) return FALSE;
    int w = 0, h = 0;
    if (!UtilGetPictureInfo((HGLOBAL)attr->cursor, &w, &h)) return FALSE;
    RECT placed;
    if (!PlacePicture(object, attr, details, box, {w, h}, &placed)) return TRUE;
    // Without the fit bit the metafile keeps its own mapping mode, so the header needs no change.
    if (!(details & 0x4)) return UtilDrawPicture(dc, &placed, (HGLOBAL)attr->cursor);
    auto* header = (METAFILEPICT*)GlobalLock((HGLOBAL)attr->cursor);
    if (!header) return FALSE;
    // The handle stays with the object for later paints. Without restoring these values, the next
    // paint would start from changed extents and negate them back again.
    METAFILEPICT saved = *header;
    if (details & 0x40) {
        header->mm = MM_ANISOTROPIC;
        header->xExt = header->yExt = 0;
    } else {
        // In a METAFILEPICT, negative extents give a proportion without suggesting a size, so the
        // picture can scale to the rectangle and keep its shape.
        header->mm = MM_ISOTROPIC;
        header->xExt = -header->xExt;
        header->yExt = -header->yExt;
    }
    GlobalUnlock((HGLOBAL)attr->cursor);
    BOOL drawn = UtilDrawPicture(dc, &placed, (HGLOBAL)attr->cursor);
    // The block was unlocked for the drawing, so the old pointer may no longer be used and the
    // block is locked again. The header is restored whether or not the drawing succeeded.
    header = (METAFILEPICT*)GlobalLock((HGLOBAL)attr->cursor);
    if (header) {
        header->mm = saved.mm;
        header->xExt = saved.xExt;
        header->yExt = saved.yExt;
        GlobalUnlock((HGLOBAL)attr->cursor);
    }
    return drawn;
}

BOOL BookPaintCoverFace(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = Row(attr);
    // An empty or clipped-out rectangle counts as painted; FALSE is kept for a missing texture or
    // a failed fill.
    if (!row || attr->rect.right <= attr->rect.left || attr->rect.bottom <= attr->rect.top) return TRUE;
    if (!RectVisible(dc, &attr->rect)) return TRUE;
    HBITMAP texture = (HBITMAP)BookGetStockObject(window, row->font, 0);
    return texture && UtilFillRectPattern(dc, &attr->rect, texture);
}

// A nonzero side means the right page and the front fields, zero the left page and the back
// fields. TRUE does not promise that a face was added: an empty picture or a missing template also
// gives it.
BOOL BookBuildDividerPage(HWND window, SectionInstance* instance, int side, int facePage,
                          const ElementTemplate* faceTemplate) {
    if (!instance) return FALSE;
    struct PumpObjectAttributes attr = {};
    attr.type = kFaceType;
    attr.id = kFaceObject;
    attr.entry = (uintptr_t)instance->sectionRecord;
    attr.flags = kFaceFlags;
    DWORD details = 0;
    if (!RenderReadRecordNumber(instance->sectionRecord, side ? BOOK_FIELD_FRONT_DETAILS : BOOK_FIELD_BACK_DETAILS,
                                &details))
        return FALSE;
    PumpObject* parent = nullptr;
    if (details & 0x2) {
        parent = NeedObject(window, side ? kRightPage : kLeftPage);
        if (!parent) return FALSE;
        attr.rect = PageBox(parent);
    } else {
        parent = NeedObject(window, side ? kRightBody : kLeftBody);
        if (!parent) return FALSE;
        const RECT& body = PumpObjectAttributes(parent)->rect;
        // Without the 0x2 bit the face takes the upper half of the body, 10 units in from its top
        // and its middle: a body from 100 to 700 gives 110 to 390.
        attr.rect = {body.left, body.top + 10, body.right, body.top + (body.bottom - body.top) / 2 - 10};
    }
    bool bitmap = (details & 0x10) != 0;
    bool metafile = !bitmap && (details & 0x20) != 0;
    // The 0x800 bit sends the page to the template below even when a picture bit is set. If both
    // picture bits are set, the bitmap wins.
    if (!(details & 0x800) && (bitmap || metafile)) {
        int field = bitmap ? (side ? FIELD_FRONT_BITMAP : FIELD_BACK_BITMAP)
                           : (side ? FIELD_FRONT_METAFILE : FIELD_BACK_METAFILE);
        const void* stored = BackFieldGet(instance->sectionRecord, field, nullptr);
        if (!stored) return FALSE;
        int size = BackFieldGetSize(instance->sectionRecord, field);
        if (size <= 0 || *(const BYTE*)stored == 0) return TRUE; // an empty picture: no face at all
        HGLOBAL picture = bitmap ? UtilCopyStoredDib(stored, (DWORD)size) : UtilCopyStoredMetafile(stored, (DWORD)size);
        if (!picture) {
            UtilRaiseError(1, "The stored picture of the page cannot be shown.");
            return FALSE;
        }
        const ElementTemplate* row =
            bitmap ? (side ? kFrontBitmap : kBackBitmap) : (side ? kFrontMetafile : kBackMetafile);
        attr.cursor = (uintptr_t)picture;
        attr.kindWord = (uintptr_t)row;
        PumpObject* face = nullptr;
        try {
            // A thrown error is turned into a null face so that both kinds of failure reach the
            // same release of the picture.
            face = PumpAppendChildObject(window, parent, &attr, row->paint, nullptr);
        } catch (CTesException*) {
            face = nullptr;
        }
        if (!face) {
            bitmap ? UtilFreeDib(picture) : UtilFreeMetafile(picture);
            return FALSE;
        }
        // The handler can be attached only once the object exists. If that fails, the object goes
        // first and the picture after it, so no object is left pointing at a freed handle.
        if (!PumpAddObjectEvent(window, face, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                bitmap ? FreeFaceDib : FreeFaceMetafile)) {
            PumpRemoveObject(window, face);
            bitmap ? UtilFreeDib(picture) : UtilFreeMetafile(picture);
            return FALSE;
        }
        return TRUE;
    }
    if (!faceTemplate) return TRUE;
    // The template face goes on a whole page chosen by facePage, not by side. It holds no picture,
    // so it needs no destroy handler.
    parent = NeedObject(window, facePage ? kRightPage : kLeftPage);
    if (!parent) return FALSE;
    attr.rect = PageBox(parent);
    attr.kindWord = (uintptr_t)faceTemplate;
    return PumpAppendChildObject(window, parent, &attr, faceTemplate->paint, nullptr) != nullptr;
}
