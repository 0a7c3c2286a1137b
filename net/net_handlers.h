// Mail, scheduling and internet handlers on the book window: directory search, maps and
// the web-publishing status messages.
#pragma once

#include "pump.h"

int LdapRunSearchDialog(PumpMsg* msg, uintptr_t* data);
int MapShowAddressMap(PumpMsg* msg, uintptr_t* data);
int MapRunDirectionsDialog(PumpMsg* msg, uintptr_t* data);

// Registers the web-publishing status messages on the book window; 0 on failure.
int WebPubRegisterMessages(HWND window);
