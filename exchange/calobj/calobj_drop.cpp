// Calendar and card text pasted from the clipboard or dropped on a divider; a dropped web
// address is read from the server first. Each new entry is copied into the paste's section
// (PUMP_MSG_INSERT_ENTRY, 5465) and then linked to its web addresses.
#include "calobj_import.h"

#include <wininet.h>
#include <string.h>

#include "app_data.h"
#include "render/current_section.h"
#include "framework/section_instance.h"
#include "framework/drop_request.h"
#include "tsutil.h"
#include "util_late.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

// Takes calendar or card text from the clipboard or a drop and passes it to ImpImportCalendarText,
// which returns a list of objects, each holding a list of records. ImpPasteCalendarText leaves
// that list to the requester, or frees it when there is no request. ImpDropUrlText may first
// replace an address by the text behind it through ImpDownloadUrl; InsertRecords then raises one
// event for each record and links and frees what comes back. Small scope types release the
// clipboard, locks and internet handles, and both handlers turn a CTesException into PUMP_FAIL.
const UINT kDownloadFailedText = 11422;

// Indexed by the IMP_CF_ constants, so the order must follow them. The strings are the names under
// which programs share these formats; a changed character would register a different format.
const char* const kFormatNames[IMP_CF_COUNT] = {
    "+//ISBN 1-887687-00-9::versit::PDI//vCard",
    "-//IETF//NONSGML vCard version 3.0//EN",
    "+//ISBN 1-887687-00-9::versit::PDI//vCalendar",
    "-//IETF/CALSCH//NONSGML iCalendar v1.0//EN",
    "-//IETF//NONSGML iCalendar version 2.0//EN",
};

// The clipboard open for the window, closed on every way out.
struct OpenClipboardScope {
    // Remembers whether opening worked, so that a clipboard this window did not open is not
    // closed. After a failed open GetClipboardData gives nothing, and the import sees no data.
    bool open;
    explicit OpenClipboardScope(HWND window) : open(OpenClipboard(window) != FALSE) {}
    ~OpenClipboardScope() {
        if (open) CloseClipboard();
    }
};

// A global block locked for reading, unlocked on every way out.
struct LockedText {
    // The text is null when there is no block or it cannot be locked, and then nothing is
    // unlocked. The block itself is not freed here, since it belongs to the clipboard or the drop.
    HGLOBAL block;
    const char* text;
    explicit LockedText(HGLOBAL b) : block(b), text(b ? (const char*)GlobalLock(b) : nullptr) {}
    ~LockedText() {
        if (text) GlobalUnlock(block);
    }
};

// The block's text with a NUL even when the block lacks one.
std::string BlockText(HGLOBAL block, const char* text) {
    // GlobalSize bounds the search for the NUL, so a block without one is not read past its end.
    SIZE_T size = GlobalSize(block);
    return std::string(text, strnlen(text, size));
}

// Needs the clipboard open. *had tells the two failures apart: 0 with *had false means there was
// no data to read, 0 with *had true means the text was read but gave no records.
int ImportClipboardFormat(HWND window, UINT format, ImportObjectNode** list, bool* had, ImpImportReport* report) {
    *had = false;
    HANDLE data = GetClipboardData(format);
    if (!data) return 0;
    LockedText locked((HGLOBAL)data);
    if (!locked.text) return 0;
    *had = true;
    std::string text = BlockText((HGLOBAL)data, locked.text);
    return ImpImportCalendarText(window, text.c_str(), AppGetData(window), list, report);
}

struct InternetHandle {
    HINTERNET handle;
    explicit InternetHandle(HINTERNET h) : handle(h) {}
    ~InternetHandle() {
        UTIL_LATE(InternetCloseHandle, "wininet.dll");
        if (handle && Late_InternetCloseHandle) Late_InternetCloseHandle(handle);
    }
};

