// The start routine: its counted steps, each undone in reverse when a later one fails,
// the cached strings it loads and the seams tests use to fail a chosen step.
#include "startup_internal.h"

#include <string.h>

#include "app_res.h"
#include "exchange.h"
#include "res_pictures.h"
#include "rovuvo.h"
#include "startup_res.h"
#include "startup_trace.h"
#include "stock.h"
#include "tesclass.h"
#include "tsutil.h"
#include "util_bitmap_size.h"

namespace {

AppStartupFaultHook g_faultHook = nullptr;
AppStartupTraceHook g_traceHook = nullptr;
AppQueueSizer g_queueSizer = nullptr;
AppStoreModeSource g_storeModeSource = nullptr;

// The cached strings in load order; step n of the start routine loads row n - 3.
const UINT kCachedStringIds[APP_CACHED_STRINGS] = {71, 1679, 1678, 1677, 72, 75, 76, 73, 74, 70, 78, 29900};

// The link bitmaps measured at start, in this order.
const UINT kLinkBitmaps[3] = {IDB_LINK_LARGE, IDB_LINK_MEDIUM, IDB_LINK_SMALL};

BOOL RequestQueueDefault(int size) {
    // Queue sizes are fixed on current systems; the request survives as a capability check.
    typedef BOOL(WINAPI * SetQueueProc)(int);
    SetQueueProc proc = (SetQueueProc)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "SetMessageQueue");
    return proc ? proc(size) : TRUE;
}

void LoadCached(int index) {
    AppCachedString& s = g_App.CachedStrings[index];
    s.id = kCachedStringIds[index];
    s.text = AppLoadString(g_App.ResourceModule, s.id);
    if (!s.text) UtilRaiseError(41, s.id);
}

void LoadFixedString(UINT id, char* out, int size) {
    if (LoadStringA(g_App.ResourceModule, id, out, size) <= 0) {
        out[0] = 0;
        UtilRaiseError(41, id);
    }
}

// Only their sizes are needed before the first paint: read from the stored headers, without
// making the bitmaps.
void MeasureLinkBitmaps() {
    for (int i = 0; i < 3; ++i) {
        SIZE size;
        if (!UtilGetBitmapSize(g_App.ResourceModule, kLinkBitmaps[i], &size)) UtilRaiseError(5, "LoadBitmapA");
        g_App.LinkBitmapExtents[i].cx = size.cx + 4;
        g_App.LinkBitmapExtents[i].cy = size.cy + 2;
    }
}

int ParseNumberString(UINT id) {
    char* text = AppLoadString(g_App.ResourceModule, id);
    if (!text) UtilRaiseError(41, id);
    int n = UtilParseInt(text);
    LocalFree(text);
    return n;
}

// Undo of the start routine from the step reached downwards.
void UnwindStartup(int step, BOOL failed) {
    if (step >= 15) {
        AppStartupTrace("AppReleaseMainResources");
        AppReleaseMainResources(g_App.ProgramInstance);
    }
    for (int s = step < 14 ? step : 14; s >= 3; --s) {
        char name[32];
        wsprintfA(name, "free string %u", kCachedStringIds[s - 3]);
        AppStartupTrace(name);
        AppFreeCachedString(kCachedStringIds[s - 3]);
    }
    if (step >= 2) {
        AppStartupTrace("DrawRemoveSymbolFont");
        DrawRemoveSymbolFont();
        AppStartupTrace("AppFreeOdbcLibraries");
        AppFreeOdbcLibraries();
    }
    if (step >= 1) {
        if (failed) {
            UtilSetErrorContext(g_App.ResourceModule, IDS_START_CONTEXT);
            UtilReportError(nullptr, UtilGetError(), -1);
        }
        AppStartupTrace("UtilErrorTerm");
        UtilErrorTerm();
    }
}

}  // namespace

AppStartupFaultHook AppSetStartupFaultHook(AppStartupFaultHook hook) {
    AppStartupFaultHook old = g_faultHook;
    g_faultHook = hook;
    return old;
}

AppStartupTraceHook AppSetStartupTraceHook(AppStartupTraceHook hook) {
    AppStartupTraceHook old = g_traceHook;
    g_traceHook = hook;
    return old;
}

