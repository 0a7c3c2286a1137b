// Helpers shared by the shell tests: the program's folder, screenshots into its
// "screenshots" folder, and removing a registry key with its subkeys.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "pixels.h"

// Shared ground for the shell tests: where output goes, how a window's picture is kept, how
// registry keys are cleared. A screenshot passes from the window's device context through a canvas
// into 32-bit pixels, then lands behind two headers in the running program's folder. Key removal
// calls itself, leaves first.
inline std::string ShellProgramFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    *(strrchr(path, '\\') + 1) = 0;
    return path;
}

// Saves what the window shows on screen as a bitmap file; answers its path.
inline std::string ShellSaveScreenshot(HWND window, const char* name) {
    CreateDirectoryA((ShellProgramFolder() + "screenshots").c_str(), nullptr);
    std::string path = ShellProgramFolder() + "screenshots\\" + name;
    RECT r = {};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    TesCanvas shot(w, h);
    HDC screen = GetWindowDC(window);
    BitBlt(shot.Dc(), 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    std::vector<DWORD> pixels((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A bitmap with a positive height stores its bottom row first: with h = 200, file row
            // 0 comes from canvas row 199.
            COLORREF c = shot.Pixel(x, h - 1 - y);
            // COLORREF keeps red in the low byte, the file wants blue there: 0x2828C6 becomes
            // 0xC62828.
            pixels[(size_t)y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    BITMAPINFOHEADER info = {sizeof info, w, h, 1, 32, BI_RGB};
    BITMAPFILEHEADER file = {0x4d42, (DWORD)(sizeof file + sizeof info + pixels.size() * 4), 0, 0,
                             (DWORD)(sizeof file + sizeof info)};
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)&file, sizeof file);
    out.write((const char*)&info, sizeof info);
    out.write((const char*)pixels.data(), (std::streamsize)(pixels.size() * 4));
    return path;
}

inline void ShellDeleteKeyTree(HKEY root, const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char name[256];
        std::vector<std::string> subkeys;
        // The names are gathered before anything is deleted, since a deletion would shift the
        // indexes still to be enumerated.
        for (DWORD i = 0;; ++i) {
            DWORD length = sizeof name;
            if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            subkeys.push_back(name);
        }
        RegCloseKey(key);
        for (const std::string& s : subkeys) ShellDeleteKeyTree(root, path + "\\" + s);
    }
    // RegDeleteKeyA refuses a key that still has subkeys, hence the recursion above.
    RegDeleteKeyA(root, path.c_str());
}
