// Creating the icon-bar control and attaching it to the book window: the library, the
// control window and its start-up messages, the handlers at the head of the book window's
// chains (the command pre-handler, the docking layout, customise), and the end.
#include "iconbar_private.h"

#include <string>

#include "app_data.h"
#include "command_ids.h"
#include "book.h"
#include "book_handlers.h"
#include "app_state.h"
#include "bookfile/bookfile_res.h"
#include "entry/entry_handlers.h"
#include "icon_bar_context.h"
#include "platform/iconbar/include/radadi90.h"
#include "render/settings.h"
#include "tsutil.h"

namespace {

// The per-user keys read during set-up: the first for the folder of the control's library, the
// second for the icon folder.
const char kComponentsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Components";
const char kPathsKey[] = "Software\\Kelva\\Tessarine\\99.1\\Paths";
const UINT kLanguage = 1123, kHost = 1025, kFolder = 1039, kMacroName = 1063, kFolderCopy = 1033;
const UINT kStartA = 1092, kHostWindow = 1114, kStartB = 1090, kStartC = 1136;
const UINT kShowContext = 1115, kTipsOn = 1102, kTipsOff = 1103, kToggle = 1048, kFinished = 1137;
const UINT kCustomise = 1036, kRecompute = 1032;
const UINT kCustomiseCommand = 1012;
const int kCustomiseHelpCode = 0;
const int kHelpTopic = 950;


// New blocks come back zero-filled and movable, so the handle is no address; a pointer is had
// through HostLock.
HGLOBAL HostAllocate(SIZE_T size) { return GlobalAlloc(GMEM_ZEROINIT | GMEM_MOVEABLE, size); }
// The block may move, so the caller must go on with the returned handle. A null result means
// failure and leaves the old block valid.
HGLOBAL HostReallocate(HGLOBAL block, SIZE_T size) { return GlobalReAlloc(block, size, GMEM_ZEROINIT | GMEM_MOVEABLE); }
void* HostLock(HGLOBAL block) { return GlobalLock(block); }
// GlobalUnlock returns zero when the last lock goes, which is success, so its result cannot be
// passed on as the answer.
BOOL HostUnlock(HGLOBAL block) {
    GlobalUnlock(block);
    return TRUE;
}
SIZE_T HostSize(HGLOBAL block) { return GlobalSize(block); }
// GlobalFree returns null on success, the reverse of what a BOOL would say, so the answer is a
// fixed TRUE.
BOOL HostRelease(HGLOBAL block) {
    GlobalFree(block);
    return TRUE;
}

const GlyphHost kHostServices = {HostAllocate, HostReallocate, HostLock, HostUnlock, HostSize, HostRelease,
                                   BookIconBarNotify};

// The window that had the keyboard when the last other command came, for date and time insertion.
HWND g_remembered;

// Registering the same text gives the same number for the whole session, so the handlers added
// here and those added by the notification callback wait for one message.
UINT HelpMessage() {
    static UINT message = RegisterWindowMessageA("WM_TES_HELP");
    return message;
}

IconBarLoadProc g_load;

HMODULE LoadLibraryByPath(const char* path) { return g_load ? g_load(path) : LoadLibraryA(path); }

// Tries the "User Path" folder first, with the program's folder as its default, then the bare file
// name, which leaves the search to the loader's own order. The error is raised only after both
// tries fail.
HMODULE LoadControlLibrary() {
    char folder[MAX_PATH] = "";
    char fallback[MAX_PATH] = "";
    AppGetProgramFolder(fallback, sizeof fallback);
    AppReadSettingString(kComponentsKey, "User Path", fallback, folder, sizeof folder, UTIL_PROFILE_USER);
    std::string path = folder;
    // A folder "C:\Tes" needs the separator, "C:\" has it already. An empty folder gets none,
    // since a leading backslash would mean the root of the current drive.
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += ICON_BAR_LIBRARY_NAME;
    HMODULE library = LoadLibraryByPath(path.c_str());
    if (!library) library = LoadLibraryByPath(ICON_BAR_LIBRARY_NAME);
    if (!library) UtilRaiseError(38, ICON_BAR_LIBRARY_NAME, 0);
    return library;
}

// For the set-up messages whose zero answer is an error; a zero from one of the three start
// messages makes BookIconBarAttach return FALSE instead.
void Require(LRESULT answer) {
    if (!answer) UtilRaiseError(1, "The icon bar refused its set-up.");
}

// A window the date may be typed into: alive and of this thread.
bool OwnLiveWindow(HWND window) {
    // IsWindow also accepts a reused handle that now belongs to another program; comparing the
    // thread turns that case away.
    return window && IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

int InsertInto(PumpMsg* msg, HWND target, bool date) {
    // The entry handlers are called directly, with a caller record built here that carries the
    // target in words 0 and 3.
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)target, 0, 0, (uintptr_t)target, 0};
    return date ? EntryInsertDateText(msg, data) : EntryInsertTimeText(msg, data);
}

