// Runs tests/calobj_write/readback.py under the host's own Python on a file of the text.
#include "readback.h"

#include <windows.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

std::string UnixPath(const std::string& windowsPath) {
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

std::string Script() {
    for (std::string up; up.size() < 30; up += "../")
        if (GetFileAttributesA((up + "tests/calobj_write/readback.py").c_str()) != INVALID_FILE_ATTRIBUTES)
            return up + "tests/calobj_write/readback.py";
    return std::string();
}

}  // namespace

std::vector<std::string> ReadBack(Reader reader, const std::string& text) {
    std::vector<std::string> lines;
    std::string script = Script();
    if (script.empty()) {
        ADD_FAILURE() << "readback.py not found";
        return lines;
    }
    static int serial = 0;
    std::string stem = "Z:\\tmp\\tes-readback-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    std::string input = stem + ".txt", answer = stem + ".out";
    {
        std::ofstream out(input, std::ios::binary);
        out << text;
    }
    DeleteFileA(answer.c_str());
    std::string command = "/usr/bin/python3 " + UnixPath(script) + (reader == Reader::ICalendar ? " ical " : " vobject ") +
                          UnixPath(input) + " " + UnixPath(answer);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    if (!CreateProcessA("Z:\\usr\\bin\\python3", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "python3 did not start";
        return lines;
    }
    // A host program's handle does not follow its end: wait for the answer, put in place whole.
    for (int waited = 0; waited < 60000 && GetFileAttributesA(answer.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20)
        Sleep(20);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(answer, std::ios::binary);
    std::string row;
    while (std::getline(in, row)) lines.push_back(row);
    in.close();
    EXPECT_FALSE(lines.empty()) << "python3 gave no answer for:\n" << text;
    DeleteFileA(input.c_str());
    DeleteFileA(answer.c_str());
    return lines;
}

std::vector<std::string> ValuesOf(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<std::string> values;
    for (const std::string& l : lines) {
        if (l.compare(0, path.size(), path) != 0 || l.size() <= path.size()) continue;
        char next = l[path.size()];
        if (next == '=') values.push_back(l.substr(path.size() + 1));
        else if (next == '[') values.push_back(l.substr(l.find("]=") + 2));
    }
    return values;
}

std::string ValueOf(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<std::string> values = ValuesOf(lines, path);
    EXPECT_LE(values.size(), 1u) << path;
    return values.empty() ? std::string() : values[0];
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}
