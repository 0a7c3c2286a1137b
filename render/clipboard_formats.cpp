// Which formats the clipboard offers, asked of the system once for a whole list. Each single
// question about a format makes the window system bring its picture of the clipboard up to
// date first, which can mean a round trip to another process; the clipboard tool and the
// paste button ask about up to eight formats on every clipboard change.
#include "clipboard_formats.h"

namespace {

typedef BOOL(WINAPI* UpdatedFormatsProc)(PUINT, UINT, PUINT);

// The system's call for every format at once, where it has one.
UpdatedFormatsProc UpdatedFormats() {
    static UpdatedFormatsProc proc = (UpdatedFormatsProc)(void*)GetProcAddress(GetModuleHandleA("user32.dll"),
                                                                               "GetUpdatedClipboardFormats");
    return proc;
}

}  // namespace

int ClipboardFormatsHeld(const UINT* formats, BOOL* held, int count) {
    if (UpdatedFormatsProc all = UpdatedFormats()) {
        UINT offered[64];
        UINT total = 0;
        if (all(offered, sizeof offered / sizeof offered[0], &total)) {
            for (int i = 0; i < count; ++i) {
                held[i] = FALSE;
                for (UINT k = 0; formats[i] && k < total; ++k)
                    if (offered[k] == formats[i]) held[i] = TRUE;
            }
            return (int)total;
        }
        // More formats than the list holds: asked one by one below.
    }
    for (int i = 0; i < count; ++i) held[i] = formats[i] && IsClipboardFormatAvailable(formats[i]);
    return CountClipboardFormats();
}
