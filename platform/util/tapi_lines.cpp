// The telephony operations every dialling dialog uses. They go to the system's telephony
// service (tapi32.dll, loaded on first use so that a start of the program does not pay for
// it) or, when the simulated provider is switched on, to our own stand-in for its lines.
// Countries and dialling locations always come from the service.
#include "util_tapi.h"

#include <tapi.h>

#include <string.h>

#include <vector>

#include "tapi_private.h"
#include "util_late.h"

namespace {

// A zero handle means that nothing is open. Under the simulated provider app, line and call stay
// zero and just ready and deviceCount are filled in. The state holds one line and one call at a
// time.
struct TapiState {
    bool ready;
    HLINEAPP app;
    DWORD deviceCount;
    HWND notifyWindow;
    UINT notifyMessage;
    HLINE line;
    HCALL call;
};

TapiState g_tapi = {};

// The service reports call progress here; it is turned into the state our callers know.
void CALLBACK OnLineEvent(DWORD, DWORD message, DWORD_PTR param1, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    // For LINE_CALLSTATE the first parameter is the call's new state. States other than busy, idle
    // and disconnected, such as dialling or ringing, are passed on as active.
    if (message != LINE_CALLSTATE) return;
    DWORD state = UTIL_TAPI_STATE_ACTIVE;
    if (param1 == LINECALLSTATE_BUSY) state = UTIL_TAPI_STATE_BUSY;
    else if (param1 == LINECALLSTATE_IDLE || param1 == LINECALLSTATE_DISCONNECTED) state = UTIL_TAPI_STATE_ENDED;
    tapi::NotifyState(state);
}

// With "Simulate Too Small" an answer that fitted is turned into a "needs a little more" one,
// which holds nothing beyond its fixed part.
void AskForMore(void* block, DWORD fixedSize) {
    // Both kinds of block passed in begin with the same three DWORDs: total size, needed size and
    // used size. That is what words[0] to words[2] stand for.
    if (!tapi::Simulating() || !tapi::SimSwitch("Simulate Too Small", 0)) return;
    auto* words = (DWORD*)block;
    DWORD need = tapi::SimNeeded(words[1]);
    // SimNeeded adds 16 to the true need. A block of 1000 bytes with a need of 990 is asked to
    // grow to 1006; at that size the need is 1006 again, which fits, so the caller's second try
    // succeeds.
    if (need <= words[0]) return;
    // The three size fields take the first 12 bytes and are kept. Clearing the rest makes counts
    // and offsets read as zero, so a caller that ignores the needed size finds an empty list.
    memset((BYTE*)block + 12, 0, words[0] - 12);
    words[1] = need;
    words[2] = fixedSize;
}

LONG RealCountries(DWORD version, LINECOUNTRYLIST* block) {
    UTIL_LATE(lineGetCountryA, "tapi32.dll");
    if (!Late_lineGetCountryA) return LINEERR_OPERATIONUNAVAIL;
    // Country 0 asks the service for the complete list.
    return Late_lineGetCountryA(0, version, block);
}

// One country by identifier. Asked directly, some services lay the name over the entry; the
// whole list is fetched instead and the one entry copied out of it.
LONG OneCountry(DWORD country, DWORD version, LINECOUNTRYLIST* out) {
    // Below the fixed part there is no room even to report the needed size, so this is an error. A
    // block that holds the fixed part but not the entry gets 0 and a larger dwNeededSize.
    if (out->dwTotalSize < sizeof(LINECOUNTRYLIST)) return (LONG)UTIL_TAPI_TOO_SMALL;
    std::vector<BYTE> all(32768);
    for (;;) {
        auto* list = (LINECOUNTRYLIST*)all.data();
        memset(list, 0, all.size());
        list->dwTotalSize = (DWORD)all.size();
        LONG r = RealCountries(version, list);
        if (r) return r;
        // A need above the total means the list was cut short. The buffer then grows to the stated
        // size and the question is put again.
        if (list->dwNeededSize <= list->dwTotalSize) break;
        all.resize(list->dwNeededSize);
    }
    auto* list = (const LINECOUNTRYLIST*)all.data();
    DWORD total = out->dwTotalSize;
    memset(out, 0, total);
    out->dwTotalSize = total;
    out->dwUsedSize = sizeof(LINECOUNTRYLIST);
    out->dwNeededSize = sizeof(LINECOUNTRYLIST);
    const DWORD used = list->dwUsedSize;
    for (DWORD i = 0; i < list->dwNumCountries; ++i) {
        DWORD at = list->dwCountryListOffset + i * (DWORD)sizeof(LINECOUNTRYENTRY);
        // Entries lie one after the other, so once one reaches past the filled part the later ones
        // do too.
        if (at + sizeof(LINECOUNTRYENTRY) > used) break;
        const auto* entry = (const LINECOUNTRYENTRY*)(all.data() + at);
        if (entry->dwCountryID != country) continue;
        DWORD nameSize = entry->dwCountryNameSize;
        // A name that reaches past the filled part is dropped; the country is still returned,
        // without a name.
        if (entry->dwCountryNameOffset + nameSize > used) nameSize = 0;
        DWORD need = (DWORD)(sizeof(LINECOUNTRYLIST) + sizeof(LINECOUNTRYENTRY)) + nameSize;
        // The fixed part is 24 bytes and an entry 44, so a name of 8 bytes needs 76. In a block of
        // 70 the caller sees a need of 76 and no countries, and has to ask again with more room.
        out->dwNeededSize = need;
        if (need > total) return 0;
        auto* copy = (LINECOUNTRYENTRY*)((BYTE*)out + sizeof(LINECOUNTRYLIST));
        *copy = LINECOUNTRYENTRY{};
        // Identifier, code and name are carried over, while the dialling rules stay empty. Code
        // that needs the rules must ask for the whole list with country 0, as FindCountry does.
        copy->dwCountryID = entry->dwCountryID;
        copy->dwCountryCode = entry->dwCountryCode;
        copy->dwCountryNameSize = nameSize;
        copy->dwCountryNameOffset = (DWORD)(sizeof(LINECOUNTRYLIST) + sizeof(LINECOUNTRYENTRY));
        memcpy((BYTE*)out + copy->dwCountryNameOffset, all.data() + entry->dwCountryNameOffset, nameSize);
        out->dwNumCountries = 1;
        out->dwCountryListSize = sizeof(LINECOUNTRYENTRY);
        out->dwCountryListOffset = sizeof(LINECOUNTRYLIST);
        out->dwUsedSize = need;
        return 0;
    }
    return LINEERR_INVALCOUNTRYCODE;
}

}  // namespace

