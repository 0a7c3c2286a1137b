// The line helpers every dialog that dials shares: starting telephony, the line list, a
// line's addresses and editing a line's configuration. Answers of the telephony service are
// read only within the part it says it filled.
#include "phone.h"

#include <tapi.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "render/settings.h"
#include "combo_fit.h"
#include "telephony_res.h"
#include "tsutil.h"
#include "util_tapi.h"

namespace {

// The result is empty when the resource lacks the string, and callers take that as the sign of a
// missing text; anything past 511 characters is cut.
std::string Text(UINT id) {
    char text[512];
    int n = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, (size_t)n) : std::string();
}

// A zero-filled block whose first word is its size; error 3 when memory is refused.
struct Block {
    // The zero fill matters: a service that writes nothing leaves the needed and used sizes at 0,
    // so later checks see an empty answer and not stray memory.
    explicit Block(DWORD size) : bytes((BYTE*)calloc(1, size)) {
        // The line after this writes through bytes, so the raised error must leave the
        // constructor.
        if (!bytes) UtilRaiseError(3, (int)size);
        ((DWORD*)bytes)[0] = size;
    }
    ~Block() { free(bytes); }
    // Not copyable, because the destructor frees bytes and a copy would free them a second time.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    // Telephony blocks begin with three DWORDs: total size, needed size and used size. The caller
    // sets the first, the service the other two.
    DWORD Needed() const { return ((const DWORD*)bytes)[1]; }
    DWORD Total() const { return ((const DWORD*)bytes)[0]; }
    BYTE* bytes;
};

// The VARSTRING's bytes, when they lie within what the service filled.
bool VarBytes(const BYTE* block, std::string* out) {
    auto* v = (const VARSTRING*)block;
    if (v->dwUsedSize < sizeof(VARSTRING) || v->dwStringOffset + v->dwStringSize > v->dwUsedSize) return false;
    // Copied by length and not as a C string, so zero bytes inside a configuration survive.
    out->assign((const char*)block + v->dwStringOffset, v->dwStringSize);
    return true;
}

int AddString(HWND combo, const char* text) {
    return (int)SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
}

}  // namespace

// Starting telephony can take a while, so the window's caption shows the starting text meanwhile
// and gets its old text back afterwards. If the text can't be loaded, the caption stays as it is.
void PhoneStartTelephony(HWND window) {
    char caption[261] = "";
    GetWindowTextA(window, caption, sizeof caption);
    std::string starting = Text(IDS_PHONE_STARTING);
    if (!starting.empty()) SetWindowTextA(window, starting.c_str());
    UtilTapiInit(window);
    SetWindowTextA(window, caption);
}

// Asks again with a larger block until the whole answer fits, at most eight times. The caller owns
// the result and releases it with free(); null means that the service failed or the answer never
// fitted.
void* PhoneGetLineCaps(HWND dialog, DWORD device, DWORD version) {
    DWORD size = 1276;
    for (int round = 0; round < 8; ++round) {
        auto* caps = (LINEDEVCAPS*)calloc(1, size);
        if (!caps) {
            UtilRaiseError(3, (int)size);
            return nullptr;
        }
        // The service learns from this field how much it may write, so it must be set before each
        // call.
        caps->dwTotalSize = size;
        LONG r = UtilTapiGetDevCaps(dialog, device, version, 0, caps);
        if (r != 0 && (DWORD)r != UTIL_TAPI_TOO_SMALL) {
            free(caps);
            return nullptr;
        }
        // Success alone is not enough: the service may return 0 with a partly filled block and
        // report a larger needed size.
        if (r == 0 && caps->dwNeededSize <= caps->dwTotalSize) return caps;
        // With 1276 bytes and 2000 needed the next round uses 2000; when the service says too
        // small but names no larger size, it doubles to 2552, so each round grows.
        DWORD need = caps->dwNeededSize > size ? caps->dwNeededSize : size * 2;
        free(caps);
        size = need;
    }
    return nullptr;
}

