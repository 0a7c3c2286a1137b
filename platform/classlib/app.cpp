// The application object, its WinMain driver and the library's resource handle.
#include "tesclass.h"

namespace {

// Set by the CTesApp constructor, so the application object must exist before TesWinMain runs; the
// object is not owned here.
CTesApp* g_app = nullptr;
HMODULE g_resources = nullptr;
BOOL g_containment = FALSE;

}  // namespace

HMODULE TesGetResourceHandle() { return g_resources ? g_resources : GetModuleHandleA(nullptr); }

void TesSetResourceHandle(HMODULE module) { g_resources = module; }

void TesEnableControlContainer() {
    TES_NOT_YET_BUILT("control container");
    g_containment = TRUE;
}

BOOL TesIsControlContainerEnabled() { return g_containment; }

CTesApp::CTesApp()
    : m_hInstance(nullptr), m_hPrevInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL),
      m_pMainWnd(nullptr), m_exitCode(0) {
    g_app = this;
}

CTesApp::~CTesApp() {
    // An object that a later one has replaced must not clear the newer registration.
    if (g_app == this) g_app = nullptr;
}

BOOL CTesApp::InitInstance() { return TRUE; }

BOOL CTesApp::OnIdle(LONG) { return FALSE; }

BOOL CTesApp::PreTranslateMessage(MSG*) { return FALSE; }

int CTesApp::Run() {
    MSG msg;
    LONG idleCount = 0;
    bool idle = true;
    for (;;) {
        // Idle work runs when the queue is empty, until it asks for no more.
        while (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // The count rises 0, 1, 2 while OnIdle answers TRUE; the queue is checked before each
            // call, so a waiting message ends the idle work.
            if (!OnIdle(idleCount++)) idle = false;
        }
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // WM_QUIT carries the exit code in wParam; a GetMessageA error gives -1.
            m_exitCode = got == 0 ? (int)msg.wParam : -1;
            break;
        }
        // TRUE means the message was dealt with, so it is neither translated nor dispatched.
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Idle work again after anything but painting and the caret blink.
        if (msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */) {
            idle = true;
            idleCount = 0;
        }
    }
    return ExitInstance();
}

int CTesApp::ExitInstance() { return m_exitCode; }

CTesApp* TesGetApp() { return g_app; }

int TesWinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int show) {
    CTesApp* app = g_app;
    if (!app) return -1;
    app->m_hInstance = instance;
    app->m_hPrevInstance = prev;
    app->m_lpCmdLine = cmdLine;
    app->m_nCmdShow = show;
    // A FALSE answer skips the message loop, but ExitInstance still runs and supplies the exit
    // code.
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
