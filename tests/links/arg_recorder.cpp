// Started by the link tests through the shell: writes the arguments it was given (the command
// line after its own name) to the file named by TES_RECORDER_OUT, then ends.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char out[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TES_RECORDER_OUT", out, sizeof out)) return 1;
    const char* line = GetCommandLineA();
    // Past the program's own name, quoted or not, and the blanks after it.
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    HANDLE h = CreateFileA(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    WriteFile(h, line, lstrlenA(line), &written, nullptr);
    CloseHandle(h);
    return 0;
}
