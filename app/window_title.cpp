// The book window's caption: the program's title, and the open book's title or the
// untitled book's name in brackets.
#include "app_data.h"
#include "app_handlers.h"
#include "bookfile/bookfile_res.h"
#include "startup.h"
#include "startup_res.h"
#include "tsutil.h"

int AppUpdateWindowTitle(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_CONTINUE;
    HMODULE res = UtilGetResourceModule();
    char title[128] = "Tessarine";
    LoadStringA(res, IDS_MAIN_TITLE, title, sizeof title);
    char caption[512];
    if (!app->BookFile) {
        lstrcpynA(caption, title, sizeof caption);
    } else {
        char book[962] = "";
        if (app->UntitledFile)
            LoadStringA(res, IDS_FILE_UNTITLED, book, sizeof book);
        else if (g_App.StoreMode == 1 && BackFileGetDisplayName(app->BookFile, book, sizeof book) && book[0])
            ;  // the store's own name for the book
        else
            GetVFTitle(&app->BookFileName, book, 261, nullptr);
        wsprintfA(caption, "%.200s - [%.260s]", title, book);
    }
    SetWindowTextA(msg->window, caption);
    return PUMP_CONTINUE;
}
