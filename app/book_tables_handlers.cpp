// The book window's own handlers in its tables: closing and the end of the session, the
// book opened and detached, section removal, page highlighting, palette, store notices and
// system settings.
#include "book_tables.h"

#include "app_data.h"
#include "refresh.h"
#include "book/book_handlers.h"
#include "tsutil.h"

namespace {

// The store's quitting notice and its session check are optional
// exports of the store library: called when it has them.
FARPROC StoreExport(const char* name) {
    // GetModuleHandleA finds the library only if the process has already loaded it and adds no
    // reference, so there is nothing to free. A missing library and a missing export both give
    // null.
    HMODULE store = GetModuleHandleA("ROVUVO.dll");
    return store ? GetProcAddress(store, name) : nullptr;
}

void StoreSetQuitting(int quitting) {
    // The cast fixes the export's signature by hand. The compiler cannot check it against the
    // library, so the two must be kept in step.
    if (auto fn = (void (*)(int))StoreExport("BackSetQuitting")) fn(quitting);
    else TES_NOT_YET_BUILT("BackSetQuitting");
}

void StoreSessionCheck(BackSession session) {
    if (auto fn = (void (*)(BackSession))StoreExport("BackSessionCheck")) fn(session);
    else TES_NOT_YET_BUILT("BackSessionCheck");
}

// The end of the session is refused once when the close query fails; asked again it passes.
bool g_endSessionRefused = false;
// Repainting for a palette change can change the palette again.
bool g_paletteBusy = false;

// Undoes what HighlightPage did to the page: clears the pointer flag and marks the object dirty so
// that it is drawn again. data[0] is the page object stored at registration.
int OnePageEnd(PumpMsg* msg, uintptr_t* data) {
    auto* page = (PumpObject*)data[0];
    if (page) {
        page->block.flags &= ~(DWORD)PUMP_ATTR_IGNORES_POINTER;
        PumpMarkObjectDirty(msg->window, page);
    }
    return PUMP_CONTINUE;
}

// The section builds its page while the page object is hidden and ignores the pointer;
// the page's ending message shows it again.
int HighlightPage(PumpMsg* msg, PumpObject* page, UINT endMessage) {
    auto* request = (PageBuildRequest*)msg->lParam;
    // A null request is allowed and skips all the request steps. A non-null one is checked because
    // the code below writes to singlePage through a pointer that came in as a message parameter.
    if (request && !AppIsWritableBuffer(request, sizeof(*request))) {
        UtilRaiseError(1, "The page build request is not a writable record.");
        return PUMP_FAIL;
    }
    if (request && request->body && !PumpRemoveObjectChildren(msg->window, request->body)) return PUMP_FAIL;
    // The flag works once: it is cleared here, and the page is neither hidden nor given an ending
    // handler. If the same record is sent again without setting it, the call takes the longer path
    // below.
    if (request && request->singlePage) {
        request->singlePage = FALSE;
        return PUMP_HANDLED;
    }
    if (!page) return PUMP_CONTINUE;
    if (!PumpBeginEventGroup(msg->window)) return PUMP_FAIL;
    page->block.flags |= PUMP_ATTR_IGNORES_POINTER;
    PumpMarkObjectClean(msg->window, page);
    // Only the first word is named; the language sets the remaining ones to zero.
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)page };
    // The ending message is passed twice, as the message to handle and as the last argument of the
    // transient registration. The result then goes to PumpEndEventGroup, so the group ends knowing
    // whether the handler was added.
    int ok = PumpAddTransientEventEvent(msg->window, endMessage, PUMP_APPEND, data, OnePageEnd, nullptr, endMessage);
    PumpEndEventGroup(msg->window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAIL;
}

}  // namespace

// Asks first and acts afterwards. A failed query stops the close, and a handled one returns
// without setting callPrevious. Otherwise the store is told about the quitting before
// PUMP_MSG_CLOSING goes out to the handlers.
int AppOnClose(PumpMsg* msg, uintptr_t*) {
    int r = PumpRaiseEventEvent(msg->window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr);
    if (r == PUMP_FAIL) return PUMP_FAIL;
    if (r == PUMP_HANDLED) return PUMP_CONTINUE; // the open book keeps the window
    msg->callPrevious = TRUE;
    StoreSetQuitting(1);
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_CLOSING, 0, 0, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
}

