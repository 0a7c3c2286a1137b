// Shared inside the widget library only.
#pragma once

#include <stddef.h>

// Tells the trace hook of a call; 0 when the hook refuses it.
int MrvTraceCall(const char* call, const void* object, size_t size = 0);