// Inserts each collected record through the current section, links it to its web addresses,
// and frees the nodes. A record that no section stored stops the walk: the rest are closed.
bool InsertRecords(HWND window, ImportObjectNode** list) {
    bool ok = true;
    while (ImportObjectNode* object = *list) {
        // The payload of an object node is the head of its record list. Taking its address lets
        // ImpListRemove move that head while the loop runs.
        auto** records = (ImportObjectNode**)&object->payload;
        while (ImportObjectNode* node = *records) {
            if (ok) {
                BackRecord record = (BackRecord)node->payload;
                int answer = PumpRaiseEventEvent(window, PUMP_MSG_INSERT_ENTRY, 0, (LPARAM)node, nullptr, nullptr);
                // Read again after the event, because a handler may have put a stored copy in
                // place of the record it was given.
                BackRecord stored = (BackRecord)node->payload;
                // An answer other than failure is not enough: the entry must really be stored, or
                // the walk counts as failed. Entries stored before that point are not taken out
                // again.
                if (answer == PUMP_FAIL || stored <= 0 || !BackRecIsStored(stored)) {
                    ok = false;
                } else if (node->urls && !ImpLinkUrls(window, stored, node->urls)) {
                    ok = false;
                }
                // The node holds the stored entry now; a handler that stored a copy has closed
                // the record it replaced. The node frees none.
                if (stored > 0) BackRecClose(stored, 0);
                else if (record > 0) BackRecClose(record, 0);
                // Cleared because the record is closed already; ImpFreeRecordNode would close it a
                // second time. After a failure the remaining nodes keep their payload and are
                // closed there.
                node->payload = 0;
            }
            ImpListRemove(records, node);
            ImpFreeRecordNode(node);
        }
        ImpListRemove(list, object);
        LocalFree(object);
    }
    return ok;
}

}  // namespace

// Gives 0 for an index out of range or when registering fails. Windows returns the same number
// each time a name is registered, so nothing needs to be cached.
UINT ImpFormatId(int which) {
    if (which < 0 || which >= IMP_CF_COUNT) return 0;
    return RegisterClipboardFormatA(kFormatNames[which]);
}

// The match is case-sensitive and covers the plain http scheme alone; null gives FALSE.
BOOL ImpIsHttpUrl(const char* text) { return text && strncmp(text, "http://", 7) == 0; }

