// Stands in for the system's web browser in the rich-text tests: appends the address it
// was started with and its show state to the record file named first on its command line.
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    GetStartupInfoA(&start);
    const int show = (start.dwFlags & STARTF_USESHOWWINDOW) ? start.wShowWindow : -1;
    char partial[MAX_PATH];
    snprintf(partial, sizeof partial, "%s.part", argv[1]);
    FILE* out = fopen(partial, "w");
    if (!out) return 1;
    fprintf(out, "%s\n%d\n", argv[2], show);
    fclose(out);
    MoveFileExA(partial, argv[1], MOVEFILE_REPLACE_EXISTING);
    return 0;
}
