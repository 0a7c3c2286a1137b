// Another program reading the clipboard: every format on it, in the order offered, one line
// each into the file named by the argument: the format's name (registered formats) or "#"
// and its number, a tab, the data's size, a tab and the data in hexadecimal. Exit code 0 when
// the clipboard was read, 2 when it could not be opened.
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // The program that copied may still hold the clipboard open for a moment.
    bool open = false;
    for (int i = 0; i < 200 && !open; ++i) {
        open = OpenClipboard(nullptr) != FALSE;
        if (!open) Sleep(25);
    }
    if (!open) return 2;
    FILE* out = fopen(argv[1], "wb");
    if (!out) {
        CloseClipboard();
        return 3;
    }
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        char name[256] = "";
        if (!GetClipboardFormatNameA(format, name, sizeof name)) snprintf(name, sizeof name, "#%u", format);
        // Pictures and palettes are drawing objects, not memory blocks.
        const bool drawing = format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE;
        HANDLE data = drawing ? nullptr : GetClipboardData(format);
        SIZE_T size = data ? GlobalSize(data) : 0;
        const unsigned char* bytes = data && size ? (const unsigned char*)GlobalLock(data) : nullptr;
        fprintf(out, "%s\t%lu\t", name, (unsigned long)(bytes ? size : 0));
        for (SIZE_T i = 0; bytes && i < size; ++i) fprintf(out, "%02x", bytes[i]);
        fprintf(out, "\n");
        if (bytes) GlobalUnlock(data);
    }
    fclose(out);
    CloseClipboard();
    return 0;
}
