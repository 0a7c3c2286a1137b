// The birthday and anniversary of an address entry: its two date controls, and the entry
// each date keeps in the book's Anniversary section, linked to the address.
#include <string.h>

#include <string>

#include "address_dialog_private.h"
#include "app_data.h"
#include "framework/section_instance.h"
#include "exchange.h"
#include "entry_handlers.h"
#include "pump.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

// Fields of an Anniversary entry.
enum { ANNIV_F_START = 7, ANNIV_F_END = 8, ANNIV_F_TEXT = 9, ANNIV_F_KEY = 18, ANNIV_F_YEARLY = 19, ANNIV_F_SIGN = 20 };
const DWORD kAnniversaryType = 1536;
const DWORD kBirthdayKind = 0x80001;

void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

// Holds a store handle until the scope ends.
struct RecordRef {
    BackRecord handle = 0;
    ~RecordRef() {
        if (handle > 0) BackRecClose(handle, 0);
    }
};

struct LinkRef {
    BackLink handle = 0;
    ~LinkRef() {
        if (handle > 0) BackLinkClose(handle);
    }
};

// A table update ended with the result; a failure rolls it back.
struct TableUpdate {
    BackTable table;
    bool commit = false;
    explicit TableUpdate(BackTable t) : table(t) { Need(BackTableBeginWrite(t), "BackTableBeginWrite"); }
    ~TableUpdate() { BackTableEndWrite(table, commit ? 1 : 0); }
};

// A lock this code took, given up again whatever happens.
struct LockGuard {
    BackRecord record;
    explicit LockGuard(BackRecord r) : record(r) {}
    ~LockGuard() {
        if (BackRecIsLocked(record)) BackRecUnlock(record);
    }
};

TesDateTime ReadDate(BackRecord record, int field) {
    int isDefault = 0;
    const void* value = BackFieldGet(record, field, &isDefault);
    Need(value != nullptr, "BackFieldGet");
    TesDateTime date;
    if (isDefault) UtilClearDateTime(&date);
    else memcpy(&date, value, sizeof date);
    return date;
}

std::string ReadText(BackRecord record, int field) {
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    Need(text != nullptr, "BackFieldGet");
    return text;
}

std::string LoadText(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) {
        UtilRaiseError(41, (int)id);
        return std::string();
    }
    return text;
}

// "Birthday: first last", or with one name, or the kind word alone.
std::string EntryText(BackRecord address, DWORD kind) {
    std::string word = LoadText(kind == kBirthdayKind ? IDS_ADDR_BIRTHDAY_WORD : IDS_ADDR_ANNIVERSARY_WORD);
    std::string first = ReadText(address, ADDR_F_FIRST_NAME), last = ReadText(address, ADDR_F_LAST_NAME);
    char text[1024] = "";
    if (!first.empty() && !last.empty())
        UtilFormat(text, sizeof text, LoadText(IDS_ADDR_ANNIV_TWO_NAMES).c_str(), word.c_str(), first.c_str(),
                   last.c_str());
    else if (!first.empty() || !last.empty())
        UtilFormat(text, sizeof text, LoadText(IDS_ADDR_ANNIV_ONE_NAME).c_str(), word.c_str(),
                   first.empty() ? last.c_str() : first.c_str());
    else
        UtilFormat(text, sizeof text, LoadText(IDS_ADDR_ANNIV_KIND_ONLY).c_str(), word.c_str());
    return text;
}

// Fields 19, 7, 8, 18, 20 and 9 of an Anniversary entry for the date.
void WriteAnniversary(BackRecord entry, BackRecord address, const TesDateTime& date, DWORD kind) {
    DWORD yearly = 1;
    Need(BackFieldSet(entry, ANNIV_F_YEARLY, &yearly, 1), "BackFieldSet");
    TesDateTime start = date, end = date;
    start.hour = start.minute = start.second = 0;
    end.hour = 23;
    end.minute = 59;
    end.second = 59;
    Need(BackFieldSet(entry, ANNIV_F_START, &start, 1), "BackFieldSet");
    Need(BackFieldSet(entry, ANNIV_F_END, &end, 1), "BackFieldSet");
    DWORD key = AddrAnniversaryDateKey(date);
    Need(BackFieldSet(entry, ANNIV_F_KEY, &key, 1), "BackFieldSet");
    int sign = UtilGetZodiacSign(&date);
    Need(sign >= 0 && sign < 12, "UtilGetZodiacSign");
    short sign16 = (short)sign;
    Need(BackFieldSet(entry, ANNIV_F_SIGN, &sign16, 1), "BackFieldSet");
    std::string text = EntryText(address, kind);
    Need(BackFieldSet(entry, ANNIV_F_TEXT, text.c_str(), -1), "BackFieldSet");
}

