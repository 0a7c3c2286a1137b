// The host python3 started from inside Wine: its handle does not follow its end, so the
// script puts its answer in place whole and the test waits for the file.
#include "host_python.h"

#include <windows.h>

#include <fstream>

#include <gtest/gtest.h>

std::string HostPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name"));
    wchar_t wide[MAX_PATH];
    char full[MAX_PATH];
    GetFullPathNameA(windowsPath.c_str(), MAX_PATH, full, nullptr);
    MultiByteToWideChar(CP_ACP, 0, full, -1, wide, MAX_PATH);
    char* unix = toUnix ? toUnix(wide) : nullptr;
    std::string out = unix ? unix : "";
    if (unix) HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

std::string HostTempFile(const std::string& name) {
    // The prefix's own temp folder: process ids repeat across the Wine servers of areas run
    // side by side, so a shared folder would give two areas one name.
    char folder[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, folder);
    return std::string(folder, n) + std::to_string(GetCurrentProcessId()) + "-" + name;
}

namespace {

std::string ScriptPath(const std::string& relative) {
    for (std::string up; up.size() < 30; up += "../")
        if (GetFileAttributesA((up + relative).c_str()) != INVALID_FILE_ATTRIBUTES) return up + relative;
    return std::string();
}

}  // namespace

std::vector<std::string> RunHostPython(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> lines;
    std::string path = ScriptPath(script);
    if (path.empty()) {
        ADD_FAILURE() << script << " not found";
        return lines;
    }
    static int serial = 0;
    std::string answer = HostTempFile("tes-python-" + std::to_string(++serial) + ".out");
    DeleteFileA(answer.c_str());
    std::string command = "/usr/bin/python3 " + HostPath(path);
    for (const std::string& argument : arguments) command += " " + argument;
    command += " " + HostPath(answer);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    if (!CreateProcessA("Z:\\usr\\bin\\python3", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "python3 did not start";
        return lines;
    }
    for (int waited = 0; waited < 60000 && GetFileAttributesA(answer.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20)
        Sleep(20);
    // Wine gives a host program no real process or thread handle: the values it leaves in `pi`
    // can alias a live handle of ours (the registry root among them), so they are never closed.
    std::ifstream in(answer, std::ios::binary);
    std::string row;
    while (std::getline(in, row)) lines.push_back(row);
    in.close();
    DeleteFileA(answer.c_str());
    EXPECT_FALSE(lines.empty()) << script << " gave no answer for " << command;
    return lines;
}
