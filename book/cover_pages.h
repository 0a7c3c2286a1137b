// What the covers and divider pages build while one of them is on show. Private to book/.
#pragma once

#include "pump.h"
#include "tsutil.h"

enum CoverPageKind { PAGE_FRONT_COVER = 0, PAGE_BACK_COVER = 1, PAGE_DIVIDER = 2 };

// The object type of the front cover's note box.
#define COVER_NOTE_TYPE 24

// 5430 of a cover or divider instance (caller words: the instance, its CoverPageKind):
// registers the page builders until the sections on show change.
int PageScope(PumpMsg* msg, uintptr_t* data);