// The ids for which the command filter raises WM_INITMENU before the command goes on. The ranges
// include both ends: 8003 and 8008 belong, 8005 does not.
bool RefreshesEditState(UINT id) {
    return id == 2006 || id == 2007 || id == 2017 || id == 4003 || (id >= 8000 && id <= 8003) ||
           (id >= 8008 && id <= 8010) || (id >= 11030 && id <= 11034) || id == 11045 || id == 11046;
}

// The help answer stands at the front of its chain only while the customise message is handled.
// The control reports the start through the callback, which sets customising and clears
// IconBarShown; both are settled here when the message returns. If the answer is not 1 and
// customising was never set, there is nothing to restore.
int CustomiseCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data || !data->IconBarWindow) return PUMP_CONTINUE;
    const uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, kCustomiseHelpCode, kHelpTopic};
    PumpHandler* help = PumpAddEventEvent(window, HelpMessage(), PUMP_FRONT, words, AppResourceQuery, nullptr);
    // Read before the message is sent, because the callback clears IconBarShown while the message
    // runs.
    const BOOL shownBefore = data->IconBarShown;
    IconBarContextState* context = BookIconBarContext();
    // An answer of 1 leaves the bars marked as shown even if they were hidden before. The control
    // gets its context and recomputes before the book is laid out around the result.
    if (SendMessageA(data->IconBarWindow, kCustomise, 0, 0) == 1) {
        context->customising = 0;
        data->IconBarShown = TRUE;
        SendMessageA(data->IconBarWindow, kShowContext, (WPARAM)context->requested, 0);
        SendMessageA(data->IconBarWindow, kRecompute, 0, 0);
        BookIconBarRelayout(window);
    } else if (context->customising) {
        // A cancelled dialog changed nothing: the bars are as they were, and a customise
        // flag left set would keep every later context change from reaching them.
        context->customising = 0;
        data->IconBarShown = shownBefore;
        // A section turned to meanwhile brings its bars now.
        SendMessageA(data->IconBarWindow, kShowContext, (WPARAM)context->requested, 0);
        BookIconBarRelayout(window);
    }
    if (help) PumpRemoveEventEvent(window, HelpMessage(), help);
    return PUMP_HANDLED;
}

} // namespace

