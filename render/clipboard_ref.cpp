// Reads which section and kind of entry the program's own clipboard format holds. The
// block is written by any program that registers the format's name, so its size is checked.
#include "clipboard_formats.h"

#include "clipboard_guard.h"
#include "app_state.h"
#include "tsutil.h"

BOOL ClipboardReadPrivateRef(HWND window, DWORD* sectionType, int* kind) {
    UINT format = RegisterClipboardFormatA(APP_OWN_CLIPBOARD_FORMAT);
    ClipboardGuard clipboard(window);
    if (!clipboard.Open()) {
        UtilRaiseError(17);
        return FALSE;
    }
    HANDLE block = format ? GetClipboardData(format) : nullptr;
    // The header is three 32-bit words: a count, the section type and the kind.
    if (!block || GlobalSize(block) < 3 * sizeof(DWORD)) {
        UtilRaiseError(1, "The clipboard holds no entries of this program.");
        return FALSE;
    }
    const auto* words = (const DWORD*)GlobalLock(block);
    if (!words) {
        UtilRaiseError(1, "The clipboard holds no entries of this program.");
        return FALSE;
    }
    *sectionType = words[1];
    *kind = (int)words[2];
    GlobalUnlock(block);
    return TRUE;
}
