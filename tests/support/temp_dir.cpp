// Temp folders for tests: made unique per process and call, removed with their files.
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
    snprintf(name, sizeof name, "%stes-%lu-%ld", base, GetCurrentProcessId(), InterlockedIncrement(&counter));
    m_path = name;
    if (!m_path.empty() && m_path.back() == '\\') m_path.pop_back();
    CreateDirectoryA(m_path.c_str(), nullptr);
}

TesTempDir::~TesTempDir() { RemoveTree(m_path); }
