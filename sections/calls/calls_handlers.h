// Telephony commands of the book window: dialling and the dialling settings.
#pragma once

#include "pump.h"

int PhoneDialCommand(PumpMsg* msg, uintptr_t* data);
// Command 6002: dials the selected entry; the fourth caller word names the number's item.
int PhoneDialFromEntry(PumpMsg* msg, uintptr_t* data);
int PhoneDialingSettings(PumpMsg* msg, uintptr_t* data);
