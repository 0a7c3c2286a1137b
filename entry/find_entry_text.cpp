// Find's test of one entry that a section hands over while it walks its records: the text
// fields the section listed are compared with the search text as the Find options say, a hit
// is listed, and Find (not Find all) waits at it until the user goes on or closes.
#include <ctype.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "modeless.h"
#include "find_private.h"
#include "sections/notepad/richtext/richtext.h"
#include "tsutil.h"

namespace {

const DWORD kTypeText = 6;
const DWORD kTypeRichText = 12;

bool EndsWord(char c) { return c == ' ' || c == '\t' || c == '\n' || ispunct((unsigned char)c); }

// The field's text: a list field's items joined by tabs; false for a field that is not text.
// list tells the caller that the field held a list.
bool FieldText(HWND window, INT_PTR record, int field, std::string* out, bool* list) {
    BackTable table = BackRecGetTable(record);
    const DWORD type = BackFieldGetType(table, field) & 0xff;
    *list = false;
    if (type == kTypeRichText) return RtfFieldPlainText(window, (uintptr_t)record, field, 0, out) != FALSE;
    if (type != kTypeText) return false;
    const char* value = (const char*)BackFieldGet(record, field, nullptr);
    if (!value) return false;
    if (!BackFieldIsList(table, field)) {
        *out = value;
        return true;
    }
    *list = true;
    const int size = BackFieldGetSize(record, field);
    out->clear();
    for (int at = 0; at < size && value[at];) {
        const size_t length = strnlen(value + at, (size_t)(size - at));
        if (!out->empty()) *out += '\t';
        out->append(value + at, length);
        at += (int)length + 1;
    }
    return true;
}

void Lower(std::string* text) {
    if (!text->empty()) CharLowerBuffA(&(*text)[0], (DWORD)text->size());
}

// The request a hit is being listed for, so that the list follows the walk's own options.
FindRequest* g_walking = nullptr;

// The section removal or book close that happens while Find waits ends the wait as Close
// does: data word 0 is the waiting request.
int EndWaitOnSectionGone(PumpMsg*, uintptr_t* data) {
    auto* request = data ? (FindRequest*)data[0] : nullptr;
    if (request && request->state == FIND_STATE_WAITING) request->state = FIND_STATE_CLOSING;
    return PUMP_CONTINUE;
}

// The book window a request's dialog belongs to.
HWND BookOf(const FindRequest* request) {
    if (!request->dialog) return nullptr;
    HWND owner = GetWindow(request->dialog, GW_OWNER);
    return owner ? owner : request->dialog;
}

}  // namespace

BOOL FindTextMatches(const char* text, const char* pattern, BOOL wholeWords) {
    if (!text || !pattern || !*pattern) return FALSE;
    const char* at = strstr(text, pattern);
    if (!at) return FALSE;
    if (!wholeWords) return TRUE;
    // Only the first occurrence counts. A carriage return ends a word wherever it stands, so
    // a word that opens a field and ends its first line is found too.
    const char after = at[strlen(pattern)];
    const bool endsHere = after == 0 || after == '\r' || EndsWord(after);
    if (at == text) return endsHere;
    return endsHere && EndsWord(at[-1]);
}

bool FindPattern(const FindRequest* request, std::string* pattern) {
    AppData* app = AppGetData(BookOf(request));
    if (!app) return false;
    pattern->assign(app->FindText, strnlen(app->FindText, sizeof app->FindText));
    if (!request->matchCase) Lower(pattern);
    return true;
}

int FindMatchRecord(BackRecord record, const int* fields, const std::string& pattern, const FindRequest* request,
                    std::string* hitText) {
    for (const int* field = fields; field && *field; ++field) {
        std::string text;
        bool list = false;
        if (!FieldText(BookOf(request), record, *field, &text, &list)) continue;
        std::string compared = text;
        if (!request->matchCase) Lower(&compared);
        if (!FindTextMatches(compared.c_str(), pattern.c_str(), request->wholeWords)) continue;
        // A list field's hit is listed without a text of its own.
        *hitText = list ? std::string() : text;
        return *field;
    }
    return -1;
}

int FindWaitAtHit(FindRequest* request) {
    HWND book = BookOf(request);
    if (request->dialog && IsWindow(request->dialog)) SetForegroundWindow(request->dialog);
    FindInstance* instance = FindInstanceLookup();
    // The run holds the busy state; the user works in the book while Find waits.
    const bool busy = instance && instance->running && &instance->request == request;
    if (busy) UtilEndWait();
    request->state = FIND_STATE_WAITING;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)request};
    PumpHandler* gone = book ? PumpAddEventEvent(book, PUMP_MSG_SECTION_GONE, PUMP_FRONT, words,
                                                 EndWaitOnSectionGone, nullptr)
                             : nullptr;
    while (request->state == FIND_STATE_WAITING) {
        if (request->dialog && !IsWindow(request->dialog)) {
            request->state = FIND_STATE_CLOSING;
            break;
        }
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The program is quitting: the loop that waits for the quit must see it too.
            PostQuitMessage((int)msg.wParam);
            request->state = FIND_STATE_CLOSING;
            break;
        }
        if (got == -1) {
            request->state = FIND_STATE_CLOSING;
            break;
        }
        AppDispatchMessage(book, &msg);
    }
    if (gone && IsWindow(book)) PumpRemoveEventEvent(book, PUMP_MSG_SECTION_GONE, gone);
    if (busy) UtilBeginWait();
    return request->state == FIND_STATE_CLOSING ? 0 : 1;
}

int FindTakeHit(FindRequest* request, int* goOn, BackRecord entry, const std::string& text) {
    FindRequest* before = g_walking;
    g_walking = request;
    BOOL listed;
    try {
        // The list takes the entry's reference over, or releases it.
        listed = FindAddResult(request->dialog, text.c_str(), entry);
    } catch (CTesException*) {
        g_walking = before;
        throw;
    }
    g_walking = before;
    if (!listed) return 0;
    request->found = 1;
    if (request->state != FIND_STATE_FIND_ALL && request->state != FIND_STATE_CLOSING) {
        // The entry now belongs to its row: after the wait no handle of the walk is touched,
        // so a book closed meanwhile costs nothing.
        if (!FindWaitAtHit(request)) *goOn = 0;
    }
    if (request->state == FIND_STATE_CLOSING) *goOn = 0;
    return 1;
}

FindRequest* FindWalkingRequest(void) { return g_walking; }

int FindSearchEntryText(FindRequest* request, int* goOn, INT_PTR entry, INT_PTR linked) {
    FindRecordGuard entryGuard{entry};
    FindRecordGuard linkedGuard{linked};
    if (goOn) *goOn = 1;
    if (!request || !goOn || !FindUsable(entry)) {
        UtilRaiseError(1, "FindSearchEntryText");
        return 0;
    }
    try {
        UtilContinueWait(1);
        std::string pattern;
        if (!FindPattern(request, &pattern)) {
            UtilRaiseError(1, "FindSearchEntryText: no book window");
            return 0;
        }
        std::string hit;
        int field = FindMatchRecord(entry, request->fields, pattern, request, &hit);
        if (field < 0 && FindUsable(linked)) field = FindMatchRecord(linked, request->linkedFields, pattern, request, &hit);
        linkedGuard.Release();
        if (field >= 0) {
            entryGuard.keep = true;
            return FindTakeHit(request, goOn, entry, hit);
        }
        if (request->state == FIND_STATE_CLOSING) *goOn = 0;
        return 1;
    } catch (CTesException*) {
        return 0;
    }
}
