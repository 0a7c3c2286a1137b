// What a start of the program costs, on real processes of it: the trace it writes when
// TES_STARTUP_TRACE names a file (its steps in order, up to the painted book), and the
// libraries of services nobody has called yet, which a start leaves unloaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

// The program started from the tests' folder, closed (and waited for) at the end.
struct StartedProgram {
    PROCESS_INFORMATION pi = {};
    // From the tests' folder unless a folder is given.
    bool Start(const std::string& folder = "") {
        std::string text = (folder.empty() ? "tessarine.exe" : "\"" + folder + "\\tessarine.exe\"") + " -nosplash";
        std::vector<char> line(text.begin(), text.end());
        line.push_back(0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNOACTIVATE;
        // Process creation can fail for a moment while Wine is busy ending other processes.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return true;
            Sleep(500);
        }
        return false;
    }
    // The book window, once the program first waits for input with it painted.
    HWND WaitForIdleBook() {
        if (WaitForInputIdle(pi.hProcess, 60000) != 0) return nullptr;
        for (DWORD waited = 0; waited < 30000; waited += 50) {
            for (HWND w = FindWindowExA(nullptr, nullptr, "PkBook", nullptr); w;
                 w = FindWindowExA(nullptr, w, "PkBook", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == pi.dwProcessId) return w;
            }
            Sleep(50);
        }
        return nullptr;
    }
    DWORD CloseAndWait(HWND book) {
        if (book) PostMessageA(book, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    ~StartedProgram() {
        if (!pi.hProcess) return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

// The environment switch set for the processes started while it lives.
struct TraceSwitch {
    explicit TraceSwitch(const std::string& path) { SetEnvironmentVariableA("TES_STARTUP_TRACE", path.c_str()); }
    ~TraceSwitch() { SetEnvironmentVariableA("TES_STARTUP_TRACE", nullptr); }
};

struct TraceLine {
    double ms;
    double cpuMs;
    std::string step;
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return lines;
    char buf[256];
    while (fgets(buf, sizeof buf, f)) {
        TraceLine line = {};
        char step[200] = "";
        if (sscanf(buf, "%lf\t%lf\t%199[^\r\n]", &line.ms, &line.cpuMs, step) == 3) {
            line.step = step;
            lines.push_back(line);
        }
    }
    fclose(f);
    return lines;
}

// The position of the first step that starts with the text, or -1.
int FindStep(const std::vector<TraceLine>& lines, const char* start) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].step.compare(0, strlen(start), start) == 0) return (int)i;
    return -1;
}

// Whether the process has a module of that name loaded.
bool HasModule(HANDLE process, const char* name) {
    typedef BOOL(WINAPI * EnumModules)(HANDLE, HMODULE*, DWORD, LPDWORD);
    typedef DWORD(WINAPI * ModuleName)(HANDLE, HMODULE, LPSTR, DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto enumModules = (EnumModules)(void*)GetProcAddress(kernel, "K32EnumProcessModules");
    auto moduleName = (ModuleName)(void*)GetProcAddress(kernel, "K32GetModuleBaseNameA");
    if (!enumModules || !moduleName) {
        ADD_FAILURE() << "the module list cannot be read";
        return false;
    }
    HMODULE modules[512];
    DWORD bytes = 0;
    // The list is read from the other process's memory, and reading it while that process
    // is loading a library can fail for a moment: a failure is tried again a few times.
    bool read = false;
    DWORD error = 0;
    for (int attempt = 0; attempt < 20 && !read; ++attempt) {
        read = enumModules(process, modules, sizeof modules, &bytes) != 0;
        if (!read) {
            error = GetLastError();
            Sleep(50);
        }
    }
    if (!read) {
        ADD_FAILURE() << "the module list cannot be read: error " << error;
        return false;
    }
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
        char base[MAX_PATH] = "";
        if (moduleName(process, modules[i], base, sizeof base) && lstrcmpiA(base, name) == 0) return true;
    }
    return false;
}

}  // namespace

