// Another program that drops a calendar or card file on a screen point: puts the pointer
// there and drags the file's text, in the file's own clipboard format and as plain text,
// dropping once the window under the point has been entered.
//   calobj_drop_helper X Y FILE     exit code 0 when the drop was taken as a copy, else 1
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mrv.h"

namespace {

// The registered format a file of this name is offered in besides plain text.
const char* FormatNameOf(const std::string& path) {
    std::string ext = path.substr(path.find_last_of('.') + 1);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    if (ext == "vcf") return "-//IETF//NONSGML vCard version 3.0//EN";
    if (ext == "ics") return "-//IETF//NONSGML iCalendar version 2.0//EN";
    return nullptr;
}

bool ReadWhole(const char* path, std::string* out) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    fclose(f);
    return true;
}

class FileTextSource : public CMrvDragSource {
public:
    FileTextSource(MrvContext* c, const std::string& text, const char* formatName)
        : CMrvDragSource(c, nullptr, 0), m_text(text) {
        FORMATETC f[2] = {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                          {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
        int count = 1;
        if (formatName) {
            f[0].cfFormat = (CLIPFORMAT)RegisterClipboardFormatA(formatName);
            count = 2;
        }
        MrvFormatSetFill(&m_set, f, count);
    }
    ~FileTextSource() override { MrvFormatSetShutdown(&m_set); }
    MrvFormatSet* QueryFormatSet() override { return &m_set; }
    // A few rounds so that the window under the pointer is entered, then the drop.
    HRESULT QueryDragContinue(BOOL escape, DWORD) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return ++m_rounds < 6 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GetData(FORMATETC*, STGMEDIUM* medium) override {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, m_text.size() + 1);
        if (!h) return E_OUTOFMEMORY;
        memcpy(GlobalLock(h), m_text.c_str(), m_text.size() + 1);
        GlobalUnlock(h);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = h;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    std::string m_text;
    MrvFormatSet m_set = {};
    int m_rounds = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 10;
    std::string text;
    if (!ReadWhole(argv[3], &text)) return 12;
    MrvContext* context = MrvCreateContext();
    if (!context) return 11;
    SetCursorPos(atoi(argv[1]), atoi(argv[2]));
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr;
    {
        FileTextSource source(context, text, FormatNameOf(argv[3]));
        hr = source.RunDragLoop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        source.Shutdown(1);
    }
    MrvDestroyContext(context);
    printf("drag answered 0x%08lx, effect %lu\n", (unsigned long)hr, (unsigned long)effect);
    return hr == DRAGDROP_S_DROP && effect == DROPEFFECT_COPY ? 0 : 1;
}
