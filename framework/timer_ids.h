// The ids of the timers the book window runs, which the parts of the program that answer
// WM_TIMER on its chain tell apart.
#pragma once

#include <windows.h>

enum : UINT {
    APP_TIMER_TYPEAHEAD = 88,
    APP_TIMER_RICHEDIT_PRELOAD = 107,
    APP_TIMER_COMMON_CONTROLS = 108,
    APP_TIMER_MINUTE = 25739,        // each minute
    APP_TIMER_MINUTE_ALIGN = 25740,  // each second until a minute starts
    APP_TIMER_FILE_REFRESH = 25741,  // each second: counts towards the next re-read
    APP_TIMER_MAIL = 25743
};
