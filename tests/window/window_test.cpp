// The book window fixture.
#include "window_test.h"

#include "rovuvo.h"
#include "section_registration.h"
#include "tsutil.h"

// Prepares and cleans the surroundings of each book window test. The store and the window class
// are set up once per process, guarded by ready because every derived suite calls this again.
// SetUp and TearDown both clear the section registry key and any pending quit, so a test that
// broke off cannot affect the next.
void BookWindowTest::SetUpTestSuite() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    BackInit();
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_DBLCLKS;
    wc.lpfnWndProc = AppMainWndProc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PkBook";
    RegisterClassA(&wc);
}

void BookWindowTest::SetUp() {
    g_doubles.Reset();
    RegDeleteKeyA(HKEY_CURRENT_USER, SECTION_EXTENSIONS_KEY);
    TakeQuit();
}

void BookWindowTest::TearDown() {
    RegDeleteKeyA(HKEY_CURRENT_USER, SECTION_EXTENSIONS_KEY);
    UtilWriteProfileString("Software\\Kelva\\Tessarine\\99.1\\Settings", "MinimizeToolBar", nullptr, nullptr, 0);
    TakeQuit();
}

HWND BookWindowTest::Create(bool withMenu) {
    HMENU menu = withMenu ? LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(1)) : nullptr;
    HWND w = CreateWindowExA(0, "PkBook", "Book", WS_OVERLAPPEDWINDOW, 0, 0, 700, 500, nullptr, menu,
                             GetModuleHandleA(nullptr), nullptr);
    // A window takes ownership of its menu only when it is created; otherwise the menu must be
    // freed here.
    if (!w && menu) DestroyMenu(menu);
    return w;
}

void BookWindowTest::RunStartup(HWND window, WPARAM show, LPARAM commandLine) {
    // Sent, not posted, so start-up has finished when this returns.
    SendMessageA(window, PUMP_MSG_POST_CREATE, show, commandLine);
}

bool BookWindowTest::TakeQuit() {
    MSG m;
    // The WM_QUIT filter leaves other queued messages alone.
    bool quit = false;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
    return quit;
}

void BookWindowTest::SetSectionValue(const char* name, const char* value) {
    ASSERT_TRUE(UtilWriteProfileString(SECTION_EXTENSIONS_KEY, name, value, nullptr, UTIL_PROFILE_USER));
}

std::vector<SectionClass*> BookWindowTest::Classes(HWND window) {
    std::vector<SectionClass*> out;
    for (SectionClass* c = AppGetData(window)->SectionClasses; c; c = c->next) out.push_back(c);
    return out;
}
