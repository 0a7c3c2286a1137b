// The formats the clipboard offers, asked for a whole list at once, against the system's answer
// for each format alone: the same for what was put there, for what the system makes of it
// (text in its other forms, a bitmap as a device-independent one) and for what is not there.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "entry/entry.h"

namespace clipboard_formats_tests {

HGLOBAL Block(const void* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
    return h;
}

// Empties the clipboard and puts on it what put says.
void PutOnClipboard(void (*put)(UINT own), UINT own) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    put(own);
    CloseClipboard();
}

void PutNothing(UINT) {}
void PutText(UINT) { SetClipboardData(CF_TEXT, Block("words", 6)); }
void PutOwnAndText(UINT own) {
    SetClipboardData(own, Block("entry", 6));
    SetClipboardData(CF_TEXT, Block("words", 6));
}
void PutBitmap(UINT) { SetClipboardData(CF_BITMAP, CreateBitmap(4, 4, 1, 32, nullptr)); }

TEST(ClipboardFormats, AListAskedAtOnceMatchesEachFormatAskedAlone) {
    const UINT own = RegisterClipboardFormatA("Tessarine test entries");
    const UINT other = RegisterClipboardFormatA("Tessarine test never put");
    ASSERT_NE(own, 0u);
    const UINT formats[] = {own,       other,       CF_TEXT,         CF_OEMTEXT, CF_UNICODETEXT,
                            CF_BITMAP, CF_DIB,      CF_METAFILEPICT, CF_ENHMETAFILE, 0};
    const int count = (int)(sizeof formats / sizeof formats[0]);
    const struct {
        const char* what;
        void (*put)(UINT);
        int heldAtLeast;  // formats of the list the clipboard must offer
    } cases[] = {
        {"nothing", PutNothing, 0},
        {"text", PutText, 1},
        {"own entries and text", PutOwnAndText, 2},
        {"a bitmap", PutBitmap, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutOnClipboard(c.put, own);
        BOOL held[count];
        memset(held, 0xAB, sizeof held);
        int total = ClipboardFormatsHeld(formats, held, count);
        EXPECT_EQ(total, CountClipboardFormats());
        int heldCount = 0;
        for (int i = 0; i < count; ++i) {
            BOOL alone = formats[i] && IsClipboardFormatAvailable(formats[i]);
            EXPECT_EQ(held[i] != FALSE, alone != FALSE) << "format " << formats[i];
            EXPECT_TRUE(held[i] == TRUE || held[i] == FALSE) << "format " << formats[i] << " left unset";
            heldCount += held[i] ? 1 : 0;
        }
        EXPECT_GE(heldCount, c.heldAtLeast);
        EXPECT_FALSE(held[1]) << "a format never put";
        EXPECT_FALSE(held[count - 1]) << "format 0";
    }
    PutOnClipboard(PutNothing, own);
}

}  // namespace clipboard_formats_tests
