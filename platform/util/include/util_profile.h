// Settings: read from the registry, else from an INI file, else the default; written to
// the registry. Also a small registry key object for callers that work on one key.
#pragma once

#include "util_base.h"

// Where a setting lives (the flag argument).
#define UTIL_PROFILE_USER    0  // HKEY_CURRENT_USER
#define UTIL_PROFILE_MACHINE 1  // HKEY_LOCAL_MACHINE
#define UTIL_PROFILE_ANY     2  // read the user's, then the machine's; write the user's

#ifdef __cplusplus
extern "C" {
#endif

// key is a full registry path ("Software\Kelva\Tessarine\99.1\Settings"); the INI file's
// section is its last component. iniFile may be NULL (no INI fallback).
// Returns the length read, 0 when the default was used (the default is then copied to out).
// A NULL name lists the key's value names instead, each zero-terminated, the list ended
// by an empty name; a key without values counts as missing.
TESUTIL_API int UtilGetProfileString(const char* key, const char* name, const char* def,
                                     char* out, int size, const char* iniFile, int flag);
TESUTIL_API int UtilGetProfileInt(const char* key, const char* name, int def, const char* iniFile, int flag);

// A NULL value removes the setting (removing a missing one succeeds). Writes go to the
// registry only; iniFile is accepted for symmetry with the readers.
TESUTIL_API BOOL UtilWriteProfileString(const char* key, const char* name, const char* value,
                                        const char* iniFile, int flag);
TESUTIL_API BOOL UtilWriteProfileInt(const char* key, const char* name, int value, const char* iniFile, int flag);

// A pass of many reads of one key on this thread: the key is opened once under each root
// instead of for every value, until the pass ends. Reads answer as they would outside it,
// except that a key missing at its first read stays missing for the pass unless written
// through this library. A new pass ends the one before.
TESUTIL_API void UtilBeginProfilePass(const char* key);
TESUTIL_API void UtilEndProfilePass(void);

#ifdef __cplusplus
}

// One open registry key, closed when the object goes. Results are the registry's (0 = done).
class TESUTIL_API CUtilRegKey {
public:
    CUtilRegKey();
    ~CUtilRegKey();
    CUtilRegKey(const CUtilRegKey&) = delete;
    CUtilRegKey& operator=(const CUtilRegKey&) = delete;

    // Opens subkey; with any write right in access it is created when missing.
    LONG Create(HKEY root, const char* subkey, REGSAM access = KEY_ALL_ACCESS);
    // size: in, the buffer's size; out, the characters stored with the zero, or the size
    // needed with ERROR_MORE_DATA. ERROR_INVALID_DATA when the value is not text.
    LONG QueryStringValue(char* out, const char* name, DWORD* size);
    LONG SetStringValue(const char* value, const char* name);
    LONG QueryDWORDValue(DWORD* out, const char* name);
    LONG SetDWORDValue(DWORD value, const char* name);
    void Close();
    HKEY Handle() const { return m_key; }

private:
    HKEY m_key;
};
#endif
