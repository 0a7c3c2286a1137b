// The telephony tests' fresh start: settings and locations removed, the provider reset.
#include "telephony_fixture.h"

#include "util_tapi.h"

// Clears the registry around each telephony test and gives the tests small readers and writers for
// it. SetUp and TearDown both run Forget, so a test neither inherits settings nor leaves its own
// behind. Set and SetText create the telephony key when it is absent, while Number and Text only
// read and report a missing value by the default or by "<absent>".
void TelephonyDeleteKey(HKEY root, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char child[256];
        for (;;) {
            // Reset on every round, because the call replaces it with the length of the name
            // found.
            DWORD size = sizeof child;
            // Index 0 every time: once the recursion has removed that subkey the next one takes
            // its place, and counting up would skip it.
            if (RegEnumKeyExA(key, 0, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            std::string below = std::string(path) + "\\" + child;
            TelephonyDeleteKey(root, below.c_str());
        }
        RegCloseKey(key);
    }
    // Windows refuses to delete a key that still has subkeys, so the loop has to come first. The
    // result is ignored, as the key may not exist.
    RegDeleteKeyA(root, path);
}

void TelephonyTest::Forget() {
    TelephonyDeleteKey(HKEY_CURRENT_USER, UTIL_TAPI_KEY);
    TelephonyDeleteKey(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Calls");
    TelephonyDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations");
    // Comes after the deletions, so settings read from now on are found absent.
    UtilTapiReset();
}

void TelephonyTest::SetUp() { Forget(); }
void TelephonyTest::TearDown() { Forget(); }

void TelephonyTest::Set(const char* name, DWORD value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), 0);
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value);
    RegCloseKey(key);
}

void TelephonyTest::SetText(const char* name, const char* value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), 0);
    // The length includes the terminating zero: "212" is stored as 4 bytes.
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(key);
}

DWORD TelephonyTest::Number(const char* name, DWORD def) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, UTIL_TAPI_KEY, 0, KEY_READ, &key)) return def;
    DWORD value = def, size = sizeof value, type = 0;
    // A value of another type gives the default too, not its bytes read as a number.
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)&value, &size) || type != REG_DWORD) value = def;
    RegCloseKey(key);
    return value;
}

std::string TelephonyTest::Text(const char* key, const char* name) {
    HKEY open;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &open)) return "<absent>";
    char value[8192] = "";
    DWORD size = sizeof value;
    LONG r = RegQueryValueExA(open, name, nullptr, nullptr, (BYTE*)value, &size);
    RegCloseKey(open);
    // A text of more than 8192 bytes fails the query and is also reported as absent.
    if (r) return "<absent>";
    // Stops at the first zero or after size bytes, so a text stored without its zero is not read
    // past its end.
    return std::string(value, strnlen(value, size));
}

std::string TelephonyTest::Text(const char* name) { return Text(UTIL_TAPI_KEY, name); }
