// A book window for the render tests: class "PkBook", a zero-filled data block
// behind its second extra word, attached to the framework, with a chosen client size.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app_data.h"

class TesRenderWindow {
public:
    explicit TesRenderWindow(int clientWidth = 400, int clientHeight = 300);
    ~TesRenderWindow();
    TesRenderWindow(const TesRenderWindow&) = delete;
    TesRenderWindow& operator=(const TesRenderWindow&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    AppData* Data() const { return m_data; }

private:
    HWND m_hwnd = nullptr;
    HGLOBAL m_block = nullptr;
    AppData* m_data = nullptr;
};

// Records every font request the program makes while alive.
class TesFontRecorder {
public:
    explicit TesFontRecorder(bool refuse = false);
    ~TesFontRecorder();
    const std::vector<LOGFONTA>& Requests() const { return m_requests; }
    void Clear() { m_requests.clear(); }

private:
    static HFONT Record(const LOGFONTA* request);
    std::vector<LOGFONTA> m_requests;
    bool m_refuse;
};

// Registry values the tests set, removed again when the object goes.
class TesRegistryValues {
public:
    ~TesRegistryValues();
    void SetInt(HKEY root, const char* key, const char* name, DWORD value);
    void SetString(HKEY root, const char* key, const char* name, const char* value);
    // Removes a value now (and remembers nothing).
    static void Remove(HKEY root, const char* key, const char* name);

private:
    struct Value {
        HKEY root;
        std::string key, name;
    };
    std::vector<Value> m_values;
};

// Pixels per logical inch of the screen.
int TesScreenDpi();
