// Temp folders for tests: made unique per run, process and call, removed with their files.
#include "temp_dir.h"

#include <windows.h>
#include <stdio.h>

static void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = dir + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

TesTempDir::TesTempDir() {
    static LONG counter = 0;
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    char name[MAX_PATH];
    // Wine reuses process ids, and a killed run leaves its folder behind: the time and a
    // performance-counter reading keep names apart across runs.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    snprintf(name, sizeof name, "%stes-%lu-%lu-%lx-%ld", base, GetCurrentProcessId(), GetTickCount(),
             (unsigned long)(now.QuadPart & 0xffffff), InterlockedIncrement(&counter));
    m_path = name;
    if (!m_path.empty() && m_path.back() == '\\') m_path.pop_back();
    CreateDirectoryA(m_path.c_str(), nullptr);
}

TesTempDir::~TesTempDir() { RemoveTree(m_path); }
