// The "-print" driver: waits for the book named on the command line to open, prints it
// and closes the main window.
#include "startup_internal.h"

#include "app_data.h"
#include "app_res.h"

int AppWaitAndPrint(HWND mainWindow) {
    for (;;) {
        AppData* data = AppGetData(mainWindow);
        if (data && data->BookFile) {
            SendMessageA(mainWindow, WM_COMMAND, CMD_FILE_PRINT, 0);
            PostMessageA(mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 1;
        }
        MSG msg;
        if (!PeekMessageA(&msg, mainWindow, 0, 0, PM_REMOVE) && !PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            // Nothing for the window yet; a short wait keeps the loop from spinning.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_QUIT) return 0;
        AppDispatchMessage(mainWindow, &msg);
    }
}
