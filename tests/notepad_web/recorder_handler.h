// The recorder (tes_url_recorder) registered as the system's http open command while alive,
// and the address it was started with.
#pragma once

#include <windows.h>

#include <string.h>

#include <fstream>
#include <string>

#include "temp_dir.h"

namespace notepad_web {

constexpr char kCommandKey[] = "http\\shell\\open\\command";

inline std::string BinFile(const char* name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    *(strrchr(path, '\\') + 1) = 0;
    return std::string(path) + name;
}

// The recorder registered as the system's http open command while alive.
class RecorderAsHandler {
public:
    RecorderAsHandler() : m_out(m_dir.File("recorded.txt")) {
        SetEnvironmentVariableA("TES_RECORDER_OUT", m_out.c_str());
        HKEY key;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS) {
            char value[1024] = "";
            DWORD bytes = sizeof value;
            if (RegQueryValueExA(key, nullptr, nullptr, nullptr, (BYTE*)value, &bytes) == ERROR_SUCCESS) m_old = value;
            const std::string command = "\"" + BinFile("tes_url_recorder.exe") + "\" \"%1\"";
            RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
            RegCloseKey(key);
        }
    }
    ~RecorderAsHandler() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
            RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)m_old.c_str(), (DWORD)m_old.size() + 1);
            RegCloseKey(key);
        }
        SetEnvironmentVariableA("TES_RECORDER_OUT", nullptr);
    }
    // The recorder's arguments once it ran (polled up to a generous deadline), else nothing.
    std::string WaitForArgument(int tries = 200) {
        for (int i = 0; i < tries; ++i) {
            std::ifstream in(m_out);
            std::string line, arg;
            if (std::getline(in, line) && std::getline(in, arg)) return arg.substr(1, arg.size() - 2);
            Sleep(50);
        }
        return std::string();
    }
    bool Ran() const { return GetFileAttributesA(m_out.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    TesTempDir m_dir;
    std::string m_out;
    std::string m_old;
};


}  // namespace notepad_web
