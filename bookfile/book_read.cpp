// One read of the open book across a run of work: see BookRead.
#include "book_read.h"

#include "app_data.h"
#include "tsutil.h"

BookRead::BookRead(HWND w) : window(w) {
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile) return;
    // Without the snapshot each read takes its own, as outside the run.
    try {
        if (BackFileBeginRead(app->BookFile)) file = app->BookFile;
    } catch (CTesException*) {
    }
    if (!file) UtilClearError();
}

bool BookRead::End() {
    BackFile f = file;
    file = 0;
    AppData* app = AppGetData(window);
    if (!f || !app || app->BookFile != f) return true;
    try {
        BackFileEndRead(f);
    } catch (CTesException*) {
        return false;
    }
    return true;
}