// An existing linked entry takes a changed date; a cleared or equal date changes nothing.
void UpdateLinked(BackLink link, BackRecord address, const TesDateTime& date, DWORD kind) {
    RecordRef dest;
    dest.handle = BackLinkOpenDestRecEx(link, 1);
    Need(dest.handle != -1, "BackLinkOpenDestRecEx");
    if (!dest.handle) return;  // the linked entry is gone
    TableUpdate update(BackRecGetTable(dest.handle));
    TesDateTime stored = ReadDate(dest.handle, ANNIV_F_START);
    if (AddrIsNoDate(date) || UtilCompareDates(&date, &stored) == 0) {
        update.commit = true;
        return;
    }
    Need(BackRecLock(dest.handle) == 1, "BackRecLock");
    LockGuard lock(dest.handle);
    WriteAnniversary(dest.handle, address, date, kind);
    Need(BackRecWrite(dest.handle, 1), "BackRecWrite");
    update.commit = true;
}

// No linked entry yet: one is made in the Anniversary section, linked, and stored there.
void CreateLinked(HWND window, BackRecord address, const TesDateTime& date, DWORD kind) {
    if (AddrIsNoDate(date)) return;
    SectionInstance* anniversaries = SectFindByType(window, kAnniversaryType, 0);
    if (!anniversaries || anniversaries->sectionTable <= 0) return;
    TableUpdate update(anniversaries->sectionTable);
    RecordRef entry;
    entry.handle = BackRecCreate(anniversaries->sectionTable);
    Need(entry.handle > 0, "BackRecCreate");
    Need(BackRecLock(entry.handle) == 1, "BackRecLock");
    LockGuard lock(entry.handle);
    WriteAnniversary(entry.handle, address, date, kind);
    EntryCommitRequest request = {};
    request.entry = entry.handle;
    request.current = 0;  // not selected
    int answer = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    // Only an entry the Anniversary section really stored is linked; otherwise the update
    // is rolled back. The store links stored records only, so the link follows the store.
    Need(answer != PUMP_FAIL && BackRecIsStored(entry.handle), "Anniversary 5474");
    Need(BackLinkCreate(address, entry.handle, kind, kind), "BackLinkCreate");
    update.commit = true;
}

}  // namespace

BOOL AddrSyncAnniversaryEntry(HWND window, BackRecord address, DWORD kind) {
    Need(AppGetData(window) != nullptr, "AppGetData");
    TesDateTime date = ReadDate(address, kind == kBirthdayKind ? ADDR_F_BIRTHDAY : ADDR_F_ANNIVERSARY);
    LinkRef link;
    link.handle = BackLinkOpenFirst(address, kind & ~1u);
    Need(link.handle != -1, "BackLinkOpenFirst");
    if (link.handle) UpdateLinked(link.handle, address, date, kind);
    else CreateLinked(window, address, date, kind);
    return TRUE;
}

BOOL AddrSetDateControl(HWND page, int control, BackRecord record, int field) {
    TesDateTime date = ReadDate(record, field);
    HWND host = GetDlgItem(page, control);
    Need(host != nullptr, "AddrSetDateControl");
    LRESULT child = SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
    Need(child != -1 && child != 0, "AddrSetDateControl");
    SendMessageA((HWND)child, UTIL_DATE_SET, 0, (LPARAM)&date);
    if (AddrIsNoDate(date)) SendMessageA(host, UTIL_FIELD_SET_TEXT, 0, (LPARAM)"");
    else SendMessageA(GetParent((HWND)child), UTIL_FIELD_REFRESH, 0, 0);
    return TRUE;
}

BOOL AddrStoreDateControl(HWND window, HWND page, int control, BackRecord record, int field, DWORD kind) {
    HWND host = GetDlgItem(page, control);
    Need(host != nullptr, "AddrStoreDateControl");
    TesDateTime date;
    if (SendMessageA(host, UTIL_FIELD_TEXT_LENGTH, 0, 0) > 2) {
        LRESULT child = SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
        Need(child != -1 && child != 0 && SendMessageA((HWND)child, UTIL_DATE_GET, 0, (LPARAM)&date) == 0,
             "AddrStoreDateControl");
    } else {
        UtilClearDateTime(&date);
    }
    Need(BackFieldSet(record, field, &date, 1), "BackFieldSet");
    // A new address is linked once it is stored (the dialog's write does it then).
    return BackRecIsStored(record) ? AddrSyncAnniversaryEntry(window, record, kind) : TRUE;
}