namespace tapi {

void NotifyState(DWORD state) {
    // The state is posted, not sent, so the window handles it from its message loop after the
    // dialling call has gone on. It arrives in lParam, with wParam 0.
    if (g_tapi.notifyWindow) PostMessageA(g_tapi.notifyWindow, g_tapi.notifyMessage, 0, (LPARAM)state);
}

}  // namespace tapi

extern "C" {

BOOL UtilTapiIsReady(void) { return g_tapi.ready ? TRUE : FALSE; }

BOOL UtilTapiInit(HWND) {
    // A second call leaves the running session as it is. The state is filled in after success, so
    // a failed start leaves it not ready and can be tried again.
    if (g_tapi.ready) return TRUE;
    if (tapi::SimSwitch("Fail Init", 0)) return FALSE;
    if (tapi::Simulating()) {
        g_tapi.ready = true;
        g_tapi.deviceCount = tapi::SimDeviceCount();
        return TRUE;
    }
    UTIL_LATE(lineInitialize, "tapi32.dll");
    if (!Late_lineInitialize) return FALSE;
    DWORD count = 0;
    HLINEAPP app{};
    // lineInitialize delivers its events through the message loop of the thread that called it, so
    // OnLineEvent runs only while that thread handles messages.
    if (Late_lineInitialize(&app, GetModuleHandleA(nullptr), OnLineEvent, "Tessarine", &count) != 0) return FALSE;
    g_tapi.app = app;
    g_tapi.deviceCount = count;
    g_tapi.ready = true;
    return TRUE;
}

// The call and the line are given up before the application handle they belong to. Clearing the
// whole state also forgets the notify window, so UtilTapiSetNotify has to be called again after a
// new UtilTapiInit.
void UtilTapiReset(void) {
    UtilTapiShutdown(nullptr, 0);
    if (g_tapi.app) {
        UTIL_LATE(lineShutdown, "tapi32.dll");
        if (Late_lineShutdown) Late_lineShutdown(g_tapi.app);
    }
    g_tapi = TapiState{};
}

// Ends the current call and closes its line but keeps the application handle and the ready mark,
// so another dial can follow without a new UtilTapiInit.
BOOL UtilTapiShutdown(HWND, int) {
    if (tapi::Simulating()) {
        tapi::SimHangUp();
        return TRUE;
    }
    UTIL_LATE(lineDrop, "tapi32.dll");
    UTIL_LATE(lineDeallocateCall, "tapi32.dll");
    UTIL_LATE(lineClose, "tapi32.dll");
    // The drop comes before the deallocation because the call handle is no longer valid after it.
    if (g_tapi.call && Late_lineDrop) Late_lineDrop(g_tapi.call, nullptr, 0);
    if (g_tapi.call && Late_lineDeallocateCall) Late_lineDeallocateCall(g_tapi.call);
    if (g_tapi.line && Late_lineClose) Late_lineClose(g_tapi.line);
    // Zeroed handles let a second shutdown pass without touching the service, which matters
    // because UtilTapiDial and UtilTapiReset both shut down first.
    g_tapi.call = HCALL{};
    g_tapi.line = HLINE{};
    return TRUE;
}

BOOL UtilTapiSetNotify(HWND window, UINT message) {
    g_tapi.notifyWindow = window;
    g_tapi.notifyMessage = message;
    return TRUE;
}

DWORD UtilTapiGetDeviceCount(void) { return g_tapi.ready ? g_tapi.deviceCount : 0; }

// Here 0 means failure: not ready, no such device, or a service that refuses. Lowest and highest
// version are the same, so the device has to accept exactly UTIL_TAPI_VERSION.
DWORD UtilTapiNegotiateVersion(HWND, DWORD device) {
    if (!g_tapi.ready || device >= g_tapi.deviceCount) return 0;
    if (tapi::Simulating()) return tapi::SimNegotiateVersion(device);
    UTIL_LATE(lineNegotiateAPIVersion, "tapi32.dll");
    if (!Late_lineNegotiateAPIVersion) return 0;
    DWORD version = 0;
    LINEEXTENSIONID ext = {};
    if (Late_lineNegotiateAPIVersion(g_tapi.app, device, UTIL_TAPI_VERSION, UTIL_TAPI_VERSION, &version, &ext) != 0)
        return 0;
    return version;
}

LONG UtilTapiGetDevCaps(HWND, DWORD device, DWORD version, DWORD extVersion, void* block) {
    if (!g_tapi.ready) return LINEERR_UNINITIALIZED;
    if (tapi::Simulating()) return tapi::SimGetDevCaps(device, block);
    UTIL_LATE(lineGetDevCapsA, "tapi32.dll");
    if (!Late_lineGetDevCapsA) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineGetDevCapsA(g_tapi.app, device, version, extVersion, (LINEDEVCAPS*)block);
}

LONG UtilTapiCheckDevice(HWND window, DWORD device) {
    // The meaning of 0 turns round here: a negotiated version, which is not 0, becomes the success
    // code 0.
    return UtilTapiNegotiateVersion(window, device) ? 0 : LINEERR_NODEVICE;
}

// There is no ready check and no simulated answer. Under the simulated provider the application
// handle is zero, and CurrentLocation still relies on this call for the service's real locations.
LONG UtilTapiGetTranslateCaps(HWND, DWORD version, void* block) {
    UTIL_LATE(lineGetTranslateCapsA, "tapi32.dll");
    if (!Late_lineGetTranslateCapsA) return LINEERR_OPERATIONUNAVAIL;
    LONG r = Late_lineGetTranslateCapsA(g_tapi.app, version, (LINETRANSLATECAPS*)block);
    if (r == 0) AskForMore(block, sizeof(LINETRANSLATECAPS));
    return r;
}

LONG UtilTapiSetLocation(HWND, DWORD location) {
    // The simulated provider has no application handle to set a location with, so the value is
    // written where the service keeps its locations. The process needs write access to that
    // machine-wide key.
    if (tapi::Simulating()) {
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations", 0,
                            nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return LINEERR_INIFILECORRUPT;
        LONG r = RegSetValueExA(key, "CurrentID", 0, REG_DWORD, (const BYTE*)&location, sizeof location);
        RegCloseKey(key);
        return r == ERROR_SUCCESS ? 0 : LINEERR_INIFILECORRUPT;
    }
    UTIL_LATE(lineSetCurrentLocation, "tapi32.dll");
    if (!Late_lineSetCurrentLocation) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineSetCurrentLocation(g_tapi.app, location);
}

// Country 0 gives the whole list with its dialling rules; another number gives one entry without
// them. A return of 0 does not mean the answer fitted: the caller has to compare dwNeededSize with
// dwTotalSize.
LONG UtilTapiGetCountry(HWND, DWORD country, DWORD version, void* block) {
    auto* list = (LINECOUNTRYLIST*)block;
    LONG r = country ? OneCountry(country, version, list) : RealCountries(version, list);
    if (r == 0) AskForMore(block, sizeof(LINECOUNTRYLIST));
    return r;
}

LONG UtilTapiTranslateDialog(DWORD device, DWORD version, HWND owner, const char* address) {
    if (tapi::Simulating()) return tapi::SimTranslateDialog(owner);
    UTIL_LATE(lineTranslateDialogA, "tapi32.dll");
    if (!Late_lineTranslateDialogA) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineTranslateDialogA(g_tapi.app, device, version, owner, address);
}

LONG UtilTapiTranslateAddress(HWND, DWORD device, DWORD version, const char* number, DWORD card, DWORD options,
                              void* block) {
    if (!g_tapi.ready) return LINEERR_UNINITIALIZED;
    if (tapi::Simulating()) return tapi::SimTranslateAddress(device, number, block);
    UTIL_LATE(lineTranslateAddressA, "tapi32.dll");
    if (!Late_lineTranslateAddressA) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineTranslateAddressA(g_tapi.app, device, version, number, card, options,
                                      (LINETRANSLATEOUTPUT*)block);
}

// TRUE means that the request is under way, not that anyone has answered. Progress comes later
// through NotifyState to the window set with UtilTapiSetNotify; the window given here does not
// receive it.
BOOL UtilTapiDial(HWND window, DWORD device, DWORD address, const char* dialable, const char*) {
    if (!g_tapi.ready) return FALSE;
    if (tapi::Simulating()) return tapi::SimDial(window, device, address, dialable);
    UTIL_LATE(lineOpenA, "tapi32.dll");
    UTIL_LATE(lineMakeCallA, "tapi32.dll");
    if (!Late_lineOpenA || !Late_lineMakeCallA) return FALSE;
    // There is room for one line and one call, so those of an earlier dial are released before
    // their handles are overwritten.
    UtilTapiShutdown(window, 0);
    DWORD version = UtilTapiNegotiateVersion(window, device);
    if (!version) return FALSE;
    HLINE line{};
    // LINECALLPRIVILEGE_NONE opens the line for outgoing calls alone; incoming ones are not
    // offered to this program.
    if (Late_lineOpenA(g_tapi.app, device, &line, version, 0, 0, LINECALLPRIVILEGE_NONE, LINEMEDIAMODE_INTERACTIVEVOICE,
                       nullptr) != 0)
        return FALSE;
    // Stored before the call is made, so that UtilTapiShutdown can close the line if lineMakeCall
    // fails.
    g_tapi.line = line;
    LINECALLPARAMS params = {};
    params.dwTotalSize = sizeof params;
    params.dwMediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
    // This mode makes the service pick the line's address by the number in dwAddressID.
    params.dwAddressMode = LINEADDRESSMODE_ADDRESSID;
    params.dwAddressID = address;
    HCALL call{};
    // The service answers a request identifier (positive) once the request is under way.
    if (Late_lineMakeCallA(line, &call, dialable, 0, &params) < 0) {
        UtilTapiShutdown(window, 0);
        return FALSE;
    }
    g_tapi.call = call;
    return TRUE;
}

LONG UtilTapiGetDevConfig(HWND, DWORD device, void* block, const char* deviceClass) {
    if (!g_tapi.ready) return LINEERR_UNINITIALIZED;
    if (tapi::Simulating()) return tapi::SimGetDevConfig(device, block);
    UTIL_LATE(lineGetDevConfigA, "tapi32.dll");
    if (!Late_lineGetDevConfigA) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineGetDevConfigA(device, (VARSTRING*)block, deviceClass);
}

// The edited configuration goes to block, and the device keeps its old settings until the caller
// hands the result to UtilTapiSetDevConfig.
LONG UtilTapiConfigDialogEdit(DWORD device, HWND owner, const char* deviceClass, const void* config, DWORD size,
                              void* block) {
    if (!g_tapi.ready) return LINEERR_UNINITIALIZED;
    if (tapi::Simulating()) return tapi::SimConfigDialogEdit(device, owner, config, size, block);
    UTIL_LATE(lineConfigDialogEditA, "tapi32.dll");
    if (!Late_lineConfigDialogEditA) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineConfigDialogEditA(device, owner, deviceClass, const_cast<void*>(config), size, (VARSTRING*)block);
}

LONG UtilTapiSetDevConfig(HWND, DWORD device, const void* config, DWORD size, const char* deviceClass) {
    if (!g_tapi.ready) return LINEERR_UNINITIALIZED;
    if (tapi::Simulating()) return tapi::SimSetDevConfig(device, config, size);
    UTIL_LATE(lineSetDevConfigA, "tapi32.dll");
    if (!Late_lineSetDevConfigA) return LINEERR_OPERATIONUNAVAIL;
    return Late_lineSetDevConfigA(device, const_cast<void*>(config), size, deviceClass);
}

}  // extern "C"
