// Helpers of the extension tests: the list of extensions in the registry, the test
// extension builds beside the test and their call logs, and the add-in library's counts.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "start_fixture.h"
#include "tesapi32.h"

#define EXT_TEST_KEY "Software\\Kelva\\Tessarine\\Extension"

inline std::string ExtTestFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    *(strrchr(path, '\\') + 1) = 0;
    return path;
}

inline std::string ExtLibrary(const char* build) { return ExtTestFolder() + build + ".dll"; }

// What the extension build was told, a line per call, oldest first.
inline std::vector<std::string> ExtLog(const char* build) {
    std::vector<std::string> lines;
    std::ifstream in(ExtLibrary(build) + ".log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline size_t ExtLogCount(const char* build, const std::string& start) {
    size_t n = 0;
    for (const std::string& line : ExtLog(build)) n += line.rfind(start, 0) == 0;
    return n;
}

inline void ExtClearLogs() {
    for (const char* build : {"tes_ext_plain", "tes_ext_stubborn", "tes_ext_newer", "tes_ext_declining"})
        DeleteFileA((ExtLibrary(build) + ".log").c_str());
}

// One subkey of the list: its string values (name, text) and number values.
struct ExtListed {
    std::string subkey;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, DWORD>> numbers;
};

inline void ExtWriteList(const std::vector<ExtListed>& list, const char* menu = nullptr) {
    DeleteKeyTree(HKEY_LOCAL_MACHINE, EXT_TEST_KEY);
    HKEY key;
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, EXT_TEST_KEY, &key) != ERROR_SUCCESS) return;
    if (menu) RegSetValueExA(key, "Menu", 0, REG_SZ, (const BYTE*)menu, (DWORD)strlen(menu) + 1);
    for (const ExtListed& e : list) {
        HKEY sub;
        if (RegCreateKeyA(key, e.subkey.c_str(), &sub) != ERROR_SUCCESS) continue;
        for (const auto& [name, text] : e.texts)
            RegSetValueExA(sub, name.c_str(), 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
        for (const auto& [name, value] : e.numbers)
            RegSetValueExA(sub, name.c_str(), 0, REG_DWORD, (const BYTE*)&value, sizeof value);
        RegCloseKey(sub);
    }
    RegCloseKey(key);
}

// The add-in library's counts so far in this process (zeros before it was loaded).
inline TesApiCounts ExtApiCounts() {
    TesApiCounts counts = {};
    HMODULE library = GetModuleHandleA(TES_API_LIBRARY);
    if (!library) library = LoadLibraryA(TES_API_LIBRARY);
    if (auto get = (TesAPIGetCountsProc)(void*)GetProcAddress(library, "TesAPIGetCounts")) get(&counts);
    return counts;
}

// The text of a menu item by command, or "" when the menu has no such item.
inline std::string ExtMenuText(HMENU menu, UINT id) {
    char text[256] = "";
    if (GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0) return "";
    return text;
}
