// Stand-ins for the book window's neighbours: section start functions, the
// tables' registration, stock objects, settings, data exchange and the store
// calls looked up at run time.
#include "window_doubles.h"

#include "app_data.h"
#include "book_tables.h"
#include "book_window_links.h"
#include "app/extensions/extensions.h"
#include "section_class.h"
#include "book/book.h"
#include "bookfile/bookfile.h"
#include "entry/entry.h"
#include "framework/section_instance.h"
#include "net/net.h"
#include "render/render.h"
#include "sections/address/address.h"
#include "sections/anniversary/anniversary.h"
#include "sections/calendar/calendar.h"
#include "sections/calls/calls.h"
#include "sections/notepad/notepad.h"
#include "sections/planner/planner.h"
#include "sections/todo/todo.h"
#include "sections/web/web.h"
#include "tsutil.h"

// Replaces the book window's neighbours with functions that append a line to g_doubles.log and
// answer success or failure on demand. The log keeps the order of calls, and some lines add window
// state read at that moment, so a test can check what had already happened. A name put in
// g_doubles.failing makes the double that checks it answer 0; one in raising makes a section start
// raise an error. Both sets must be filled after the fixture's Reset and before the call they are
// meant for.
WindowDoubles g_doubles;

namespace {

// Logs before deciding, so a refused start still shows in the log. A name in both failing and
// raising answers FALSE and raises nothing, because failing is tested first. The record gets its
// type only past both checks.
BOOL Start(const char* name, SectionClass* record, DWORD type, bool unlisted = false) {
    g_doubles.log.push_back(std::string("start ") + name + " '" + (record->name ? record->name : "") + "'");
    if (g_doubles.Fails(name)) return FALSE;
    if (g_doubles.raising.count(name)) UtilRaiseError(1, (std::string(name) + " refused").c_str());
    record->type = type;
    record->unlisted = unlisted;
    return TRUE;
}

// Gives a leading space, so pieces can be strung together: "mail init" with 1 and 0 becomes "mail
// init session=1 clipboard=0". The key looked up in failing stays the bare "mail init".
std::string Flag(const char* name, int value) { return std::string(" ") + name + "=" + std::to_string(value); }

} // namespace

// The only one of these starts that asks for an unlisted kind.
BOOL MailSectionStart(HWND, SectionClass* r) { return Start("mail", r, SECTION_TYPE_INTRAY, true); }
BOOL CalSectionStart(HWND, SectionClass* r) { return Start("calendar", r, SECTION_TYPE_CALENDAR); }
BOOL TodoSectionStart(HWND, SectionClass* r) { return Start("todo", r, SECTION_TYPE_TODO); }
BOOL AddrRegisterSection(HWND, SectionClass* r) { return Start("address", r, SECTION_TYPE_ADDRESS); }
BOOL CallSectionClassInit(HWND, SectionClass* r) { return Start("calls", r, SECTION_TYPE_CALLS); }
BOOL UrlSectionClassInit(HWND, SectionClass* r) { return Start("web", r, SECTION_TYPE_WEB); }
BOOL PlanSectionStart(HWND, SectionClass* r) { return Start("planner", r, SECTION_TYPE_PLANNER); }
BOOL NotepadClassInit(HWND, SectionClass* r) { return Start("notepad", r, SECTION_TYPE_NOTEPAD); }
BOOL AnnSectionStart(HWND, SectionClass* r) { return Start("anniversary", r, SECTION_TYPE_ANNIVERSARY); }

BOOL RtfClassStart(HWND) {
    g_doubles.log.push_back("rtf data object");
    return !g_doubles.Fails("rtf data object");
}
void RtfUnloadRichEdit(void) { g_doubles.log.push_back("rtf unload"); }

BOOL MailInit(HWND window) {
    AppData* d = AppGetData(window);
    // clipboard=1 means this window is at the head of the clipboard viewer chain when mail starts.
    g_doubles.log.push_back("mail init" + Flag("session", d->StoreSessionOpen) +
                            Flag("clipboard", GetClipboardViewer() == window));
    return !g_doubles.Fails("mail init");
}
void MailShutdown(HWND) { g_doubles.log.push_back("mail shutdown"); }
void LdapUnload(void) { g_doubles.log.push_back("ldap unload"); }

