// The stand-ins of the tools tests.
#include "tools_doubles.h"

#include "app_data.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "entry_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "sections/address/address.h"
#include "print/print.h"
#include "sections/calendar/calendar.h"

// Replaces the services the tools code calls with functions that log to this one shared object and
// answer from its settings. A test sets the answers, runs the code and reads the logs; Reset
// returns both to their defaults. A few do real work: an entry is really copied, a section is
// looked up by table, and a small window class stands in for the date control.
ToolsDoubles g_tools;

// The flags are logged before the outcome is decided, so refused puts are counted too. On success
// the copy is made in the target section's table and handed back open in the request.
BOOL ClipboardPutEntries(HWND, EntryCopyRequest* request) {
    g_tools.putFlags.push_back((DWORD)request->flags);
    if (g_tools.putFails) {
        // The refusal leaves an error pending along with FALSE; a copy that fails below returns
        // FALSE without raising one here.
        UtilRaiseError(1, "put refused");
        return FALSE;
    }
    BackRecord copy = BackRecCopy(request->target->sectionTable, (BackRecord)request->source, 0);
    if (copy == 0 || copy == -1) return FALSE;
    request->copy = copy;
    return TRUE;
}

// Does not close the copy in the request, so that handle stays open for whoever holds it.
void EntryCopyRequestRelease(EntryCopyRequest*) {}

int RepeatChangeSelected(HWND, const char* caption, int, const char*) {
    // A null caption is logged as empty text, because a std::string can't be built from null.
    g_tools.repeatCaptions.push_back(caption ? caption : "");
    return g_tools.repeatAnswer;
}

BOOL AddrUsesAltLayout(INT_PTR) { return FALSE; }

BOOL AddrIsSameEntryName(SectionInstance*, SectionInstance*) { return g_tools.sameNames; }

// The section whose table holds the entry.
EntrySectionView* EntryFindSectionView(HWND window, BackRecord entry) {
    AppData* data = AppGetData(window);
    // Without window data the loop has nothing to walk and the answer is null. If two sections
    // share a table, the first in the list wins.
    for (SectionInstance* s = data ? data->FrontCover : nullptr; s; s = s->next)
        if (s->sectionTable && s->sectionTable == BackRecGetTable(entry)) return (EntrySectionView*)s;
    return nullptr;
}

int LinkModeNotify(PumpMsg*, uintptr_t* data) {
    // Shares its log with SectRunAddDialog, which also writes its name to the list of services
    // run; this one doesn't.
    g_tools.newEntrySections.push_back((void*)data[0]);
    return PUMP_HANDLED;
}

int BookDateTrackerNotify(PumpMsg* msg, uintptr_t*) {
    g_tools.dateTrackerCodes.push_back(HIWORD(msg->wParam));
    return PUMP_HANDLED;
}

namespace {

LRESULT CALLBACK DateTrackerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The control picks its own size while it is being created, whatever size its creator
        // asked for, and keeps its position. Returning 0 lets the creation go on.
        SetWindowPos(window, nullptr, 0, 0, TesDateTrackerClass::kSize.cx, TesDateTrackerClass::kSize.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

const SIZE TesDateTrackerClass::kSize = {120, 140};

TesDateTrackerClass::TesDateTrackerClass() {
    WNDCLASSA wc = {};
    // A global class can be found by windows created with another module's instance handle.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DateTrackerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DateTracker";
    m_registered = RegisterClassA(&wc) != 0;
}

TesDateTrackerClass::~TesDateTrackerClass() {
    // A guard whose registration failed, for example because the class already existed, leaves the
    // class alone.
    if (m_registered) UnregisterClassA("DateTracker", GetModuleHandleA(nullptr));
}

// ---- Services of the quick commands ----

int SectRunAddDialog(PumpMsg*, uintptr_t* data) {
    g_tools.ran.push_back("SectRunAddDialog");
    g_tools.newEntrySections.push_back((void*)data[0]);
    return PUMP_HANDLED;
}

int CostCodeCommand(HWND) {
    g_tools.ran.push_back("CostCodeCommand");
    return 1;
}

int CatRunCategoriesDialog(PumpMsg*, uintptr_t*) {
    g_tools.ran.push_back("CatRunCategoriesDialog");
    return PUMP_HANDLED;
}

int BookLockEntry(HWND, INT_PTR, int* lockResult) {
    g_tools.ran.push_back("BookLockEntry");
    // The lock result is optional for the caller; the lock itself always succeeds here.
    if (lockResult) *lockResult = 1;
    return 1;
}

int AlarmEditEntryAlarm(HWND, INT_PTR, INT_PTR* scratch, const void*, int, int, int) {
    g_tools.ran.push_back("AlarmEditEntryAlarm");
    *scratch = 0;
    // Only the answer 0 raises an error. A cancelled dialog, 2, returns quietly, and the scratch
    // value is 0 in either case.
    if (g_tools.dialogAnswer == 0) UtilRaiseError(1, "alarm dialog failed");
    return g_tools.dialogAnswer;
}

BOOL AlarmSaveEntryAlarm(HWND, INT_PTR, INT_PTR, int, int) {
    g_tools.ran.push_back("AlarmSaveEntryAlarm");
    return TRUE;
}

int RepeatEditRule(HWND, INT_PTR, INT_PTR* rule, const void*, const char*) {
    g_tools.ran.push_back("RepeatEditRule");
    *rule = 77;
    // The rule is filled in before the answer is looked at, so the caller receives one even after
    // a failure or a cancel.
    if (g_tools.dialogAnswer == 0) UtilRaiseError(1, "repeat dialog failed");
    return g_tools.dialogAnswer;
}

INT_PTR CalQueryMailSection(HWND, SectionInstance*, INT_PTR) {
    g_tools.ran.push_back("CalQueryMailSection");
    return g_tools.mailAllows;
}

int CalScheduleMeetingCommand(PumpMsg*, uintptr_t*) {
    g_tools.ran.push_back("CalScheduleMeetingCommand");
    return PUMP_HANDLED;
}

// ---- The print engine's handlers ----

namespace {

int LogPrint(const char* name, uintptr_t* data) {
    g_tools.ran.push_back(name);
    // Missing data is logged as 0 so that the two lists stay in step, one block for each name.
    g_tools.printBlocks.push_back(data ? data[0] : 0);
    return PUMP_CONTINUE;
}

} // namespace

int PrintSetupHandler(PumpMsg*, uintptr_t* data) { return LogPrint("PrintSetupHandler", data); }
int PrintSetupRelease(HWND, uintptr_t* data) {
    LogPrint("PrintSetupRelease", data);
    // Logs first and then frees, so the log keeps an address that must not be read any more. The
    // block has to come from LocalAlloc, and unlike in LogPrint the data must not be null.
    LocalFree((HLOCAL)data[0]);
    return 1;
}
int PrintAttachBookCommands(PumpMsg*, uintptr_t* data) { return LogPrint("PrintAttachBookCommands", data); }
int PrintFrameStyleNames(PumpMsg*, uintptr_t* data) { return LogPrint("PrintFrameStyleNames", data); }
int PrintFrameStyleNamesFree(PumpMsg*, uintptr_t* data) { return LogPrint("PrintFrameStyleNamesFree", data); }
int PrintFrameStyleQuery(PumpMsg*, uintptr_t* data) { return LogPrint("PrintFrameStyleQuery", data); }
