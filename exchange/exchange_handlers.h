// Data exchange handlers on the book window: web addresses dropped on the book.
#pragma once

#include "pump.h"

int ImpDropUrlText(PumpMsg* msg, uintptr_t* data);

int MergeRunDialog(PumpMsg* msg, uintptr_t* data);
int ArchRunDialog(PumpMsg* msg, uintptr_t* data);
