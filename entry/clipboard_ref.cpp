// Reads which section and kind of entry the program's own clipboard format holds. The
// block is written by any program that registers the format's name, so its size is checked.
#include "entry.h"

#include "tsutil.h"

namespace {

const char kOwnFormat[] = "Kelva Tessarine 6.0";

class ClipboardOpen {
public:
    explicit ClipboardOpen(HWND window) : m_open(OpenClipboard(window) != 0) {}
    ~ClipboardOpen() {
        if (m_open) CloseClipboard();
    }
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;
    bool Ok() const { return m_open; }

private:
    bool m_open;
};

} // namespace

BOOL ClipboardReadPrivateRef(HWND window, DWORD* sectionType, int* kind) {
    UINT format = RegisterClipboardFormatA(kOwnFormat);
    ClipboardOpen clipboard(window);
    if (!clipboard.Ok()) {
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