TEST(StartupTrace, ATracedStartNotesItsStepsInOrderUpToThePaintedBook) {
    TesTempDir dir;
    std::string path = dir.File("trace.txt");
    {
        TraceSwitch on(path);
        StartedProgram program;
        ASSERT_TRUE(program.Start());
        HWND book = program.WaitForIdleBook();
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(program.CloseAndWait(book), 0u);
    }
    std::vector<TraceLine> lines = ReadTrace(path);
    ASSERT_FALSE(lines.empty()) << "no trace was written to " << path;
    // The steps a start goes through, in the order it reaches them.
    static const char* const kOrder[] = {
        "libraries loaded", "resource library loaded", "store library", "main window created",
        "start: store session", "new book: made", "open: store file opened", "attach: sections loaded",
        "book open", "first layout", "start section shown",
    };
    int before = -1;
    for (const char* step : kOrder) {
        int at = FindStep(lines, step);
        EXPECT_GT(at, before) << "\"" << step << "\" is missing or out of order";
        if (at > before) before = at;
    }
    int painted = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].step == "book window painted") painted = (int)i;
    EXPECT_GT(painted, before) << "the book is painted after its start section is shown";
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].ms, lines[i - 1].ms) << "times run backwards at \"" << lines[i].step << "\"";
        EXPECT_GE(lines[i].cpuMs, lines[i - 1].cpuMs) << "processor time runs backwards at \"" << lines[i].step << "\"";
    }
    EXPECT_GT(lines.front().ms, 0.0) << "the first step ends after the process was created";
    const std::string& last = lines.back().step;
    EXPECT_TRUE(last == "idle: waiting for input" || last == "ending before it waited for input") << last;
}

// The libraries of commands a start does not run: the save dialog's, the internet download's
// and the password protection's. Each is loaded by the first command that calls it.
TEST(StartupCost, AStartLeavesTheLibrariesOfServicesNotYetCalledUnloaded) {
    static const char* const kLateLibraries[] = {"comdlg32.dll", "wininet.dll", "crypt32.dll"};
    StartedProgram program;
    ASSERT_TRUE(program.Start());
    HWND book = program.WaitForIdleBook();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(HasModule(program.pi.hProcess, "tesres.dll")) << "the module list is read from the program";
    for (const char* library : kLateLibraries)
        EXPECT_FALSE(HasModule(program.pi.hProcess, library)) << library << " was loaded by the start";
    EXPECT_EQ(program.CloseAndWait(book), 0u);
}

