// The application object: the class library calls InitInstance, Run and ExitInstance;
// they start the program, run its message loop and shut it down.
#include "startup_internal.h"

#include "startup_trace.h"
#include "tesclass.h"

namespace {

class CTessarineApp : public CTesApp {
public:
    BOOL InitInstance() override {
        HWND window = nullptr;
        AppTraceMark("C++ application object");
        if (!AppStartup(m_hInstance, nullptr, m_lpCmdLine, m_nCmdShow, &window) || !window) return FALSE;
        m_pMainWnd = new CMainFrame(window);
        return TRUE;
    }

    int Run() override {
        if (g_App.PrintFlag && m_pMainWnd && AppWaitAndPrint(m_pMainWnd->m_hWnd) == 0) return ExitInstance();
        MSG msg;
        for (;;) {
            // The trace ends where a watcher of the process would first see it idle.
            if (AppTraceActive() && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) AppTraceIdle();
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                m_exitCode = got == 0 ? (int)msg.wParam : -1;
                break;
            }
            AppDispatchMessage(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, &msg);
        }
        return ExitInstance();
    }

    int ExitInstance() override {
        // A run that ended before it ever waited for input still leaves its trace.
        AppTraceEnd();
        if (m_pMainWnd) {
            if (m_pMainWnd->m_hWnd) AppShutdown(m_hInstance, m_pMainWnd->m_hWnd);
            delete m_pMainWnd;
            m_pMainWnd = nullptr;
        }
        return CTesApp::ExitInstance();
    }
};

CTessarineApp g_theApp;

}  // namespace

// Makes sure the application object is linked into the program.
CTesApp* AppGetApplicationObject(void) { return &g_theApp; }