AppQueueSizer AppSetQueueSizer(AppQueueSizer sizer) {
    AppQueueSizer old = g_queueSizer;
    g_queueSizer = sizer;
    return old;
}

AppStoreModeSource AppSetStoreModeSource(AppStoreModeSource source) {
    AppStoreModeSource old = g_storeModeSource;
    g_storeModeSource = source;
    return old;
}

void AppStartupFaultPoint(int sequence, int step) {
    if (g_faultHook && g_faultHook(sequence, step)) UtilRaiseError(1, "A start-up step was made to fail.");
}

void AppStartupTrace(const char* action) {
    if (g_traceHook) g_traceHook(action);
}

int AppStartupReadStoreMode(void) { return g_storeModeSource ? g_storeModeSource() : BackGetStoreMode(); }

BOOL AppStartupRequestQueue(int size) { return g_queueSizer ? g_queueSizer(size) : RequestQueueDefault(size); }

int AppStartup(HINSTANCE program, HINSTANCE prev, const char* cmdLine, int show, HWND* mainWindow) {
    int step = 0;
    BOOL ok = FALSE;
    try {
        UtilErrorInit();
        g_App.ProgramInstance = program;
        step = 1;

        AppStartupFaultPoint(1, 2);
        g_App.ResourceModule = UtilGetResourceModule();
        if (!g_App.ResourceModule) UtilRaiseError(38, "tesres.dll", 0);
        AppTraceMark("resource library loaded");
        TesSetResourceHandle(g_App.ResourceModule);
        TesEnableControlContainer();
        LoadFixedString(IDS_PRODUCT_NAME, g_App.ProductName, sizeof g_App.ProductName);
        LoadFixedString(IDS_SETTINGS_INI, g_App.SettingsIniFile, sizeof g_App.SettingsIniFile);
        g_App.AltLinkDescriptionField = "Alternate Link Description";
        g_App.AltTypeField = "Alternate Type";
        g_App.PaintMode = (int)GetPrivateProfileIntA("Settings", "PaintMode", 2, g_App.SettingsIniFile);
        g_App.StoreMode = AppStartupReadStoreMode();
        if (!AppInitApplication()) UtilRaiseError(1, "AppInitApplication");
        AppTraceMark("application keys, formats, accelerators");
        // Before the first paint: the zodiac signs and ticked boxes are drawn in the symbol
        // face. Without it they show as plain letters, so the start goes on either way.
        DrawAddSymbolFont();
        step = 2;

        int size = 120;
        while (!AppStartupRequestQueue(size)) {
            if (--size < 50) UtilRaiseError(1, "SetMessageQueue");
        }
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

        // Cached strings with the names set between them; steps 3 to 14.
        for (int i = 0; i < APP_CACHED_STRINGS; ++i) {
            AppStartupFaultPoint(1, i + 3);
            if (i == 1) {
                g_App.UrlOptionsName = "Url Options";
                g_App.AddressOptionsName = "Address Options";
            }
            if (i == 6) MeasureLinkBitmaps();
            if (i == 11) {
                g_App.MsgAddAttendee = RegisterWindowMessageA("WM_TES_ADDATTENDEE");
            }
            LoadCached(i);
            step = i + 3;
        }

        AppTraceMark("cached strings and link pictures");
        g_App.Number30999 = ParseNumberString(IDS_STATE_LIST_COUNT);
        g_App.Number31999 = ParseNumberString(IDS_COUNTRY_LIST_COUNT);
        g_App.SectionsRecordName = "__SECTIONS";
        g_App.CategoriesRecordName = "__CATEGORIES";
        g_App.LinksTableName = "Links";
        g_App.PhoneLogTableName = "PhoneLog";
        g_App.OptionsRecordName = "Options";
        g_App.RepeatRecordName = "__REPEAT";

        AppStartupFaultPoint(1, 15);
        if (AppInitMain(program, prev, cmdLine, show, mainWindow)) {
            step = 15;
            ok = TRUE;
        }
    } catch (CTesException*) {
        // The failed step's error stays current for the report below.
    }
    if (ok && mainWindow) return 1;
    UnwindStartup(step, !ok);
    return ok;
}
