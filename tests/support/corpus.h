// The shared corpus of outside calendar and card files, as CTest names it (TES_CORPUS,
// relative to the test's folder). A missing corpus fails the test that asks for it.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

inline std::string TesCorpusDir() {
    char dir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("TES_CORPUS", dir, sizeof dir);
    if (n == 0 || n >= sizeof dir) {
        ADD_FAILURE() << "TES_CORPUS is not set: run the area through CTest or set it to the corpus";
        return std::string();
    }
    DWORD attrs = GetFileAttributesA(dir);
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        ADD_FAILURE() << "the corpus folder " << dir << " is missing";
        return std::string();
    }
    return std::string(dir, n);
}

// One corpus file's bytes, read whole; empty (and a failure) when it cannot be read.
inline std::string TesCorpusRead(const std::string& relative) {
    std::string dir = TesCorpusDir();
    if (dir.empty()) return std::string();
    std::string path = dir + "/" + relative;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot open " << path;
        return std::string();
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}
