// Each telephony test starts from a registry without telephony settings or dialling
// locations and an uninitialised provider; Simulate() switches the simulated lines on.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// Removes a registry key with everything below it.
void TelephonyDeleteKey(HKEY root, const char* path);

class TelephonyTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A number or text switch under the telephony key.
    static void Set(const char* name, DWORD value);
    static void SetText(const char* name, const char* value);
    static DWORD Number(const char* name, DWORD def = 0xFFFFFFFFu);
    static std::string Text(const char* key, const char* name);
    static std::string Text(const char* name);
    static void Simulate() { Set("Simulate", 1); }
    static void Forget();
};
