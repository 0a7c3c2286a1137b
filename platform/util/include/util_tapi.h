// Telephony: line devices, dialling locations, the country list, address translation,
// line configuration and placing calls, for every dialog that dials. Results that vary in
// size come back in size-prefixed blocks holding the telephony service's published
// structures (first word: the block's size; second: the size the answer needs).
#pragma once

#include "util_base.h"

// The telephony service's answer when a block cannot hold the result.
#define UTIL_TAPI_TOO_SMALL 0x8000004Du
// The version every caller asks for.
#define UTIL_TAPI_VERSION 0x10004u
// Call progress posted to the notified window (lParam of its message): set up or connected,
// the far end busy; anything else means the call ended.
#define UTIL_TAPI_STATE_ACTIVE 0
#define UTIL_TAPI_STATE_BUSY 64
#define UTIL_TAPI_STATE_ENDED 0x4000

// Where the telephony settings and the simulated provider's switches live (current user).
#define UTIL_TAPI_KEY "Software\\Kelva\\Tessarine\\99.1\\Telephony"

#ifdef __cplusplus
extern "C" {
#endif

TESUTIL_API BOOL UtilTapiIsReady(void);
// Makes telephony usable for the window; FALSE when the service refused.
TESUTIL_API BOOL UtilTapiInit(HWND window);
// Ends the telephony use of the window, hanging up its call.
TESUTIL_API BOOL UtilTapiShutdown(HWND window, int reserved);
// Posts call progress to window as message (lParam the state); (0, 0) stops it.
TESUTIL_API BOOL UtilTapiSetNotify(HWND window, UINT message);
TESUTIL_API DWORD UtilTapiNegotiateVersion(HWND window, DWORD device);
TESUTIL_API LONG UtilTapiGetTranslateCaps(HWND window, DWORD version, void* block);
TESUTIL_API LONG UtilTapiSetLocation(HWND window, DWORD location);
TESUTIL_API LONG UtilTapiGetCountry(HWND window, DWORD country, DWORD version, void* block);
TESUTIL_API LONG UtilTapiTranslateDialog(DWORD device, DWORD version, HWND owner, const char* address);
TESUTIL_API LONG UtilTapiTranslateAddress(HWND window, DWORD device, DWORD version, const char* number, DWORD card,
                                          DWORD options, void* block);
TESUTIL_API BOOL UtilTapiDial(HWND window, DWORD device, DWORD address, const char* dialable,
                              const char* displayable);
TESUTIL_API DWORD UtilTapiGetDeviceCount(void);
TESUTIL_API LONG UtilTapiGetDevCaps(HWND window, DWORD device, DWORD version, DWORD extVersion, void* block);
TESUTIL_API LONG UtilTapiCheckDevice(HWND window, DWORD device);
TESUTIL_API LONG UtilTapiGetDevConfig(HWND window, DWORD device, void* block, const char* deviceClass);
TESUTIL_API LONG UtilTapiConfigDialogEdit(DWORD device, HWND owner, const char* deviceClass, const void* config,
                                          DWORD size, void* block);
TESUTIL_API LONG UtilTapiSetDevConfig(HWND window, DWORD device, const void* config, DWORD size,
                                      const char* deviceClass);

// Tests: forget the initialisation, so the next UtilTapiInit reads the switches afresh.
TESUTIL_API void UtilTapiReset(void);

#ifdef __cplusplus
}
#endif
