// A stand-in browser and tour player for the tests: appends its command line as it came,
// then each argument as the C runtime splits it, to the file TES_RECORDER_OUT names.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    const char* out = getenv("TES_RECORDER_OUT");
    if (!out) return 2;
    // Two addresses opened at once start two of these: the other may hold the file a moment.
    FILE* f = nullptr;
    for (int tries = 0; !f && tries < 250; ++tries) {
        f = fopen(out, "ab");
        if (!f) Sleep(20);
    }
    if (!f) return 3;
    fprintf(f, "%s\n", GetCommandLineA());
    for (int i = 1; i < argc; ++i) fprintf(f, "[%s]\n", argv[i]);
    fclose(f);
    return 0;
}
