// Another program that takes one drop: a small topmost window at the given screen rectangle
// registered for drops. It writes "ready" to the ready file once registered, and after the drop
// writes to the output file the names of the formats offered, one a line, then the dropped
// file's path and what that file held, and exits.
//   drop_receiver X Y READYFILE OUTFILE      exit code 0 after a drop, 2 when none came
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_out;
bool g_dropped = false;

std::string FormatName(UINT format) {
    if (format == CF_TEXT) return "CF_TEXT";
    if (format == CF_HDROP) return "CF_HDROP";
    char name[256] = "";
    if (GetClipboardFormatNameA(format, name, sizeof name) > 0) return name;
    return "#" + std::to_string(format);
}

class Target : public IDropTarget {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        IEnumFORMATETC* formats = nullptr;
        if (data->EnumFormatEtc(DATADIR_GET, &formats) == S_OK && formats) {
            FORMATETC f;
            while (formats->Next(1, &f, nullptr) == S_OK) g_out += "format " + FormatName(f.cfFormat) + "\n";
            formats->Release();
        }
        FORMATETC f = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (data->GetData(&f, &medium) == S_OK) {
            char path[MAX_PATH] = "";
            DragQueryFileA((HDROP)medium.hGlobal, 0, path, sizeof path);
            g_out += std::string("file ") + path + "\n";
            if (FILE* in = fopen(path, "rb")) {
                char chunk[4096];
                for (size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;) g_out.append(chunk, n);
                fclose(in);
            }
            ReleaseStgMedium(&medium);
        }
        *effect = DROPEFFECT_COPY;
        g_dropped = true;
        return S_OK;
    }
};

void WriteWhole(const char* path, const std::string& text) {
    if (FILE* out = fopen(path, "wb")) {
        fwrite(text.data(), 1, text.size(), out);
        fclose(out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 10;
    if (FAILED(OleInitialize(nullptr))) return 11;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesDropReceiver";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, atoi(argv[1]),
                                  atoi(argv[2]), 120, 90, nullptr, nullptr, wc.hInstance, nullptr);
    Target target;
    if (!window || RegisterDragDrop(window, &target) != S_OK) return 12;
    WriteWhole(argv[3], "ready");
    DWORD end = GetTickCount() + 30000;
    while (!g_dropped && GetTickCount() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
    RevokeDragDrop(window);
    DestroyWindow(window);
    WriteWhole(argv[4], g_out);
    OleUninitialize();
    return g_dropped ? 0 : 2;
}
