// A second process on a book: this test program started again as a writer, whose modes
// live in writer_child.cpp. The guard kills it when the test is done with it.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>

inline std::string OwnPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// A writer process, killed when the test is done with it whatever happens.
class Writer {
public:
    explicit Writer(HANDLE p) : m_p(p) {}
    ~Writer() {
        if (!m_p) return;
        TerminateProcess(m_p, 9);
        WaitForSingleObject(m_p, 30000);
        CloseHandle(m_p);
    }
    HANDLE get() const { return m_p; }
    // Waits for the process to end by itself; its exit code, 0 when it never started or ended.
    DWORD ExitCode() const {
        DWORD code = 0;
        if (m_p && WaitForSingleObject(m_p, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(m_p, &code);
        return code;
    }
private:
    HANDLE m_p;
};

// Starts this test program again to run one child test, with environment variables set for
// it alone; answers its process handle (null when it did not start).
inline HANDLE StartChildTest(const char* filter, std::initializer_list<std::pair<const char*, std::string>> env) {
    for (const auto& [name, value] : env) SetEnvironmentVariableA(name, value.c_str());
    std::string cmd = "\"" + OwnPath() + "\" --gtest_filter=" + filter;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Process creation can fail for a moment while Wine is busy ending the killed writers.
    BOOL ok = FALSE;
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
        if (attempt) Sleep(500);
        ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    }
    for (const auto& [name, value] : env) SetEnvironmentVariableA(name, nullptr);
    if (!ok) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Starts this test program as a writer on a book; answers its process handle.
inline HANDLE StartWriter(const std::string& book, const char* mode) {
    return StartChildTest("StoreWriterChild.Run", {{"TES_STORE_WRITER_BOOK", book},
                                                   {"TES_STORE_WRITER_MODE", mode},
                                                   {"TES_STORE_WRITER_PARENT", std::to_string(GetCurrentProcessId())}});
}


// The event a writer sets once it holds its lock and committed its change.
inline std::string WriterReadyEventName(DWORD parentId) { return "TesStoreWriterReady-" + std::to_string(parentId); }
