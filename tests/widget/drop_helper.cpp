// A second process for the drop tests: puts the pointer at a screen point and drags a
// text there through the widget library's drag base, dropping once the target was seen.
//   widget_drop_helper X Y TEXT     exit code 0 when the drop was taken as a copy, else 1
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mrv.h"

namespace {
class TextSource : public CMrvDragSource {
public:
    TextSource(MrvContext* c, const char* text) : CMrvDragSource(c, nullptr, 0), m_text(text) {
        FORMATETC f = { CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
        MrvFormatSetFill(&m_set, &f, 1);
    }
    ~TextSource() override { MrvFormatSetShutdown(&m_set); }
    MrvFormatSet* QueryFormatSet() override { return &m_set; }
    // Goes on for a few rounds so that the target under the pointer is entered, then drops.
    HRESULT QueryDragContinue(BOOL escape, DWORD) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return ++m_rounds < 6 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GetData(FORMATETC*, STGMEDIUM* medium) override {
        size_t n = strlen(m_text) + 1;
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
        if (!h) return E_OUTOFMEMORY;
        memcpy(GlobalLock(h), m_text, n);
        GlobalUnlock(h);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = h;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    const char* m_text;
    MrvFormatSet m_set = {};
    int m_rounds = 0;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 10;
    MrvContext* context = MrvCreateContext();
    if (!context) return 11;
    SetCursorPos(atoi(argv[1]), atoi(argv[2]));
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr;
    {
        TextSource source(context, argv[3]);
        hr = source.RunDragLoop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        source.Shutdown(1);
    }
    MrvDestroyContext(context);
    printf("drag answered 0x%08lx, effect %lu\n", (unsigned long)hr, (unsigned long)effect);
    return hr == DRAGDROP_S_DROP && effect == DROPEFFECT_COPY ? 0 : 1;
}
