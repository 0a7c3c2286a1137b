// The render tests' book window, font request recorder and registry values.
#include "render_window.h"

#include "render/stock.h"

namespace {

LRESULT CALLBACK BookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A class name can be registered only once per module, so the flag makes later windows reuse the
// first registration.
void RegisterBookClass() {
    static bool registered;
    if (registered) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BookProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PkBook";
    // Room for two pointer-sized words; without it the data pointer could not be stored on the
    // window.
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    registered = true;
}

TesFontRecorder* g_recorder;

}  // namespace

TesRenderWindow::TesRenderWindow(int clientWidth, int clientHeight) {
    RegisterBookClass();
    RECT rect = {0, 0, clientWidth, clientHeight};
    // Turns the wanted client size into a window size, so any frame the style has does not eat
    // into the client area.
    AdjustWindowRect(&rect, WS_POPUP, FALSE);
    m_hwnd = CreateWindowExA(0, "PkBook", "book", WS_POPUP, 0, 0, rect.right - rect.left,
                             rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(AppData));
    // The block stays locked for the object's whole life, which keeps m_data valid although the
    // memory is moveable.
    m_data = (AppData*)GlobalLock(m_block);
    // The data pointer is in place before the framework is attached to the window.
    SetWindowLongPtrA(m_hwnd, APP_DATA_WORD, (LONG_PTR)m_data);
    PumpCreateWindow(m_hwnd, 0);
}

// Stock objects and the framework go while the window and its data still exist. The word is then
// cleared, so messages sent during DestroyWindow cannot find the block that is about to be freed.
TesRenderWindow::~TesRenderWindow() {
    BookDeleteStockObjects(m_hwnd, TRUE);
    PumpDestroyWindow(m_hwnd);
    SetWindowLongPtrA(m_hwnd, APP_DATA_WORD, 0);
    DestroyWindow(m_hwnd);
    GlobalUnlock(m_block);
    GlobalFree(m_block);
}

TesFontRecorder::TesFontRecorder(bool refuse) : m_refuse(refuse) {
    // Set before the hook is installed, and cleared only after the hook is removed, because Record
    // uses the pointer without checking it.
    g_recorder = this;
    DrawSetCreateFontHook(Record);
}

TesFontRecorder::~TesFontRecorder() {
    DrawSetCreateFontHook(nullptr);
    g_recorder = nullptr;
}

// The request is logged even when refused; the null result then stands for a font that could not
// be created.
HFONT TesFontRecorder::Record(const LOGFONTA* request) {
    g_recorder->m_requests.push_back(*request);
    return g_recorder->m_refuse ? nullptr : CreateFontIndirectA(request);
}

TesRegistryValues::~TesRegistryValues() {
    // Only values are deleted; keys that the setters had to create stay behind.
    for (const Value& v : m_values) Remove(v.root, v.key.c_str(), v.name.c_str());
}

// The key is created if it does not exist. When it cannot be opened nothing is written or
// remembered, and the test gets no report of it.
void TesRegistryValues::SetInt(HKEY root, const char* key, const char* name, DWORD value) {
    HKEY k;
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExA(k, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(k);
    m_values.push_back({root, key, name});
}

void TesRegistryValues::SetString(HKEY root, const char* key, const char* name, const char* value) {
    HKEY k;
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS) return;
    // The stored size includes the terminating zero: "abc" takes 4 bytes.
    RegSetValueExA(k, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(k);
    m_values.push_back({root, key, name});
}

void TesRegistryValues::Remove(HKEY root, const char* key, const char* name) {
    HKEY k;
    // Opened rather than created, so removing from a key that does not exist leaves no new key.
    if (RegOpenKeyExA(root, key, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
    RegDeleteValueA(k, name);
    RegCloseKey(k);
}

int TesScreenDpi() {
    HDC dc = GetDC(nullptr);
    // Vertical resolution, which is 96 at normal scaling.
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}
