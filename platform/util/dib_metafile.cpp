// Metafile pictures in global blocks (METAFILEPICT, as on the clipboard): read from
// .wmf files and stored records, measured, drawn into a rectangle, and the stored
// form of either kind of picture.
#include "tsutil.h"
#include "util_private.h"

#include <stdio.h>
#include <string.h>
#include <vector>

DWORD UtilDibStoredSize(HGLOBAL dib);

namespace {

const DWORD kPlaceableKey = 0x9AC6CDD7;
const DWORD kMaxMetafileBytes = 64u * 1024 * 1024;

#pragma pack(push, 1)
struct StoredMetafileHead {  // the stored form's fixed part
    int32_t mm, xExt, yExt;
};
struct PlaceableHead {  // the header some .wmf files carry before the metafile
    DWORD key;
    WORD handle;
    int16_t left, top, right, bottom;
    WORD inch;
    DWORD reserved;
    WORD checksum;
};
#pragma pack(pop)

// A metafile's own size from its header, in bytes; 0 when the bytes are not a metafile.
DWORD MetafileSize(const BYTE* bits, DWORD available) {
    if (available < sizeof(METAHEADER)) return 0;
    const METAHEADER* mh = (const METAHEADER*)bits;
    if ((mh->mtType != 1 && mh->mtType != 2) || mh->mtHeaderSize != sizeof(METAHEADER) / 2) return 0;
    uint64_t size = (uint64_t)mh->mtSize * 2;
    if (size < sizeof(METAHEADER) || size > available || size > kMaxMetafileBytes) return 0;
    return (DWORD)size;
}

HGLOBAL PictureOf(const BYTE* bits, DWORD size, LONG mm, LONG xExt, LONG yExt) {
    HMETAFILE mf = SetMetaFileBitsEx(size, bits);
    if (!mf) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    if (!h) {
        DeleteMetaFile(mf);
        return nullptr;
    }
    METAFILEPICT* p = (METAFILEPICT*)GlobalLock(h);
    p->mm = mm;
    p->xExt = xExt;
    p->yExt = yExt;
    p->hMF = mf;
    GlobalUnlock(h);
    return h;
}

// A picture block holds METAFILEPICT, whose first field is a mapping mode (1–8);
// a DIB block starts with its header size (40 or more).
bool IsMetafilePicture(HGLOBAL picture) {
    if (!picture || GlobalSize(picture) < sizeof(METAFILEPICT)) return false;
    const METAFILEPICT* p = (const METAFILEPICT*)GlobalLock(picture);
    if (!p) return false;
    bool is = p->mm >= MM_TEXT && p->mm <= MM_ANISOTROPIC && p->hMF;
    GlobalUnlock(picture);
    return is;
}

}  // namespace

