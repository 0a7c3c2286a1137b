// Secrets kept in settings (a mail password) are stored protected by the system for the
// current user, as hex text, never in the clear and never under a key built into the program.
#include "tsutil.h"
#include "util_late.h"

#include <wincrypt.h>
#include <string.h>

namespace {

// Converts a text to a printable sealed form and back. UtilObscureText seals the bytes with
// CryptProtectData and writes this prefix followed by two hex digits per byte; UtilRevealText
// checks the prefix, decodes the digits and unseals them. Once the output buffer is accepted, a
// failure in either direction leaves an empty string there and returns FALSE.
const char kPrefix[] = "P1:";

// Frees a blob the system allocated, on every exit.
struct LocalBlob {
    DATA_BLOB blob{};
    ~LocalBlob() {
        if (blob.pbData) {
            // After UtilRevealText the blob holds the clear text, so it is wiped before the memory
            // goes back to the heap.
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
};

// Returns -1 for anything but a hex digit; capitals are accepted though UtilObscureText writes
// small letters.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" {

BOOL UtilObscureText(const char* clear, BYTE* out) {
    if (!clear || !out) return FALSE;
    out[0] = 0;
    // The closing zero is not sealed, which is why UtilRevealText adds its own.
    DATA_BLOB in{(DWORD)strlen(clear), (BYTE*)clear};
    LocalBlob sealed;
    UTIL_LATE(CryptProtectData, "crypt32.dll");
    if (!Late_CryptProtectData ||
        !Late_CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed.blob))
        return FALSE;
    // Three prefix characters, two digits per byte and the zero: a 200-byte blob needs 404. The
    // caller's buffer must hold UTIL_OBSCURED_SIZE bytes.
    size_t need = sizeof kPrefix - 1 + 2 * (size_t)sealed.blob.cbData + 1;
    if (need > UTIL_OBSCURED_SIZE) return FALSE;
    char* p = (char*)out;
    memcpy(p, kPrefix, sizeof kPrefix - 1);
    p += sizeof kPrefix - 1;
    static const char digits[] = "0123456789abcdef";
    for (DWORD i = 0; i < sealed.blob.cbData; ++i) {
        *p++ = digits[sealed.blob.pbData[i] >> 4];
        *p++ = digits[sealed.blob.pbData[i] & 15];
    }
    *p = 0;
    return TRUE;
}

BOOL UtilRevealText(const BYTE* obscured, char* out, int size) {
    if (!out || size <= 0) return FALSE;
    out[0] = 0;
    if (!obscured) return FALSE;
    const char* text = (const char*)obscured;
    // The scan is bounded, so a text with no zero within UTIL_OBSCURED_SIZE bytes is refused.
    size_t len = strnlen(text, UTIL_OBSCURED_SIZE);
    if (len >= UTIL_OBSCURED_SIZE || strncmp(text, kPrefix, sizeof kPrefix - 1) != 0) return FALSE;
    text += sizeof kPrefix - 1;
    len -= sizeof kPrefix - 1;
    if (len % 2 || len == 0) return FALSE;
    BYTE bytes[UTIL_OBSCURED_SIZE / 2];
    for (size_t i = 0; i < len / 2; ++i) {
        int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return FALSE;
        // The first digit is the high half: "4f" gives 4 * 16 + 15 = 79.
        bytes[i] = (BYTE)(hi << 4 | lo);
    }
    DATA_BLOB in{(DWORD)(len / 2), bytes};
    LocalBlob clear;
    UTIL_LATE(CryptUnprotectData, "crypt32.dll");
    if (!Late_CryptUnprotectData ||
        !Late_CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &clear.blob))
        return FALSE;
    // One byte is kept for the zero, so size 16 takes at most 15 characters; a longer text is
    // refused, not cut.
    if (clear.blob.cbData > (DWORD)size - 1) return FALSE;
    memcpy(out, clear.blob.pbData, clear.blob.cbData);
    out[clear.blob.cbData] = 0;
    return TRUE;
}

}  // extern "C"
