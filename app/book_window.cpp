// The main book window: creation with its data block, page kinds and section
// kinds; the deferred start-up message and the end of start-up; destruction in
// order; the minimum tracking size and the clipboard viewer chain.
#include "book_window.h"

#include <commctrl.h>

#include "app_data.h"
#include "app_res.h"
#include "book_tables.h"
#include "book_window_links.h"
#include "book_window_res.h"
#include "section_class.h"
#include "section_registration.h"
#include "startup_trace.h"
#include "book/book.h"
#include "app/extensions/extensions.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "entry/entry.h"
#include "net/net.h"
#include "render/render.h"
#include "sections/notepad/notepad.h"
#include "tsutil.h"

namespace {

// The date tool bar's message that turns its bubble help on.
const UINT kDateTrackerBubbles = 1029;
// Export of the add-in host that joins the book window.
const WORD kAddinAttachOrdinal = 10;

// Raises a generic error for a step that failed without saying why.
[[noreturn]] void AppStepFailed(const char* step) {
    // An error that is already pending says more than the step name, so it is kept; the name is
    // used only when the step left none.
    if (!UtilIsErrorPending()) UtilRaiseError(1, step);
    throw UtilGetError();
}

// Turns a failed result into a thrown CTesException pointer, so the creation and start-up steps
// can be written as a plain list with the handling in one place, at their callers.
void AppRequire(BOOL ok, const char* step) {
    if (!ok) AppStepFailed(step);
}

void AppFreeFileName(VIRTUALFILE* name) {
    if (!name->block) return;
    // GlobalFree should get an unlocked block. With a lock count of 2, the first GlobalUnlock
    // returns nonzero and the loop goes on; the second brings the count to 0, returns 0 and ends
    // it.
    while (GlobalFlags(name->block) & GMEM_LOCKCOUNT) {
        if (!GlobalUnlock(name->block)) break;
    }
    GlobalFree(name->block);
    name->block = nullptr;
}

// Gives a name its empty state. The null block is what lets AppFreeFileName be called on a name
// that was never filled.
void AppPresetFileName(VIRTUALFILE* name) {
    name->valid = 255;
    name->block = nullptr;
    name->length = 0;
}

// Frees the block and clears the window's word.
void AppFreeData(HWND window, AppData* data) {
    // The window keeps only the locked pointer, so the handle needed for unlocking and freeing is
    // recovered from it first.
    HGLOBAL block = GlobalHandle(data);
    AppKnowData(window, nullptr);
    // Cleared before the memory goes, so that from here on AppGetData returns null instead of a
    // pointer to a freed block.
    SetWindowLongPtrA(window, APP_DATA_WORD, 0);
    if (block) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

// Every creation step after the framework record exists.
void AppCreateSteps(HWND window) {
    // Only registers the start-up handler. The longer work waits until PUMP_MSG_POST_CREATE
    // arrives, after these steps have finished.
    AppRequire(PumpAddEventEvent(window, PUMP_MSG_POST_CREATE, PUMP_APPEND, nullptr, AppOnStartupMessage, nullptr) !=
                   nullptr,
               "Pump failure in PumpAddEventEvent");
    AppRequire(BookRegisterDividerPages(window), "BookRegisterDividerPages");
    AppTraceMark("create: divider pages");
    AppRequire(BookRegisterFrontCover(window), "BookRegisterFrontCover");
    AppRequire(SectTabInitClass(window), "SectTabInitClass");
    AppTraceMark("create: front cover, entry state");
    AppRequire(AppRegisterSections(window), "AppRegisterSections");
    AppTraceMark("create: sections registered");
    AppRequire(BookRegisterBackCover(window), "BookRegisterBackCover");
    AppTraceMark("create: back cover");
    AppRequire(DdeServerStart(window), "DdeServerStart");
    AppTraceMark("create: DDE server");
    PumpObject* root = PumpGetObjectFromID(window, 0);
    AppRequire(root && PumpSetObjectPaint(window, root, RenderFillBackground), "Pump failure in PumpSetObjectPaint");
    AppRequire(PumpSetRootPaintsAll(window, TRUE), "Pump failure in PumpSetRootPaintsAll");
    // The last step. If an earlier one throws, the window is not yet subclassed here, and the
    // failure path in AppCreateBookWindow makes up for that.
    AppRequire(PumpSubclassWindow(window), "Pump failure in PumpSubclassWindow");
}

// The common controls' library registers every class it has when it loads: it loads a moment
// after the book is on screen, once the program waits for input (a dialog or control that
// needs it sooner loads it itself).
const UINT kCommonControlsDelay = 100;

int AppLoadCommonControls(PumpMsg* msg, uintptr_t*) {
    // Every timer of the window arrives as WM_TIMER, so other ids must be passed on to their own
    // handlers.
    if (msg->wParam != APP_TIMER_COMMON_CONTROLS) return PUMP_CONTINUE;
    // A Windows timer repeats until it is killed. Killing it and removing the handler below make
    // this a single event.
    UtilKillTimer(msg->window, APP_TIMER_COMMON_CONTROLS);
    InitCommonControls();
    PumpRemoveEventEvent(msg->window, WM_TIMER, msg->current);
    return PUMP_HANDLED;
}

// Files dragged from the shell are taken from the end of the book's first paint on. Accepting
// them is the window's extended style alone, which is all the shell's own call sets; the
// shell's library then loads when a file is first dropped, not with every start.
int AppAcceptDroppedFiles(PumpMsg* msg, uintptr_t*) {
    SetWindowLongPtrA(msg->window, GWL_EXSTYLE, GetWindowLongPtrA(msg->window, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
    // The handler is added before the timer starts, so no tick can arrive without a receiver. If
    // the timer cannot be set, the handler is taken out again.
    PumpHandler* later = PumpAddEventEvent(msg->window, WM_TIMER, PUMP_APPEND, nullptr, AppLoadCommonControls, nullptr);
    if (!later || !UtilSetTimer(msg->window, APP_TIMER_COMMON_CONTROLS, kCommonControlsDelay, nullptr)) {
        // Without the timer the library loads now; the failure leaves no error behind.
        if (later) PumpRemoveEventEvent(msg->window, WM_TIMER, later);
        UtilClearError();
        InitCommonControls();
    }
    AppTraceMark("dropped files accepted");
    return PUMP_CONTINUE;
}

// The numbered order matters, because later steps use what earlier ones set up. A failed
// AppRequire leaves the function by exception, and AppOnStartupMessage then ends the program. What
// has been opened is noted in flags of the data block, which AppDestroyBookWindow reads to decide
// what to close.
void AppStartupSteps(HWND window, AppData* data, WPARAM wParam, LPARAM lParam) {
    // 1
    data->DateTrackerAllowed = TRUE;
    data->MinimizeToolBar = UtilGetProfileInt(APP_SETTINGS_KEY, "MinimizeToolBar", 0, nullptr, UTIL_PROFILE_USER) != 0;
    // 2
    AppRequire(AppRegisterBookHandlers(window), "AppRegisterBookHandlers");
    if (data->MinimizeToolBar) {
        char text[512];
        if (LoadStringA(UtilGetResourceModule(), IDS_MENU_RESTORE_TOOLBAR, text, sizeof text) <= 0)
            UtilRaiseError(41, (unsigned)IDS_MENU_RESTORE_TOOLBAR);
        HMENU menu = GetMenu(window);
        if (menu)
            ModifyMenuA(menu, CMD_VIEW_MINIMIZE_TOOLS, MF_BYCOMMAND | MF_STRING, CMD_VIEW_MINIMIZE_TOOLS, text);
    }
    AppTraceMark("start: book handlers");
    // 3
    AppRequire(BookInstallWidgetHandlers(window), "BookInstallWidgetHandlers");
    AppRequire(RtfClassStart(window), "RtfClassStart");
    // The WM_TIMER handlers were registered with the book tables in step 2, so the ticks of these
    // one-second timers already have receivers.
    AppRequire(UtilSetTimer(window, APP_TIMER_MINUTE_ALIGN, 1000, nullptr) != 0, "UtilSetTimer");
    AppRequire(UtilSetTimer(window, APP_TIMER_FILE_REFRESH, 1000, nullptr) != 0, "UtilSetTimer");
    AppTraceMark("start: widget handlers, rich text, timers");
    // 4
    data->FileRefreshTicks = 0;
    data->FileRefreshDue = AppFileRefreshDue(
        GetTickCount(), UtilGetProfileInt(APP_SETTINGS_KEY, "FileRefresh", 1200, nullptr, UTIL_PROFILE_USER));
    // 5
    UtilRegisterAppWindow(window);
    // Set only after the call before it has returned, so destruction undoes just what was really
    // done. StoreSessionOpen and RichEditPreloadRunning below follow the same rule.
    data->AppWindowRegistered = TRUE;
    AppRequire(AppStoreSetMessageDispatcher(AppDispatchMessage), "BackSetMessageDispatcher");
    AppRequire(AppStoreWindowInit(window, 0), "BackWindowInit");
    AppRequire(BackSessionOpen(window, &data->StoreSession) != 0, "BackSessionOpen");
    data->StoreSessionOpen = TRUE;
    // The folder cache is opened on the session, so the session must come first; destruction
    // closes them in the opposite order.
    data->DirectoryCache = BackDirCacheOpen(data->StoreSession);
    AppRequire(data->DirectoryCache != nullptr, "BackDirCacheOpen");
    AppTraceMark("start: store session, folder cache");
    // 6
    AppRequire(AppInitWindowColours(window), "AppInitWindowColours");
    AppTraceMark("start: window colours");
    AppRequire(PrintAttachBookHandlers(window), "PrintAttachBookHandlers");
    AppTraceMark("start: print handlers");
    AppRequire(MailInit(window), "MailInit");
    AppTraceMark("start: mail");
    // 7
    AppRequire(PumpAddEventEvent(window, WM_SETTINGCHANGE, PUMP_APPEND, nullptr, AppOnSettingChange, nullptr) !=
                   nullptr,
               "Pump failure in PumpAddEventEvent");
    // Windows returns the next window in the viewer chain, and the caller has to remember it:
    // AppChangeClipboardChain passes messages to it, and leaving the chain requires it. It is null
    // when there is no other viewer.
    data->NextClipboardViewer = SetClipboardViewer(window);
    // Waits for the end of the first paint and then runs AppAcceptDroppedFiles, which in turn
    // starts the short timer for the common controls.
    AppRequire(PumpAddTransientEventEvent(window, PUMP_MSG_PAINT_END, PUMP_APPEND, nullptr, AppAcceptDroppedFiles,
                                          nullptr, PUMP_MSG_PAINT_END),
               "Pump failure in PumpAddTransientEventEvent");
    data->FindDirection = 2000;
    // 8
    if (data->AddInMode) {
        if (HMODULE addin = GetModuleHandleA("TESADDIN")) {
            // The export is looked up by number, not by name; MAKEINTRESOURCEA packs the ordinal
            // into the name argument.
            auto attach = (int (*)(HWND))(void*)GetProcAddress(addin, MAKEINTRESOURCEA(kAddinAttachOrdinal));
            if (!attach) UtilRaiseError(86, "TESADDIN");
            attach(window);
        }
    }
    // 9
    data->ServicesAttached = FALSE;
    AppRequire(BookIconBarAttach(window), "BookIconBarAttach");
    AppTraceMark("start: icon bar");
    AppRequire(BookBubbleHelpLoad(window), "BookBubbleHelpLoad");
    AppTraceMark("start: bubble help");
    AppRequire(ExtLoadAll(window, data), "ExtLoadAll");
    AppTraceMark("start: extensions");
    data->ServicesAttached = TRUE;
    // The rebuild's outcome does not decide the start-up.
    try {
        // This exception is swallowed on its own, because the outer handler would otherwise end
        // the program over a mere redraw. The error is cleared afterwards so that no later step
        // mistakes it for its own.
        BookPostDeferredRefresh(window);
    } catch (CTesException*) {
    }
    UtilClearError();
    AppTraceMark("start: deferred refresh");
    // 10
    PostMessageA(window, PUMP_MSG_OPEN_COMMAND_LINE, wParam, lParam);
    // 11
    AppRequire(PumpAddTransientEventEvent(window, WM_TIMER, PUMP_APPEND, nullptr, AppRichEditPreload, nullptr,
                                          PUMP_MSG_RICHEDIT_LOADED),
               "Pump failure in PumpAddTransientEventEvent");
    // Fires after 30 seconds. AppRichEditPreload is registered just above, so the timer finds its
    // handler.
    AppRequire(UtilSetTimer(window, APP_TIMER_RICHEDIT_PRELOAD, 30000, nullptr) != 0, "UtilSetTimer");
    data->RichEditPreloadRunning = TRUE;
    // 12
    AppRequire(PumpAddTransientEventEvent(window, PUMP_MSG_STARTUP_DONE, PUMP_APPEND, nullptr, AppStartupFinish,
                                          nullptr, PUMP_MSG_STARTUP_DONE),
               "Pump failure in PumpAddTransientEventEvent");
    // Posted messages are taken in the order they were posted. PUMP_MSG_OPEN_COMMAND_LINE went
    // into the queue earlier, so the book from the command line is dealt with before
    // AppStartupFinish lays out the window.
    PostMessageA(window, PUMP_MSG_STARTUP_DONE, 0, 0);
    AppTraceMark("start: steps done");
}

} // namespace

DWORD AppFileRefreshDue(DWORD ticks, int fileRefresh) {
    // A stored interval of 0 (or less) would divide by zero: refresh at the base.
    if (fileRefresh <= 0) return 120;
    // The remainder gives a starting value that depends on the tick count. With ticks 5000 and an
    // interval of 1200 the result is 5000 % 1200 + 120 = 320; for that interval it lies between
    // 120 and 1319.
    return ticks % (DWORD)fileRefresh + 120;
}

BOOL AppCreateBookWindow(HWND window) {
    AppTraceMark("create: window made");
    // The block comes zeroed, so every flag starts as FALSE and every handle as null; only fields
    // with another starting value are set below. It stays locked for the life of the window
    // because the window word holds its address.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(AppData));
    AppData* data = block ? (AppData*)GlobalLock(block) : nullptr;
    if (!data) {
        if (block) GlobalFree(block);
        return FALSE;
    }
    // Attached before the framework record is created, since handlers reach the data only through
    // AppGetData.
    SetWindowLongPtrA(window, APP_DATA_WORD, (LONG_PTR)data);
    AppKnowData(window, data);
    AppPresetFileName(&data->BookFileName);
    AppPresetFileName(&data->BookFileNameCopy);
    data->PageMode = 0;
    data->UndoGroupEmpty = TRUE;
    data->RedoGroupEmpty = TRUE;

    // Has to be set before PumpCreateWindow, the call that follows, for the hook to be there while
    // the window's records are made.
    PumpSetInstallHandlersHook(BookInstallInputHandlers);
    if (!PumpCreateWindow(window, APP_BOOK_PUMP_FLAGS)) {
        UtilClearError();
        AppFreeData(window, data);
        return FALSE;
    }
    AppTraceMark("create: window records");
    try {
        AppCreateSteps(window);
        return TRUE;
    } catch (CTesException*) {
    }
    // Let every handler registered so far release what it holds, then let go.
    WNDPROC proc = (WNDPROC)GetWindowLongPtrA(window, GWLP_WNDPROC);
    // PUMP_MSG_CLOSING needs the subclass procedure in place. The creation steps install it last,
    // so after most failures it is still missing.
    if (proc != PumpSubclassWndProc) PumpSubclassWindow(window);
    try {
        // A handler that throws here must not stop the clean-up, so the exception is dropped and
        // the teardown continues.
        PumpRaiseEventEvent(window, PUMP_MSG_CLOSING, 0, 0, nullptr, nullptr);
    } catch (CTesException*) {
    }
    PumpRestoreWindowProc(window);
    PumpDestroyWindow(window);
    UtilClearError();
    AppFreeData(window, data);
    // The data word is already cleared. The WM_DESTROY that follows a refused creation finds no
    // data block, and AppDestroyBookWindow returns without doing the work twice.
    return FALSE;
}

int AppOnStartupMessage(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_CONTINUE;
    // Each way out past this point calls UtilEndWait once, the failure path included.
    UtilBeginWait();
    try {
        AppStartupSteps(window, data, msg->wParam, msg->lParam);
        UtilEndWait();
        return PUMP_HANDLED;
    } catch (CTesException*) {
    }
    try {
        // Adds the start-up context before the error is shown. Reporting can itself throw, which
        // is why it has its own try block; both branches leave no error pending.
        UtilSetErrorContext(UtilGetResourceModule(), IDS_STARTUP_CONTEXT);
        UtilReportError(window, UtilGetError(), -1);
        UtilClearError();
    } catch (CTesException*) {
        UtilClearError();
    }
    // Start-up failure ends the message loop. PUMP_HANDLED is still returned, because the failure
    // has been reported by then.
    PostQuitMessage(0);
    UtilEndWait();
    return PUMP_HANDLED;
}

int AppStartupFinish(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_CONTINUE;
    try {
        // Set before the WM_SIZE below, which is sent to bring about the first layout.
        data->LayoutEnabled = TRUE;
        AppTraceMark("book open (command line)");
        // Sent, not posted, so the layout is done before the start section is shown. lParam is 0
        // and therefore carries no client size.
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
        AppTraceMark("first layout");
        HMENU menu = GetMenu(window);
        if (menu && (GetMenuState(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED) && data->DateTrackerWindow)
            SendMessageA(data->DateTrackerWindow, kDateTrackerBubbles, 1, 0);
        FileShowStartSection(window);
        AppTraceMark("start section shown");
        BookDestroySplash();
        AppTraceMark("splash gone");
    } catch (CTesException*) {
        // Unlike a failure in AppStartupSteps, an error here is only reported; the program goes on
        // running.
        UtilReportError(window, UtilGetError(), -1);
        UtilClearError();
    }
    return PUMP_CONTINUE;
}

void AppDestroyBookWindow(HWND window) {
    AppData* data = AppGetData(window);
    // No data block means that creation failed and has cleaned up after itself, or that this work
    // is already done.
    if (!data) return;
    try {
        // A book still open (the window destroyed other than through File > Exit or the close
        // box) is closed while the window's handlers and menus are all still there. A window
        // on its way out owns no more boxes: a failed save is told in a box of its own.
        UtilDetachMainWindow(window);
        // Comes first because closing the book still needs the handlers, menus, store session and
        // timers that are taken down further on.
        FileCloseUnasked(window);
        // 1
        if (data->SectionMenuShown && data->SectionMenu) DestroyMenu(data->SectionMenu);
        if (data->SectionOptionsMenuShown && data->SectionOptionsMenu) DestroyMenu(data->SectionOptionsMenu);
        data->SectionMenu = nullptr;
        data->SectionOptionsMenu = nullptr;
        // 2
        AppCloseModelessDialogs(window);
        MailShutdown(window);
        UtilWinHelp(window, "", HELP_QUIT, 0);
        BookIconBarDestroy(window);
        RtfUnloadRichEdit();
        // 3
        BookUninstallWidgetHandlers(window);
        // Writes back the value that AppStartupSteps read under the same key, so the tool bar's
        // state carries over to the next start.
        AppWriteSettingInt(window, APP_SETTINGS_KEY, "MinimizeToolBar", data->MinimizeToolBar ? 1 : 0,
                           UTIL_PROFILE_USER);
        // 4
        AppSaveWindowPlacement(window);
        BookBubbleHelpUnload(window);
        PrefsUnloadPlaySound(window);
        LdapUnload();
        DdeServerStop(window);
        // The framework record goes only after the parts that take the window to shut themselves
        // down.
        PumpDestroyWindow(window);
        BookDeleteStockObjects(window, 1);
    } catch (CTesException*) {
        // A throw skips the rest of the block above but not what follows: timers, clipboard chain,
        // store session and memory are released in either case.
        UtilReportError(window, UtilGetError(), -1);
        UtilClearError();
    }
    // 5: the file-refresh timer goes too, so that no timer outlives the window.
    if (data->TypeAheadTimerRunning) UtilKillTimer(window, APP_TIMER_TYPEAHEAD);
    // Text typed just before the window went is never looked up.
    if (data->TypeAheadText) LocalFree(data->TypeAheadText);
    data->TypeAheadText = nullptr;
    // Only one of the two minute timers is killed: MinuteTimerRunning tells whether the aligning
    // timer has already given way to the regular one.
    UtilKillTimer(window, data->MinuteTimerRunning ? APP_TIMER_MINUTE : APP_TIMER_MINUTE_ALIGN);
    UtilKillTimer(window, APP_TIMER_FILE_REFRESH);
    if (data->MailTimerRunning) UtilKillTimer(window, APP_TIMER_MAIL);
    if (data->RichEditPreloadRunning) UtilKillTimer(window, APP_TIMER_RICHEDIT_PRELOAD);
    // 6
    ChangeClipboardChain(window, data->NextClipboardViewer);
    data->NextClipboardViewer = nullptr;
    // The cache was opened on the session, so it is closed while the session still exists.
    if (data->DirectoryCache) BackDirCacheClose(data->DirectoryCache);
    data->DirectoryCache = nullptr;
    if (data->StoreSessionOpen) {
        BackSessionClose(data->StoreSession);
        data->StoreSessionOpen = FALSE;
    }
    if (data->AppWindowRegistered) {
        UtilUnregisterAppWindow(window);
        data->AppWindowRegistered = FALSE;
    }
    // 7
    AppFreeFileName(&data->BookFileNameCopy);
    // Both names live inside the data block, so their own memory must be freed before AppFreeData
    // takes the block away.
    AppFreeFileName(&data->BookFileName);
    AppFreeData(window, data);
    PostQuitMessage(0);
}

void AppSetTrackSize(HWND, MINMAXINFO* info) {
    if (!info) return;
    // A nonzero machine setting leaves the structure as Windows filled it, so its default limits
    // apply to both the minimum and the maximum size.
    if (UtilGetProfileInt(APP_USERSETUP_KEY, "Grief", 0, nullptr, UTIL_PROFILE_MACHINE) != 0) return;
    info->ptMinTrackSize.x = APP_BOOK_MIN_TRACK_WIDTH;
    info->ptMinTrackSize.y = APP_BOOK_MIN_TRACK_HEIGHT;
    info->ptMaxTrackSize.x = 32000;
    info->ptMaxTrackSize.y = 32000;
}

void AppChangeClipboardChain(HWND window, HWND leaving, HWND successor) {
    AppData* data = AppGetData(window);
    if (!data) return;
    // Suppose the chain runs from this window to B and then to C. If B leaves, it is the stored
    // neighbour, and C takes its place. If C leaves, the link to change belongs to B, so the
    // message is passed on.
    if (leaving == data->NextClipboardViewer)
        data->NextClipboardViewer = successor;
    else if (data->NextClipboardViewer && IsWindow(data->NextClipboardViewer))
        SendMessageA(data->NextClipboardViewer, WM_CHANGECBCHAIN, (WPARAM)leaving, (LPARAM)successor);
}

// Handles creation, destruction, size limits and the viewer chain itself and leaves the rest to
// Windows. The exceptions are caught here because they must not travel through the Windows code
// that called this procedure.
LRESULT CALLBACK AppMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_CREATE:
            // Returning -1 from WM_CREATE makes Windows destroy the window, and the creating call
            // returns null.
            return AppCreateBookWindow(window) ? 0 : -1;
        case WM_DESTROY:
            AppDestroyBookWindow(window);
            AppKnowData(window, nullptr);
            return 0;
        case WM_NCDESTROY:
            AppKnowData(window, nullptr);
            // Leaves the switch instead of returning, so DefWindowProcA still gets WM_NCDESTROY
            // and can release what Windows holds for the window.
            break;
        case WM_GETMINMAXINFO:
            AppSetTrackSize(window, (MINMAXINFO*)lParam);
            return 0;
        case WM_CHANGECBCHAIN:
            AppChangeClipboardChain(window, (HWND)wParam, (HWND)lParam);
            return 0;
        }
    } catch (CTesException*) {
        UtilReportError(window, UtilGetError(), -1);
        UtilClearError();
        // A throw during creation has to refuse the window; for the other messages 0 says that
        // they were processed.
        return message == WM_CREATE ? -1 : 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
