// The shut-down: the keyboard hook, the open book, the main window, the libraries in reverse
// of their start, the main resources, the cached strings, the program's own symbol font and
// the error state, in this order.
#include "startup_internal.h"

#include "book_widget.h"
#include "bookfile/bookfile.h"
#include "exchange.h"
#include "pump_msgs.h"
#include "rovuvo.h"
#include "stock.h"
#include "tsutil.h"

namespace {

// The order in which the cached strings are given back.
const UINT kFreeOrder[APP_CACHED_STRINGS] = {29900, 70, 74, 73, 76, 75, 72, 1677, 1678, 1679, 71, 78};

}  // namespace

void AppRaiseClosing(HWND window) {
    // Sent rather than raised through the framework: a framework window walks the same
    // chain for the sent message, and the program need not link the window framework yet.
    try {
        SendMessageA(window, PUMP_MSG_CLOSING, 0, 0);
    } catch (CTesException*) {
        UtilClearError();  // the window goes regardless
    }
}

void AppReleaseMainResources(HINSTANCE) {
    if (g_App.StoreMode == 1 && g_App.SingleInstanceMutex) {
        CloseHandle(g_App.SingleInstanceMutex);
        g_App.SingleInstanceMutex = nullptr;
    }
    BookWidgetContextTerm();
    UtilControlsTerm();
    // A menu still on the main window went with the window.
    if (g_App.MainMenu && IsMenu(g_App.MainMenu)) DestroyMenu(g_App.MainMenu);
    g_App.MainMenu = nullptr;
}

void AppShutdown(HINSTANCE program, HWND mainWindow) {
    if (AppHookRecord* record = g_App.HookList) {
        AppStartupTrace("UnhookWindowsHookEx");
        UnhookWindowsHookEx(record->hook);
        AppHookRecordRemove(record);
    }
    if (mainWindow) {
        AppStartupTrace("UtilDetachMainWindow");
        UtilDetachMainWindow(mainWindow);
        if (IsWindow(mainWindow)) {
            AppStartupTrace("destroy main window");
            // The book is closed first, as the close box closes it: finishing an edit names
            // its section's kind, and the closing message unloads the kinds.
            FileCloseUnasked(mainWindow);
            AppRaiseClosing(mainWindow);
            DestroyWindow(mainWindow);
        }
    }
    g_App.MainWindow = nullptr;
    AppStartupTrace("UtilDialogTerm");
    UtilDialogTerm();
    AppStartupTrace("BookWidgetContextTerm");
    BookWidgetContextTerm();
    AppStartupTrace("BackTerm");
    BackTerm();
    AppStartupTrace("UtilTerm");
    UtilTerm(program);
    AppStartupTrace("AppReleaseMainResources");
    AppReleaseMainResources(program);
    for (UINT id : kFreeOrder) AppFreeCachedString(id);
    AppStartupTrace("free cached strings");
    AppStartupTrace("DrawRemoveSymbolFont");
    DrawRemoveSymbolFont();
    AppStartupTrace("AppFreeOdbcLibraries");
    AppFreeOdbcLibraries();
    AppStartupTrace("UtilErrorTerm");
    UtilErrorTerm();
}
