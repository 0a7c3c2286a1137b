// Makes the template book that ships beside the program: the untitled book the program makes
// from scratch at start-up when it finds no template, with everything its opening writes into
// it, saved under the name given. Run from the build folder, where no template lies beside it.
//   make_book_template.exe <template path>
#include <windows.h>
#include <stdio.h>

#include "app_data.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The start-up steps finish through the message queue; the start-up book is their last.
bool AwaitStartupBook(AppData* app) {
    DWORD until = GetTickCount() + 30000;
    MSG msg;
    while (!app->BookFile && (int)(until - GetTickCount()) > 0) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return app->BookFile != 0;
}

bool SaveNewBookAs(HWND window, AppData* app, const char* path) {
    if (!AwaitStartupBook(app)) {
        printf("make_book_template: the program made no book at start-up\n");
        return false;
    }
    if (!app->UntitledFile) {
        printf("make_book_template: the book at start-up is not a new one\n");
        return false;
    }
    if (app->MadeFromTemplate) {
        printf("make_book_template: a template lies beside this tool; the book would be a copy of it\n");
        return false;
    }
    VIRTUALFILE target{};
    if (!PlatformFileToVF(&target, nullptr, path)) return false;
    DeleteFileA(path);
    bool saved = BackFileFlush(app->BookFile) && BackFileSaveAs(window, app->BookFile, &target);
    if (!saved) printf("make_book_template: the book could not be saved as %s\n", path);
    AppFreeVirtualFile(&target);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: make_book_template <template path>\n");
        return 2;
    }
    // A new book takes the language and sort order it is made in: the template is the program's
    // own language's, whatever the locale of the machine that makes it.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("make_book_template: the program did not start\n");
        return 1;
    }
    bool saved = false;
    try {
        saved = SaveNewBookAs(window, AppGetData(window), argv[1]);
    } catch (CTesException*) {
        saved = false;
    }
    if (!saved) printf("make_book_template: the template could not be made (error %d)\n", UtilGetErrorCode());
    AppShutdown(GetModuleHandleA(nullptr), window);
    return saved ? 0 : 1;
}