extern "C" {

HGLOBAL UtilLoadMetafileFile(const char* path) {
    if (!path) return nullptr;
    std::vector<BYTE> data;
    if (!UtilReadWholeFile(path, kMaxMetafileBytes, data)) return nullptr;
    LONG xExt = 0, yExt = 0;
    size_t at = 0;
    if (data.size() >= sizeof(PlaceableHead) && ((const PlaceableHead*)data.data())->key == kPlaceableKey) {
        const PlaceableHead* ph = (const PlaceableHead*)data.data();
        // The placeable header gives the picture's size in its own units per inch: keep it in 0.01 mm.
        if (ph->inch) {
            xExt = MulDiv(ph->right - ph->left, 2540, ph->inch);
            yExt = MulDiv(ph->bottom - ph->top, 2540, ph->inch);
        }
        at = sizeof(PlaceableHead);
    }
    DWORD size = MetafileSize(data.data() + at, (DWORD)(data.size() - at));
    if (!size) return nullptr;
    return PictureOf(data.data() + at, size, MM_ANISOTROPIC, xExt < 0 ? -xExt : xExt, yExt < 0 ? -yExt : yExt);
}

HGLOBAL UtilCopyStoredMetafile(const void* stored, DWORD size) {
    if (!stored) return nullptr;
    const BYTE* bytes = (const BYTE*)stored;
    DWORD available = size ? size : kMaxMetafileBytes;
    if (available < sizeof(StoredMetafileHead)) return nullptr;
    const StoredMetafileHead* head = (const StoredMetafileHead*)bytes;
    if (head->mm < MM_TEXT || head->mm > MM_ANISOTROPIC) return nullptr;
    DWORD mfSize = MetafileSize(bytes + sizeof *head, available - sizeof *head);
    if (!mfSize) return nullptr;
    return PictureOf(bytes + sizeof *head, mfSize, head->mm, head->xExt, head->yExt);
}

BOOL UtilGetPictureInfo(HGLOBAL picture, int* width, int* height) {
    if (!IsMetafilePicture(picture)) return FALSE;
    const METAFILEPICT* p = (const METAFILEPICT*)GlobalLock(picture);
    if (width) *width = p->xExt < 0 ? -p->xExt : p->xExt;
    if (height) *height = p->yExt < 0 ? -p->yExt : p->yExt;
    GlobalUnlock(picture);
    return TRUE;
}

BOOL UtilDrawPicture(HDC dc, const RECT* rect, HGLOBAL picture) {
    if (!dc || !rect || !IsMetafilePicture(picture)) return FALSE;
    const METAFILEPICT* p = (const METAFILEPICT*)GlobalLock(picture);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    SetMapMode(dc, p->mm);
    // Scalable pictures fill the rectangle; fixed-unit ones keep their size from its corner.
    if (p->mm == MM_ISOTROPIC || p->mm == MM_ANISOTROPIC) {
        SetWindowExtEx(dc, p->xExt ? p->xExt : 1, p->yExt ? p->yExt : 1, nullptr);
        SetViewportExtEx(dc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
    }
    SetViewportOrgEx(dc, rect->left, rect->top, nullptr);
    BOOL ok = PlayMetaFile(dc, p->hMF);
    RestoreDC(dc, saved);
    GlobalUnlock(picture);
    return ok;
}

void UtilFreeMetafile(HGLOBAL picture) {
    if (!picture) return;
    if (IsMetafilePicture(picture)) {
        METAFILEPICT* p = (METAFILEPICT*)GlobalLock(picture);
        DeleteMetaFile(p->hMF);
        GlobalUnlock(picture);
    }
    GlobalFree(picture);
}

DWORD UtilStoredPictureSize(HGLOBAL picture) {
    if (IsMetafilePicture(picture)) {
        const METAFILEPICT* p = (const METAFILEPICT*)GlobalLock(picture);
        UINT bits = GetMetaFileBitsEx(p->hMF, 0, nullptr);
        GlobalUnlock(picture);
        return bits ? (DWORD)(sizeof(StoredMetafileHead) + bits) : 0;
    }
    return UtilDibStoredSize(picture);
}

BOOL UtilWriteStoredPicture(HGLOBAL picture, void* dst) {
    if (!dst) return FALSE;
    if (IsMetafilePicture(picture)) {
        const METAFILEPICT* p = (const METAFILEPICT*)GlobalLock(picture);
        StoredMetafileHead head = {(int32_t)p->mm, (int32_t)p->xExt, (int32_t)p->yExt};
        UINT bits = GetMetaFileBitsEx(p->hMF, 0, nullptr);
        BOOL ok = bits && GetMetaFileBitsEx(p->hMF, bits, (BYTE*)dst + sizeof head) == bits;
        memcpy(dst, &head, sizeof head);
        GlobalUnlock(picture);
        return ok;
    }
    DWORD size = UtilDibStoredSize(picture);
    if (!size) return FALSE;
    const void* src = GlobalLock(picture);
    memcpy(dst, src, size);
    GlobalUnlock(picture);
    return TRUE;
}

}  // extern "C"