// If closing fails twice in a row, the first call sets g_endSessionRefused and returns PUMP_FAIL;
// the second clears the flag and the pending error and lets the session end. A successful close in
// between resets the flag, so the next failure is refused again. A PUMP_HANDLED answer leaves the
// flag alone.
int AppOnQueryEndSession(PumpMsg* msg, uintptr_t*) {
    int r = PumpRaiseEventEvent(msg->window, PUMP_MSG_FILE_CLOSING, 0, 0, nullptr, nullptr);
    if (r == PUMP_HANDLED) return PUMP_HANDLED;
    if (r != PUMP_FAIL) {
        g_endSessionRefused = false;
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
    if (!g_endSessionRefused) {
        g_endSessionRefused = true;
        return PUMP_FAIL;
    }
    g_endSessionRefused = false;
    UtilClearError();
    msg->callPrevious = TRUE;
    return PUMP_CONTINUE;
}

int AppOnEndSession(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

int AppOnActivate(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    // LOWORD is needed because the high word of wParam carries the minimized state. A window that
    // was minimized in another way, or is no longer an icon, is left as it is.
    if (!app || !app->MinimizedByKey || LOWORD(msg->wParam) == WA_INACTIVE || !IsIconic(msg->window))
        return PUMP_CONTINUE;
    ShowWindow(msg->window, SW_RESTORE);
    StoreSessionCheck(app->StoreSession);
    app->MinimizedByKey = FALSE;
    return PUMP_CONTINUE;
}

int AppOnFileOpened(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

int AppOnFileDetach(PumpMsg* msg, uintptr_t*) {
    // Pages end before sections, and sections before the file. A failure stops the sequence, so
    // the later messages are not sent.
    static const UINT kEnding[] = { PUMP_MSG_PAGES_END, PUMP_MSG_SECTIONS_END, PUMP_MSG_FILE_END };
    for (UINT message : kEnding)
        if (!PumpRaiseEventEvent(msg->window, message, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int AppOnSectionRemoved(PumpMsg* msg, uintptr_t*) {
    PumpObject* bar = PumpGetObjectFromID(msg->window, APP_SECTION_TAB_PARENT_ID);
    if (!bar) return PUMP_CONTINUE;
    return PumpRemoveObjectsOfType(msg->window, bar, APP_SECTION_TAB_TYPE) ? PUMP_CONTINUE : PUMP_FAIL;
}

int AppRefreshEntryPages(PumpMsg* msg, uintptr_t*) {
    return BookRefreshSectionPage(msg->window, (SectionInstance*)msg->lParam, -1) ? PUMP_CONTINUE : PUMP_FAIL;
}

int AppHighlightRightPage(PumpMsg* msg, uintptr_t*) {
    // Without a data block the page is null. HighlightPage still deals with the request and then
    // returns PUMP_CONTINUE.
    AppData* app = AppGetData(msg->window);
    return HighlightPage(msg, app ? app->RightPageObject : nullptr, PUMP_MSG_RIGHT_PAGE_END);
}

int AppHighlightLeftPage(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    return HighlightPage(msg, app ? app->LeftPageObject : nullptr, PUMP_MSG_LEFT_PAGE_END);
}

int AppOnPaletteChanged(PumpMsg* msg, uintptr_t*) {
    // wParam names the window that changed the palette. Reacting to its own change would make the
    // window repaint and change it again without end.
    if (!g_paletteBusy && (HWND)msg->wParam != msg->window) {
        g_paletteBusy = true;
        InvalidateRect(msg->window, nullptr, FALSE);
        // Paints at once, while g_paletteBusy is still set. With InvalidateRect alone the painting
        // would come after the flag was cleared, and the flag would protect nothing.
        UpdateWindow(msg->window);
        g_paletteBusy = false;
    }
    return PUMP_HANDLED;
}

int AppOnStoreChange(PumpMsg* msg, uintptr_t*) {
    if (msg->lParam) BackHandleNotice(msg->lParam);
    // Posted rather than sent, so the queue is drained after this handler has returned. This
    // happens even when lParam is 0 and there is no notice to handle.
    PostMessageA(msg->window, PUMP_MSG_REFRESH_QUEUE, 0, 0);
    return PUMP_CONTINUE;
}

int AppOnSettingChange(PumpMsg* msg, uintptr_t*) {
    UtilGetListSeparator();
    UtilReloadLocale();
    {
        // The page rebuild is only asked for; whether it was posted does not matter here.
        UtilTrap trap(1);
        BookPostDeferredRefresh(msg->window);
        UtilClearError();
    }
    AppData* app = AppGetData(msg->window);
    if (app && app->DateTrackerWindow && IsWindow(app->DateTrackerWindow))
        SendMessageA(app->DateTrackerWindow, WM_SETTINGCHANGE, msg->wParam, msg->lParam);
    return PUMP_CONTINUE;
}

// Cleanup for command 9002. data[1] holds the library handle, or 0 if none was stored; clearing it
// after the release makes a second call harmless.
int AppFreeBubbleLibrary(HWND, uintptr_t* data) {
    if (data && data[1]) {
        FreeLibrary((HMODULE)data[1]);
        data[1] = 0;
    }
    return 1;
}

// Walks the memory regions under the buffer and requires each to be committed, writable and not a
// guard page. For a buffer from 0x10FF0 of 0x20 bytes with a region ending at 0x11000, the first
// pass moves p to 0x11000 and the second checks the rest up to 0x11010. The answer describes only
// the moment of the call.
BOOL AppIsWritableBuffer(const void* pointer, size_t size) {
    if (!pointer) return FALSE;
    const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    auto p = (uintptr_t)pointer;
    uintptr_t end = p + size;
    // The sum wrapped around the address space, so no such buffer can exist.
    if (end < p) return FALSE;
    // With size 0, p equals end at the start. The second condition still lets one pass run, which
    // checks the memory at the pointer itself.
    while (p < end || size == 0) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery((const void*)p, &info, sizeof(info))) return FALSE;
        if (info.State != MEM_COMMIT || !(info.Protect & writable) || (info.Protect & PAGE_GUARD)) return FALSE;
        uintptr_t regionEnd = (uintptr_t)info.BaseAddress + info.RegionSize;
        if (size == 0 || regionEnd >= end) return TRUE;
        p = regionEnd;
    }
    return TRUE;
}
