// Shared by the telephony files: the simulated provider that stands in where the system's
// telephony service has no lines (switched on by "Simulate" = 1 under the telephony key).
#pragma once

#include <windows.h>

#include <string>

namespace tapi {

// Reads a switch of the simulated provider (a number under the telephony key), def when absent.
DWORD SimSwitch(const char* name, DWORD def);
std::string SimText(const char* name);
bool Simulating();

// What a block needs beyond its fixed part; with "Simulate Too Small" every answer first asks
// for a little more than the block it was given, so callers' growing loops run.
DWORD SimNeeded(DWORD needed);

DWORD SimDeviceCount();
DWORD SimNegotiateVersion(DWORD device);
LONG SimGetDevCaps(DWORD device, void* block);
LONG SimGetDevConfig(DWORD device, void* block);
LONG SimConfigDialogEdit(DWORD device, HWND owner, const void* config, DWORD size, void* block);
LONG SimSetDevConfig(DWORD device, const void* config, DWORD size);
LONG SimTranslateDialog(HWND owner);
LONG SimTranslateAddress(DWORD device, const char* number, void* block);
BOOL SimDial(HWND window, DWORD device, DWORD address, const char* dialable);
void SimHangUp();

// The window and message call progress goes to (0 when nobody listens).
void NotifyState(DWORD state);

}  // namespace tapi
