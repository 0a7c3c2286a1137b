// Export macro and the shared types of the utility library.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#ifdef TESUTIL_BUILD
#define TESUTIL_API __declspec(dllexport)
#else
#define TESUTIL_API __declspec(dllimport)
#endif

#ifdef __cplusplus
#define TESUTIL_C extern "C" TESUTIL_API
#else
#define TESUTIL_C TESUTIL_API
#endif

// Services that a later subsystem provides are declared under their real names;
// until then their bodies say so through this marker, which grep lists.
#define TES_NOT_YET_BUILT(name) /* not yet built: name */

// The utility library's 8-byte date-time. Two marker values exist: "no date"
// (year 1, every other byte 1) and "today" (year 2, every other byte 2).
#pragma pack(push, 1)
struct TesDateTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
};
#pragma pack(pop)
static_assert(sizeof(TesDateTime) == 8, "TesDateTime is stored in records as 8 bytes");
