// Find's test of one entry that a section hands over while it walks its records: the text
// fields the section listed are compared with the search text as the Find options say.
#include <ctype.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "entry.h"
#include "tsutil.h"

namespace {

const DWORD kTypeText = 6;
const DWORD kTypeRichText = 12;
const int kStateFindAll = 203;
const int kStateClosing = 2;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

struct RecordGuard {
    INT_PTR record;
    bool keep = false;
    ~RecordGuard() {
        if (Usable(record) && !keep) BackRecClose(record, 0);
    }
};

bool EndsWord(char c) { return c == ' ' || c == '\t' || c == '\n' || ispunct((unsigned char)c); }

// The field's text: a list field's items joined by tabs; false for a field that is not text.
bool FieldText(INT_PTR record, int field, std::string* out) {
    BackTable table = BackRecGetTable(record);
    const DWORD type = BackFieldGetType(table, field) & 0xff;
    if (type == kTypeRichText) {
        // Rich text needs the hidden editor of the full search.
        TES_NOT_YET_BUILT("FindSearchEntryText rich text");
        return false;
    }
    if (type != kTypeText) return false;
    const char* value = (const char*)BackFieldGet(record, field, nullptr);
    if (!value) return false;
    if (!BackFieldIsList(table, field)) {
        *out = value;
        return true;
    }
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

// The first of the fields whose text holds the pattern; -1 when none does.
int MatchingField(INT_PTR record, const int* fields, const std::string& pattern, const FindRequest* request) {
    for (const int* field = fields; field && *field; ++field) {
        std::string text;
        if (!FieldText(record, *field, &text)) continue;
        if (!request->matchCase) Lower(&text);
        if (FindTextMatches(text.c_str(), pattern.c_str(), request->wholeWords)) return *field;
    }
    return -1;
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

int FindSearchEntryText(FindRequest* request, int* goOn, INT_PTR entry, INT_PTR linked) {
    RecordGuard entryGuard{entry};
    RecordGuard linkedGuard{linked};
    if (goOn) *goOn = 1;
    if (!request || !goOn || !Usable(entry)) {
        UtilRaiseError(1, "FindSearchEntryText");
        return 0;
    }
    try {
        HWND book = request->dialog ? GetWindow(request->dialog, GW_OWNER) : nullptr;
        AppData* app = AppGetData(book ? book : request->dialog);
        if (!app) {
            UtilRaiseError(1, "FindSearchEntryText: no book window");
            return 0;
        }
        std::string pattern(app->FindText, strnlen(app->FindText, sizeof app->FindText));
        if (!request->matchCase) Lower(&pattern);
        int field = MatchingField(entry, request->fields, pattern, request);
        if (field < 0 && Usable(linked)) field = MatchingField(linked, request->linkedFields, pattern, request);
        if (field >= 0) {
            // The result list of the Find dialog is not there yet: the hit is counted, and
            // Find (not Find all) stops at it instead of waiting for the next click.
            TES_NOT_YET_BUILT("FindAddResult");
            request->found = 1;
            if (request->state != kStateFindAll) *goOn = 0;
        }
        if (request->state == kStateClosing) *goOn = 0;
        return 1;
    } catch (CTesException*) {
        return 0;
    }
}