// The program started from its own folder, as it ships: the new book is a copy of the template
// beside it, which needs no data folder, and the book accepts dropped files by its window's
// style. Neither loads the shell's library, which waits for the first file dropped.
TEST(StartupCost, APlainStartFromTheProgramsFolderLeavesTheShellUnloaded) {
    char full[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, full, MAX_PATH);
    std::string bin = full;
    bin = bin.substr(0, bin.find_last_of('\\'));
    GetFullPathNameA((bin + "\\..\\program").c_str(), MAX_PATH, full, nullptr);
    ASSERT_NE(GetFileAttributesA((std::string(full) + "\\DEFLTEN.TS6").c_str()), INVALID_FILE_ATTRIBUTES)
        << "no template beside the program in " << full;
    StartedProgram program;
    ASSERT_TRUE(program.Start(full));
    HWND book = program.WaitForIdleBook();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(HasModule(program.pi.hProcess, "tesres.dll")) << "the module list is read from the program";
    EXPECT_TRUE(GetWindowLongPtrA(book, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(HasModule(program.pi.hProcess, "shell32.dll")) << "the start loaded the shell's library";
    EXPECT_EQ(program.CloseAndWait(book), 0u);
}

// Files dragged from the shell are taken once the book is on screen, not before its first
// paint: the book window accepts them when the program first waits for input, and the traced
// start notes it after the start section is shown.
TEST(StartupCost, TheBookAcceptsDroppedFilesFromTheEndOfItsFirstPaint) {
    TesTempDir dir;
    std::string path = dir.File("trace.txt");
    {
        TraceSwitch on(path);
        StartedProgram program;
        ASSERT_TRUE(program.Start());
        HWND book = program.WaitForIdleBook();
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(GetWindowLongPtrA(book, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        EXPECT_EQ(program.CloseAndWait(book), 0u);
    }
    std::vector<TraceLine> lines = ReadTrace(path);
    int shown = FindStep(lines, "start section shown");
    int accepted = FindStep(lines, "dropped files accepted");
    ASSERT_GE(shown, 0);
    EXPECT_GT(accepted, shown) << "dropped files were accepted before the book was on screen";
}

namespace {

// The DLLs a module names in its import table, which load with it (upper case).
std::vector<std::string> LoadTimeImports(const std::string& path) {
    std::vector<std::string> names;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return names;
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    auto at = [&](size_t offset, size_t size) { return offset + size <= bytes.size() ? &bytes[offset] : nullptr; };
    auto* dos = (const IMAGE_DOS_HEADER*)at(0, sizeof(IMAGE_DOS_HEADER));
    if (!dos) return names;
    auto* nt = (const IMAGE_NT_HEADERS*)at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS));
    if (!nt) return names;
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* sections = (const IMAGE_SECTION_HEADER*)at(
        dos->e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader,
        sizeof(IMAGE_SECTION_HEADER) * nt->FileHeader.NumberOfSections);
    if (!sections) return names;
    auto fileOffset = [&](DWORD rva) -> size_t {
        for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
            if (rva >= sections[i].VirtualAddress && rva < sections[i].VirtualAddress + sections[i].SizeOfRawData)
                return rva - sections[i].VirtualAddress + sections[i].PointerToRawData;
        return (size_t)-1;
    };
    for (size_t d = fileOffset(dir.VirtualAddress);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto* desc = (const IMAGE_IMPORT_DESCRIPTOR*)at(d, sizeof(IMAGE_IMPORT_DESCRIPTOR));
        if (!desc || !desc->Name) break;
        size_t name = fileOffset(desc->Name);
        if (!at(name, 1)) break;
        std::string text((const char*)&bytes[name], strnlen((const char*)&bytes[name], bytes.size() - name));
        CharUpperA(text.data());
        names.push_back(text);
    }
    return names;
}

}  // namespace

// System libraries that cost milliseconds to load and that nothing before the program's first
// lines needs: the common controls (every class registered, theming set up), OLE (with the
// remote-call and object libraries it brings) and the shell. Neither the program nor the
// libraries it loads with name them, so the process does not load them before it runs; each
// loads at its first call. The common controls load once the book is on screen, for the
// dialogs and controls that come later.
TEST(StartupCost, HeavySystemLibrariesLoadAtTheirFirstCallNotWithTheProgram) {
    for (const char* module : {"tessarine.exe", "tsutil.dll", "ROVUVO.dll", "VARAVE22.dll"}) {
        std::vector<std::string> imports = LoadTimeImports(module);
        EXPECT_NE(std::find(imports.begin(), imports.end(), "USER32.DLL"), imports.end())
            << "the import table of " << module << " is read";
        for (const char* library : {"COMCTL32.DLL", "OLE32.DLL", "SHELL32.DLL"})
            EXPECT_EQ(std::find(imports.begin(), imports.end(), library), imports.end())
                << module << " loads " << library << " with it";
    }
    StartedProgram program;
    ASSERT_TRUE(program.Start());
    HWND book = program.WaitForIdleBook();
    ASSERT_NE(book, nullptr);
    bool loaded = false;
    for (int waited = 0; waited < 10000 && !loaded; waited += 100) {
        loaded = HasModule(program.pi.hProcess, "comctl32.dll");
        if (!loaded) Sleep(100);
    }
    EXPECT_TRUE(loaded) << "the common controls were never loaded after the book was on screen";
    EXPECT_EQ(program.CloseAndWait(book), 0u);
}