// Gives a display text for the line even when the service has no usable name. FALSE means only
// that the substitute text could not be loaded.
BOOL PhoneLineName(const void* block, char* out, int size) {
    auto* caps = (const LINEDEVCAPS*)block;
    std::string text;
    const DWORD used = caps->dwUsedSize;
    // The offset is compared with used before it is subtracted, so the subtraction can't wrap.
    // With 1300 bytes used and offset 1280, a size of 20 fits and 21 is refused. Offsets below 12
    // would point into the three leading sizes.
    const bool within = caps->dwLineNameSize && caps->dwLineNameOffset &&
                        caps->dwLineNameOffset >= 12 && caps->dwLineNameOffset <= used &&
                        caps->dwLineNameSize <= used - caps->dwLineNameOffset;
    // Names in another string format, such as Unicode, can't be shown as they are and take the
    // substitute text too.
    if (within && caps->dwStringFormat == STRINGFORMAT_ASCII) {
        const char* name = (const char*)block + caps->dwLineNameOffset;
        if (name[0] == 0) text = Text(IDS_PHONE_LINE_EMPTY_NAME);
        else text.assign(name, strnlen(name, caps->dwLineNameSize));
        if (text.empty()) return FALSE;
    } else {
        text = Text(IDS_PHONE_LINE_NO_TEXT_NAME);
        if (text.empty()) return FALSE;
    }
    lstrcpynA(out, text.c_str(), size);
    return TRUE;
}

// Adds one item per device in device order, with a substitute text for a line that can't be used.
// Skipping one would shift the rest, and PhoneFillAddresses takes the list position as the device
// number.
BOOL PhoneFillLines(HWND dialog, BOOL dialForm, BOOL* linesPresent) {
    // The dial form is left as it is until telephony is ready; linesPresent is not written then.
    if (dialForm && !UtilTapiIsReady()) return TRUE;
    HWND combo = GetDlgItem(dialog, PHONE_IDC_LINES);
    if (SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0) SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const DWORD count = UtilTapiGetDeviceCount();
    for (DWORD device = 0; device < count; ++device) {
        char name[256] = "";
        DWORD version = UtilTapiNegotiateVersion(dialog, device);
        void* caps = version ? PhoneGetLineCaps(dialog, device, version) : nullptr;
        BOOL named = FALSE;
        if (caps) {
            named = PhoneLineName(caps, name, sizeof name);
            free(caps);
        } else {
            std::string unusable = Text(IDS_PHONE_LINE_UNUSABLE);
            lstrcpynA(name, unusable.c_str(), sizeof name);
            named = !unusable.empty();
        }
        if (!named) return FALSE;
        AddString(combo, name);
        UtilContinueWait(1);
    }
    AppFitComboDropDown(dialog, nullptr, PHONE_IDC_LINES);
    char stored[257] = "";
    AppReadSettingString(PHONE_KEY, "Default Device", "", stored, sizeof stored - 1, 2);
    // CB_SELECTSTRING takes the first item that begins with the stored name, ignoring case. With
    // no stored name or no match, the first line is selected.
    if (!stored[0] || SendMessageA(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)stored) == CB_ERR)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    const bool any = SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0;
    // The dial form switches its line controls both ways, while the other form only ever disables
    // its configure button, which PhoneFillAddresses then reads as "no lines".
    if (dialForm) {
        for (int id : {PHONE_IDC_DIAL_LINE_LABEL, PHONE_IDC_LINES, PHONE_IDC_DIAL_CONFIGURE})
            EnableWindow(GetDlgItem(dialog, id), any);
        if (linesPresent) *linesPresent = any;
    } else if (!any) {
        EnableWindow(GetDlgItem(dialog, PHONE_IDC_CONFIGURE_LINE), FALSE);
    }
    return TRUE;
}