// An id outside the edit group only updates the remembered window and passes unchanged. One inside
// may be renumbered, and the menu state is refreshed before it goes on down the chain; a failed
// refresh stops it.
int BookIconBarCommandFilter(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    // The high word is 0 for a menu choice and 1 for an accelerator; larger values are
    // notifications from controls and are left alone.
    if (!data || HIWORD(msg->wParam) > 1) return PUMP_CONTINUE;
    UINT id = LOWORD(msg->wParam);
    if (!RefreshesEditState(id)) {
        g_remembered = data->FocusWindow;
        return PUMP_CONTINUE;
    }
    UINT mapped = id;
    switch (id) {
    // GetMenuState gives -1 when the menu bar has no item 2001; 11030 then becomes 2016.
    case 11030: mapped = GetMenuState(GetMenu(window), 2001, MF_BYCOMMAND) == (UINT)-1 ? 2016 : 2001; break;
    case 11031: mapped = 2002; break;
    case 11032: mapped = 2003; break;
    case 11033: mapped = 2004; break;
    case 11034: mapped = 2005; break;
    default: break;
    }
    if (id == 11045 || id == 11046) {
        // The remembered window may have gone, and its handle been given to another.
        HWND target = OwnLiveWindow(g_remembered) ? g_remembered : data->FocusWindow;
        // Used once: a second insertion falls back on the focus window unless another command has
        // set it again.
        g_remembered = nullptr;
        if (target && target != window) InsertInto(msg, target, id == 11045);
    } else if (data->FocusWindow == window) {
        g_remembered = window;
    }
    // Later handlers see the mapped id: 11032 reaches them as 2003, while 8001 keeps its number.
    msg->wParam = MAKEWPARAM(mapped, HIWORD(msg->wParam));
    // Tested on the id as it came, since the mapped one no longer tells 11031 from a plain 2002.
    LPARAM edit = id >= 11031 && id <= 11034 ? 1 : 0;
    return PumpRaiseEventEvent(window, WM_INITMENU, (WPARAM)GetMenu(window), edit, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                     : PUMP_FAIL;
}

HWND BookIconBarRememberedWindow(void) { return g_remembered; }

void BookIconBarSetLoader(IconBarLoadProc load) { g_load = load; }

// Order matters throughout: the library registers the window class, so it loads before the control
// is created, and the host services go in before the start messages. IconBarLayoutBusy is set
// meanwhile, so bars reported during start-up do not make the book lay itself out for each of
// them.
BOOL BookIconBarAttach(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return FALSE;
    data->IconBarLayoutBusy = TRUE;
    data->IconBarLibrary = LoadControlLibrary();
    HWND control = CreateWindowA(ICON_BAR_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (!control) UtilRaiseError(1, "The icon bar's control was not created.");
    data->IconBarWindow = control;
    char code[3] = "";
    if (!UtilGetLanguageCode(code)) {
        data->IconBarLayoutBusy = FALSE;
        return FALSE;
    }
    SendMessageA(control, kLanguage, 0, (LPARAM)code);
    // Cleared before the control receives the callback, which adds bars to the table; clearing
    // later would lose those already announced.
    BookIconBarClearTable();
    Require(SendMessageA(control, kHost, 0, (LPARAM)&kHostServices));
    char folder[MAX_PATH] = "";
    AppGetProgramFolder(folder, sizeof folder);
    char name[128] = "";
    LoadStringA(UtilGetResourceModule(), IDS_FOLDER_ICON_BAR, name, sizeof name);
    std::string defaultFolder = std::string(folder);
    if (!defaultFolder.empty() && defaultFolder.back() != '\\') defaultFolder += '\\';
    defaultFolder += name;
    char valueName[128] = "";
    LoadStringA(UtilGetResourceModule(), IDS_FOLDER_ICON_BAR_VALUE, valueName, sizeof valueName);
    AppReadSettingString(kPathsKey, valueName, defaultFolder.c_str(), data->Preferences.IconFolder,
                         sizeof data->Preferences.IconFolder, UTIL_PROFILE_USER);
    // Static, so the second folder pointer stays valid after this function returns.
    static char copy[MAX_PATH];
    lstrcpynA(copy, data->Preferences.IconFolder, sizeof copy);
    Require(SendMessageA(control, kFolder, 0, (LPARAM)data->Preferences.IconFolder));
    Require(SendMessageA(control, kMacroName, 0, (LPARAM) "\\macro.tbl"));
    Require(SendMessageA(control, kFolderCopy, 14, (LPARAM)copy));
    // Set before the start messages: a bar announced while IconBarReady is still false is hidden
    // or left according to this value.
    data->IconBarShown = AppReadSettingInt(APP_SETTINGS_KEY, "GlyphTileShowing", 1, UTIL_PROFILE_USER) != 0;
    if (!SendMessageA(control, kStartA, 0, 0)) return FALSE;
    SendMessageA(control, kHostWindow, 0, (LPARAM)window);
    if (!SendMessageA(control, kStartB, 0, 0) || !SendMessageA(control, kStartC, 0, 0)) return FALSE;
    IconBarContextState* context = BookIconBarContext();
    BookIconBarLoadContextNames();
    context->requested = context->shown = 0;
    if (!context->customising) SendMessageA(control, kShowContext, 0, 0);
    HMENU menu = GetMenu(window);
    BOOL tips = menu && (GetMenuState(menu, CMD_HELP_BUBBLES, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageA(control, tips ? kTipsOn : kTipsOff, 0, 0);
    for (UINT tool = 15500; tool <= 15503; ++tool) SendMessageA(control, kToggle, tool, 0);
    SendMessageA(control, kFinished, 0, 0);
    data->IconBarLayoutBusy = FALSE;
    // From here on the layout handler counts the bars, newly announced ones are no longer hidden
    // for the stored setting, and BookIconBarDestroy may write that setting.
    data->IconBarReady = TRUE;
    // The handlers go at the heads of their chains, together or not at all.
    PumpBeginEventGroup(window);
    // The chain of && stops at the first handler that cannot be added, and the group then ends
    // with 0 instead of 1.
    bool ok = PumpAddEventEvent(window, WM_COMMAND, PUMP_FRONT, nullptr, BookIconBarCommandFilter, nullptr) &&
              PumpAddEventEvent(window, PUMP_MSG_LAYOUT, PUMP_FRONT, nullptr, BookIconBarLayout, nullptr) &&
              PumpAddCommandEvent(window, kCustomiseCommand, PUMP_FRONT, nullptr, CustomiseCommand, nullptr);
    PumpEndEventGroup(window, ok ? 1 : 0);
    if (!ok) UtilRaiseError(1, "Pump failure in PumpAddEventEvent");
    return TRUE;
}

void BookIconBarDestroy(HWND window) {
    BookIconBarClearTable();
    AppData* data = AppGetData(window);
    if (!data) return;
    // The bars come back at the next start as the user last left them; full screen's
    // hiding and an object's active in place are not the user's.
    if (data->IconBarReady) {
        BOOL shown = data->FullScreen ? data->SavedIconBarShown : data->IconBarShown || data->IconBarHiddenForObject;
        AppWriteSettingInt(window, APP_SETTINGS_KEY, "GlyphTileShowing", shown ? 1 : 0, UTIL_PROFILE_USER);
    }
    // The window goes before its library, because the window procedure is code inside that library
    // and must not be unloaded while the window lives.
    if (data->IconBarWindow && IsWindow(data->IconBarWindow)) DestroyWindow(data->IconBarWindow);
    data->IconBarWindow = nullptr;
    if (data->IconBarLibrary) FreeLibrary(data->IconBarLibrary);
    data->IconBarLibrary = nullptr;
    data->IconBarReady = FALSE;
}
