// A stand-in for the upgrade program that the Upgrade command starts: it checks what the
// command hands over (its command line and the shared block) and answers as the test asks,
// through TES_UPGRADE_MODE: "0" names a book and ends 0, "1" ends 1, "wait" ends 0 after 3 s.
// TES_UPGRADE_BOOK names another book than the target; TES_UPGRADE_LOG gets the command line.
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

int Fail(const char* why) {
    if (const char* log = getenv("TES_UPGRADE_LOG")) {
        FILE* f = fopen(log, "ab");
        if (f) {
            fprintf(f, "refused: %s\n", why);
            fclose(f);
        }
    }
    return 3;
}

}  // namespace

int main() {
    if (const char* log = getenv("TES_UPGRADE_LOG")) {
        FILE* f = fopen(log, "wb");
        if (f) {
            fprintf(f, "%s\n", GetCommandLineA());
            fclose(f);
        }
    }
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 4) return Fail("not four arguments");
    char target[MAX_PATH] = "", language[8] = "", mapping[64] = "";
    WideCharToMultiByte(CP_ACP, 0, argv[1], -1, target, sizeof target, nullptr, nullptr);
    WideCharToMultiByte(CP_ACP, 0, argv[2], -1, language, sizeof language, nullptr, nullptr);
    WideCharToMultiByte(CP_ACP, 0, argv[3], -1, mapping, sizeof mapping, nullptr, nullptr);
    if (strlen(language) != 2 || strcmp(mapping, "TES_CONVERTINFO") != 0) return Fail("language or mapping");
    if (GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES) return Fail("no target book");

    HANDLE shared = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, mapping);
    if (!shared) return Fail("no shared block");
    BYTE* block = (BYTE*)MapViewOfFile(shared, FILE_MAP_ALL_ACCESS, 0, 0, 268);
    if (!block) return Fail("no view");
    DWORD size = 0, window = 0;
    memcpy(&size, block, 4);
    memcpy(&window, block + 4, 4);
    if (size != 268 || !IsWindow((HWND)(ULONG_PTR)window) || strcmp((char*)block + 8, target) != 0)
        return Fail("block");

    const char* mode = getenv("TES_UPGRADE_MODE");
    if (mode && strcmp(mode, "1") == 0) return 1;
    if (mode && strcmp(mode, "wait") == 0) Sleep(3000);
    const char* book = getenv("TES_UPGRADE_BOOK");
    if (mode && strcmp(mode, "unended") == 0)
        memset(block + 8, 'x', 260);
    else
        lstrcpynA((char*)block + 8, book && *book ? book : target, 260);
    UnmapViewOfFile(block);
    CloseHandle(shared);
    return 0;
}
