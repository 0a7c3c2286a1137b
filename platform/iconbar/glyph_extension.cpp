// Buttons of extension libraries: the host adds one per extension when its first book
// opens (1089 with the picture's id and the library, 1062 its tip, 1055 where it goes).
// They stand on a bar shown on every page, since an extension's command works on any,
// and they are the session's own: the macro table never keeps them.
#include "glyph_private.h"

namespace {

// The bar a button goes on: the one named when it shows on every page, else the first
// such bar.
GlyphBar* GeneralBar(GlyphControl* c, DWORD barId) {
    GlyphBar* named = GlyphFindBar(c, barId);
    if (named && named->context == 0) return named;
    for (GlyphBar& b : c->bars)
        if (b.context == 0) return &b;
    return nullptr;
}

}  // namespace

LRESULT GlyphAddExtensionButton(GlyphControl* c, UINT bitmapId, const GlyphExtensionButton* request) {
    if (!request || !request->library || !request->command) return 0;
    auto picture = (HBITMAP)LoadImageA(request->library, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0,
                                       LR_CREATEDIBSECTION);
    if (!picture) return 0;
    c->extensionPictures.push_back(picture);
    c->pendingExtension = GlyphButton{};
    c->pendingExtension.command = request->command;
    c->pendingExtension.image = -1;
    c->pendingExtension.picture = picture;
    c->extensionPending = true;
    return 1;
}

LRESULT GlyphSetExtensionTip(GlyphControl* c, const char* tip) {
    if (!c->extensionPending) return 0;
    c->pendingExtension.tip = tip ? tip : "";
    return 1;
}

LRESULT GlyphPlaceExtensionButton(GlyphControl* c, DWORD barId, int position) {
    if (!c->extensionPending) return 0;
    GlyphBar* bar = GeneralBar(c, barId);
    if (!bar) return 0;
    auto& buttons = bar->buttons;
    if (position < 0 || (size_t)position > buttons.size()) position = (int)buttons.size();
    buttons.insert(buttons.begin() + position, c->pendingExtension);
    c->extensionPending = false;
    GlyphPlaceBars(c);
    if (bar->window) InvalidateRect(bar->window, nullptr, TRUE);
    return 1;
}

void GlyphFreeExtensionPictures(GlyphControl* c) {
    for (HBITMAP picture : c->extensionPictures) DeleteObject(picture);
    c->extensionPictures.clear();
}