// On 1 the caller owns *text and releases it with LocalFree; on 0 *text is null. Reading goes
// through a fixed chunk into a growing string, and the result is copied out at the end.
int ImpDownloadUrl(const char* url, char** text, HWND owner) {
    *text = nullptr;
    char* chunk = (char*)LocalAlloc(LPTR, IMP_DOWNLOAD_CHUNK);
    if (!chunk) {
        UtilRaiseError(3, IMP_DOWNLOAD_CHUNK);
        return 0;
    }
    struct FreeChunk {
        char* p;
        ~FreeChunk() { LocalFree(p); }
    } freeChunk{chunk};
    UTIL_LATE(InternetOpenA, "wininet.dll");
    UTIL_LATE(InternetOpenUrlA, "wininet.dll");
    UTIL_LATE(InternetReadFile, "wininet.dll");
    if (!Late_InternetOpenA || !Late_InternetOpenUrlA || !Late_InternetReadFile) {
        UtilRaiseError(38, "wininet.dll", 0);
        return 0;
    }
    // Declared before the request so that it is destroyed after it: the request handle is closed
    // while its session is still open.
    InternetHandle session(Late_InternetOpenA("Tessarine", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.handle) return 0;
    InternetHandle request(Late_InternetOpenUrlA(session.handle, url, nullptr, 0,
                                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!request.handle) {
        UtilMessageBox(owner, nullptr, nullptr, kDownloadFailedText, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The whole resource, chunk by chunk; more than the limit counts as a failed download.
    std::string whole;
    for (;;) {
        DWORD read = 0;
        if (!Late_InternetReadFile(request.handle, chunk, IMP_DOWNLOAD_CHUNK, &read)) return 0;
        // A successful read of zero bytes is how InternetReadFile reports the end of the data.
        if (read == 0) break;
        // Tested before appending, so the text never grows past the limit; a resource of exactly
        // that size is still accepted.
        if (whole.size() + read > IMP_DOWNLOAD_LIMIT) return 0;
        whole.append(chunk, read);
    }
    // LPTR fills the block with zeros, so the extra byte is already the closing NUL.
    char* out = (char*)LocalAlloc(LPTR, whole.size() + 1);
    if (!out) {
        UtilRaiseError(3, (int)(whole.size() + 1));
        return 0;
    }
    memcpy(out, whole.data(), whole.size());
    *text = out;
    return 1;
}

int ImpPasteCalendarText(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    auto* request = (uintptr_t*)msg->lParam;
    ImportObjectNode* scratch = nullptr;
    // With a request, its second word receives the list and the requester owns the records.
    // Without one, the import runs into a scratch list that is freed again, and just the answer
    // and the report remain.
    ImportObjectNode** list = request ? (ImportObjectNode**)&request[1] : &scratch;
    try {
        OpenClipboardScope clipboard(window);
        // Tried in order of preference: calendar formats before cards, and within each the newer
        // before the older.
        static const int kOrder[] = {IMP_CF_ICAL20, IMP_CF_ICAL10, IMP_CF_VCALENDAR, IMP_CF_VCARD30, IMP_CF_VCARD21};
        for (int which : kOrder) {
            UINT format = ImpFormatId(which);
            if (!format || !IsClipboardFormatAvailable(format)) continue;
            bool had = false;
            ImpImportReport report;
            int result = ImportClipboardFormat(window, format, list, &had, &report);
            if (had) {
                if (list == &scratch) ImpFreeResultList(&scratch);
                ImpShowImportReport(window, report);
                return result ? PUMP_HANDLED : PUMP_FAIL;
            }
            // The first registered format on offer decides. If its data cannot be read, the older
            // ones are not tried and plain text is the one fallback.
            break;
        }
        if (IsClipboardFormatAvailable(CF_TEXT)) {
            bool had = false;
            ImpImportReport report;
            int result = ImportClipboardFormat(window, CF_TEXT, list, &had, &report);
            if (!had) {
                // Text was announced but could not be had, which is an error, unlike a clipboard
                // that offers none of the formats.
                UtilRaiseError(1, "Aw. The clipboard owner won't render his data !");
                return PUMP_FAIL;
            }
            if (list == &scratch) ImpFreeResultList(&scratch);
            ImpShowImportReport(window, report);
            return result ? PUMP_HANDLED : PUMP_FAIL;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ImpDropUrlText(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    auto* drop = (EntryDropRequest*)msg->lParam;  // what the drop target hands on
    char* downloaded = nullptr;
    ImportObjectNode* list = nullptr;
    try {
        SectionInstance* current = BookGetCurrentSection(window);
        // A divider must have a section behind it. This is tested before the dropped data, so a
        // broken divider fails whatever was dropped on it.
        if (current && current->leafWord) {
            auto* leaf = (SectionLeafData*)current->ownerData;
            if (!leaf || !leaf->section) {
                UtilRaiseError(86, "Problem with divider's section instance");
                return PUMP_FAIL;
            }
        }
        if (!drop || drop->mediumKind != TYMED_HGLOBAL || !drop->handle) return PUMP_CONTINUE;
        // Both sides are compared by their low 16 bits; registered clipboard formats lie between
        // 0xC000 and 0xFFFF, so nothing of them is lost.
        UINT format = (UINT)(drop->format & 0xFFFF);
        bool ours = format == CF_TEXT;
        for (int which = 0; which < IMP_CF_COUNT && !ours; ++which) ours = format == (ImpFormatId(which) & 0xFFFF);
        if (!ours) return PUMP_CONTINUE;
        LockedText locked(drop->handle);
        if (!locked.text) return PUMP_FAIL;
        std::string text = BlockText(drop->handle, locked.text);
        if (ImpIsHttpUrl(text.c_str())) {
            // An address may be followed by further lines, such as a title; the part before the
            // first line break is what gets requested. Without a break the whole text is used.
            std::string url = text.substr(0, text.find_first_of("\r\n"));
            if (!ImpDownloadUrl(url.c_str(), &downloaded, window)) return PUMP_FAIL;
            text = downloaded;
            LocalFree(downloaded);
            // Cleared so that the handler below does not free the block again if the import
            // throws.
            downloaded = nullptr;
        }
        ImpImportReport report;
        BOOL imported = ImpImportCalendarText(window, text.c_str(), AppGetData(window), &list, &report);
        // Refused events are told of even when nothing came of the text.
        bool inserted = imported && InsertRecords(window, &list);
        ImpShowImportReport(window, report);
        return inserted ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        // Both calls accept null, so this holds for an exception at any step; the list may still
        // contain records that were not inserted yet.
        LocalFree(downloaded);
        ImpFreeResultList(&list);
        return PUMP_FAIL;
    }
}