int AppRegisterBookHandlers(HWND window) {
    AppData* d = AppGetData(window);
    g_doubles.log.push_back("tables" + Flag("tracker", d->DateTrackerAllowed) +
                            Flag("registered", d->AppWindowRegistered));
    return !g_doubles.Fails("tables");
}
int AppOnSettingChange(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }
int AppRichEditPreload(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

BOOL DdeServerStart(HWND) {
    g_doubles.log.push_back("dde start");
    return !g_doubles.Fails("dde start");
}
int DdeServerStop(HWND) {
    g_doubles.log.push_back("dde stop");
    return 1;
}
BOOL BookDestroySplash(void) {
    g_doubles.log.push_back("splash gone");
    return TRUE;
}
// Passes the message on for real, so windows still receive what the loop under test takes from the
// queue.
LRESULT AppDispatchMessage(HWND, MSG* message) { return DispatchMessageA(message); }

int AppInitWindowColours(HWND window) {
    AppData* d = AppGetData(window);
    g_doubles.log.push_back("colours" + Flag("session", d->StoreSessionOpen) + Flag("cache", d->DirectoryCache != nullptr));
    return !g_doubles.Fails("colours");
}
void BookDeleteStockObjects(HWND window, BOOL all) {
    // framework=1 means the pump still knows the window, which shows whether this call came before
    // or after the framework let it go.
    g_doubles.log.push_back("stock objects" + Flag("all", all) + Flag("framework", PumpFindWindow(window) != nullptr));
}
int AppSaveWindowPlacement(HWND) {
    g_doubles.log.push_back("placement");
    return 1;
}
// The window's paint reads the palette setting; these tests keep every default.
int AppReadSettingInt(const char*, const char*, int def, int) { return def; }
BOOL AppWriteSettingInt(HWND, const char*, const char* name, int value, int) {
    // The log line has the name alone; the value is kept with it in settingsWritten. Nothing is
    // stored outside g_doubles.
    g_doubles.log.push_back(std::string("write ") + name);
    g_doubles.settingsWritten.emplace_back(name, value);
    return TRUE;
}

int ExtLoadAll(HWND, AppData* d) {
    g_doubles.log.push_back("extensions" + Flag("attached", d->ServicesAttached));
    return !g_doubles.Fails("extensions");
}

// This answer and the next come from g_doubles, so a test can change them; after a Reset they are
// TRUE and FALSE.
BOOL AppStoreHasAddressSection(void) { return g_doubles.hasAddressSection; }
BOOL AppStoreRestrictSections(void) { return g_doubles.restrictSections; }
BOOL AppStoreSetMessageDispatcher(LRESULT (*)(HWND, MSG*)) { return TRUE; }
BOOL AppStoreWindowInit(HWND, int) { return TRUE; }

// The rendering helpers: the page-object walk is small enough to stand in for real.
BOOL RenderFillBackground(HWND, HDC, PumpObject*, struct PumpObjectAttributes*) { return TRUE; }
SectionInstance* PageGetEntryObject(HWND, SectionInstance* instance) {
    // Covers have no leaf, even when one stands before them in the list.
    if (!instance || instance->type == SECTION_TYPE_FRONT_COVER || instance->type == SECTION_TYPE_BACK_COVER)
        return nullptr;
    // Starts at the instance itself, so a leaf answers itself. With front, calLeaf, cal in the
    // list, cal answers calLeaf; a section with no leaf before it runs off the head and answers
    // nullptr.
    for (SectionInstance* walk = instance; walk; walk = walk->prev)
        if (walk->leafWord) return walk;
    return nullptr;
}
int AppCloseModelessDialogs(HWND) {
    g_doubles.log.push_back("close modeless");
    return 1;
}

// The book window's own services, the entry services and the book file services.
namespace {
// Uses one string as both log line and failing key. The void callers drop the answer, so putting
// their names in failing has no effect.
BOOL Logged(const char* name) {
    g_doubles.log.push_back(name);
    return !g_doubles.Fails(name);
}
} // namespace

// The first page kind also watches the closing message, so that tests see it raised.
int LogClosing(PumpMsg* msg, uintptr_t*) {
    // Read while the closing message is being handled: 1 means the framework's window procedure is
    // still in place at that point.
    bool subclassed = (WNDPROC)GetWindowLongPtrA(msg->window, GWLP_WNDPROC) == PumpSubclassWndProc;
    g_doubles.log.push_back(std::string("closing subclassed=") + (subclassed ? "1" : "0"));
    return PUMP_CONTINUE;
}
BOOL BookRegisterDividerPages(HWND window) {
    // The handler is added before the log line, so a failure here logs nothing, while "divider
    // pages" in failing is logged and leaves the handler installed.
    if (!PumpAddEventEvent(window, PUMP_MSG_CLOSING, PUMP_APPEND, nullptr, LogClosing, nullptr)) return FALSE;
    return Logged("divider pages");
}
BOOL BookRegisterFrontCover(HWND) { return Logged("front cover"); }
BOOL BookRegisterBackCover(HWND) { return Logged("back cover"); }
BOOL BookInstallWidgetHandlers(HWND) { return Logged("widget handlers"); }
void BookUninstallWidgetHandlers(HWND) { Logged("widget handlers off"); }
BOOL BookIconBarAttach(HWND) { return Logged("icon bar"); }
void BookIconBarDestroy(HWND) { Logged("icon bar off"); }
BOOL BookBubbleHelpLoad(HWND) { return Logged("bubble help"); }
void BookBubbleHelpUnload(HWND) { Logged("bubble help off"); }
int BookPostDeferredRefresh(HWND) {
    Logged("deferred refresh");
    // The returned value is ignored, so an error is the only way for this double to report
    // failure.
    if (g_doubles.Fails("deferred refresh")) UtilRaiseError(1, "deferred refresh refused");
    return 0; // not looked at
}
BOOL PrintAttachBookHandlers(HWND) { return Logged("print handlers"); }

// Logged as "entry state", which is therefore also the name to put in failing.
BOOL SectTabInitClass(HWND) { return Logged("entry state"); }
int SectTabUpdateSides(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

BOOL FileShowStartSection(HWND) {
    Logged("start section");
    // Fixed at FALSE, so "start section" in failing changes nothing.
    return FALSE; // not looked at
}
void PrefsUnloadPlaySound(HWND) { Logged("sounds off"); }