// Lists the addresses of the selected line. Having no line to ask about counts as success; FALSE
// means that the capabilities or the label text could not be had.
BOOL PhoneFillAddresses(HWND dialog, BOOL afterLineChange) {
    if (!IsWindowEnabled(GetDlgItem(dialog, PHONE_IDC_CONFIGURE_LINE))) return TRUE;
    HWND combo = GetDlgItem(dialog, PHONE_IDC_ADDRESSES);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    LRESULT line = SendDlgItemMessageA(dialog, PHONE_IDC_LINES, CB_GETCURSEL, 0, 0);
    if (line == CB_ERR) return TRUE;
    DWORD version = UtilTapiNegotiateVersion(dialog, (DWORD)line);
    auto* caps = (LINEDEVCAPS*)PhoneGetLineCaps(dialog, (DWORD)line, version);
    if (!caps) return FALSE;
    std::string label = Text(IDS_PHONE_ADDRESS_ITEM);
    if (label.empty()) {
        free(caps);
        return FALSE;
    }
    // The count is part of the fixed structure; a provider that filled less names none.
    DWORD addresses = caps->dwUsedSize >= offsetof(LINEDEVCAPS, dwNumAddresses) + sizeof(DWORD) ? caps->dwNumAddresses : 0;
    free(caps);
    for (DWORD i = 0; i < addresses; ++i) {
        char item[256];
        // Numbered from 0, so the text and the position both match the address number that
        // dialling uses: three addresses give 0, 1 and 2 after the label.
        UtilFormatText(item, sizeof item, "%s %d", label.c_str(), (int)i);
        AddString(combo, item);
        UtilContinueWait(1);
    }
    // The stored address may belong to another line, so after a change of line the first address
    // is chosen instead.
    int chosen = afterLineChange ? 0 : AppReadSettingInt(PHONE_KEY, "Default Address", 0, 2);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)chosen, 0);
    return TRUE;
}

// Reads, edits and stores the configuration in that order. Each failure or refusal returns before
// the last step, so the line keeps what it had.
void PhoneConfigureLine(HWND dialog, DWORD device) {
    // 1. The current configuration, in a block grown until it fits.
    std::string config;
    for (DWORD size = 24;;) {
        Block current(size);
        LONG r = UtilTapiGetDevConfig(dialog, device, current.bytes, PHONE_DEVICE_CLASS);
        if (r != 0 && (DWORD)r != UTIL_TAPI_TOO_SMALL) return;
        // Checked before the too-small code, because the needed size gives the exact size for the
        // next block; doubling is left for a service that names none, as from 24 to 48.
        if (current.Needed() > current.Total()) {
            size = current.Needed();
            continue;
        }
        if ((DWORD)r == UTIL_TAPI_TOO_SMALL) {
            size *= 2;
            continue;
        }
        if (!VarBytes(current.bytes, &config)) return;
        break;
    }
    // 2. The user edits it; an answer that does not fit is asked about.
    DWORD outSize = 5 * (DWORD)config.size() + 5000;
    std::string edited;
    for (;;) {
        Block out(outSize);
        // Each round hands in the configuration as it was read, so edits from an answer that did
        // not fit are not carried into the retry.
        LONG r = UtilTapiConfigDialogEdit(device, dialog, PHONE_DEVICE_CLASS, config.data(), (DWORD)config.size(),
                                          out.bytes);
        if (r != 0 && (DWORD)r != UTIL_TAPI_TOO_SMALL) return;
        if (out.Needed() > out.Total()) {
            int answer = UtilMessageBox(dialog, UtilGetResourceModule(), nullptr, IDS_PHONE_CONFIG_TOO_BIG,
                                        MB_RETRYCANCEL | MB_ICONEXCLAMATION);
            // Cancel keeps the line's configuration as it was: what did not fit is not stored.
            if (answer != IDRETRY) return;
            // Twice the reported need leaves room for a longer answer next time: 7000 needed gives
            // 14000.
            outSize = 2 * out.Needed();
            continue;
        }
        if ((DWORD)r == UTIL_TAPI_TOO_SMALL) continue;
        if (!VarBytes(out.bytes, &edited)) return;
        break;
    }
    // 3. Stored for the line.
    UtilTapiSetDevConfig(dialog, device, edited.data(), (DWORD)edited.size(), PHONE_DEVICE_CLASS);
}
