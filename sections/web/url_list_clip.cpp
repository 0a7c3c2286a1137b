// A web-address card as the rest of the program asks for it (5453): its title, and its fields as
// clipboard text in the field lists of each variant, account and custom fields as labelled lines.
#include "web_private.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "app_state.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "tsutil.h"
#include "url_list_res.h"

namespace {

// Answers a request for a web-address card's text. UrlRenderClipboard checks that the request is
// for its own section and a real record, then either writes the title into the requester's buffer
// or picks a field list by the request's variant and has BookCopyEntriesToGlobal turn it into a
// memory block. Rows for account and custom fields carry a callback, AccountLine or CustomLine,
// which builds a labelled line or leaves the row out. The callbacks read their context as the
// request itself, which is how they reach the section's options.
enum Kind { kTitle = 1, kTitleToo = 2, kFields = 3, kShortFields = 4, kTitleWithDate = 5 };
// Labels and values run in parallel, so a value's label is found by its offset: custom field 24
// has its label in 18 + 24 - 23 = 19, and field 32 has its label in 28 + 32 - 31 = 29.
enum { kCustomLabelFirst = 18, kCustomFirst = 23, kOtherLabelFirst = 28, kOtherFirst = 31 };
const int16_t kEnd = RECORD_TEXT_END_LINE;

// Declared ahead because the row tables below store the addresses of both callbacks.
int AccountLine(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row, HGLOBAL* out);
int CustomLine(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row, HGLOBAL* out);

RecordTextField Plain(int field, int16_t flags = kEnd) { return {field, 0, nullptr, nullptr, flags, nullptr}; }
RecordTextField Account(int field) { return {field, 0, nullptr, nullptr, kEnd, AccountLine}; }
RecordTextField Custom(int field) { return {field, 0, nullptr, nullptr, kEnd, CustomLine}; }

// Every row but the last ends its line.
const RecordTextField kListA[] = {
    Plain(URL_F_TITLE), Plain(URL_F_ADDRESS), Account(URL_F_ACCOUNT), Account(URL_F_PASSWORD),
    Account(kOtherFirst), Account(kOtherFirst + 1), Account(kOtherFirst + 2), Custom(kCustomFirst),
    Custom(kCustomFirst + 1), Custom(kCustomFirst + 2), Custom(kCustomFirst + 3), Custom(kCustomFirst + 4),
    Plain(URL_F_CATEGORIES), Plain(URL_F_NOTE, 0),
};
// The rows of kListA without the password.
const RecordTextField kListB[] = {
    Plain(URL_F_TITLE), Plain(URL_F_ADDRESS), Account(URL_F_ACCOUNT), Account(kOtherFirst),
    Account(kOtherFirst + 1), Account(kOtherFirst + 2), Custom(kCustomFirst), Custom(kCustomFirst + 1),
    Custom(kCustomFirst + 2), Custom(kCustomFirst + 3), Custom(kCustomFirst + 4), Plain(URL_F_CATEGORIES),
    Plain(URL_F_NOTE, 0),
};
const RecordTextField kListC[] = {Plain(URL_F_TITLE), Plain(URL_F_ADDRESS, 0)};
const RecordTextField kListD[] = {Plain(URL_F_TITLE), Plain(URL_F_ADDRESS), Plain(URL_F_NOTE, 0)};
const RecordTextField kListE[] = {Plain(URL_F_TITLE, 0)};
const RecordTextField kListF[] = {Plain(URL_F_ADDRESS), Plain(URL_F_NOTE, 0)};

// Variant index to list, per kind.
const RecordTextRows kFieldLists[] = {BookTextRows(kListC), BookTextRows(kListA), BookTextRows(kListB),
                                      BookTextRows(kListD)};
// The same variant means another list here than in kFieldLists: variant 0 is title, address and
// note here, but title and address there.
const RecordTextRows kShortLists[] = {BookTextRows(kListD), BookTextRows(kListE), BookTextRows(kListF)};

const char* Text(BackRecord record, int field) {
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

bool NeedsLogin(BackRecord record) {
    const void* value = BackFieldGet(record, URL_F_NEED_LOGIN, nullptr);
    int size = BackFieldGetSize(record, URL_F_NEED_LOGIN);
    // Zeroed first so that a flag stored in fewer than four bytes reads whole: a 16-bit 1 gives 1.
    // A missing value leaves 0, and the card counts as one without login.
    uint32_t flag = 0;
    if (value && size > 0) memcpy(&flag, value, size < (int)sizeof flag ? size : sizeof flag);
    return flag == 1;
}

// A text that cannot be loaded comes back empty, and Line then leaves the row out instead of
// failing.
std::string LoadText(UINT id) {
    std::string text;
    if (char* loaded = AppLoadString(UtilGetResourceModule(), id)) {
        text = loaded;
        LocalFree(loaded);
    }
    return text;
}

// "label: value" as the row's own text (3), or nothing (1) when either is empty.
int Line(const std::string& label, const char* value, HGLOBAL* out) {
    if (label.empty() || !value || !*value) return 1;
    std::string line = label + ": " + value;
    // The extra byte is the terminator: "Account" and "joe" make 12 characters with the separator,
    // so 13 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, line.size() + 1);
    if (!block) {
        UtilRaiseError(4, (int)line.size() + 1);
        return 0;
    }
    char* bytes = (char*)GlobalLock(block);
    if (!bytes) {
        // Nothing else holds the block yet, so it is freed here before the error is raised.
        GlobalFree(block);
        UtilRaiseError(4, (int)line.size() + 1);
        return 0;
    }
    memcpy(bytes, line.c_str(), line.size() + 1);
    GlobalUnlock(block);
    *out = block;
    return 3;
}

const UrlSectionState* StateOf(void* context) {
    auto* request = (EntryTextRequest*)context;
    return request ? UrlGetState((SectionInstance*)request->view) : nullptr;
}

int AccountLine(HWND, void* context, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    // This holds for the three other fields as well as for account and password: without the login
    // flag none of the five gives a line.
    if (!NeedsLogin(record)) return 1;
    std::string label;
    switch (row->fieldId) {
    case URL_F_ACCOUNT: label = LoadText(IDS_URL_LABEL_ACCOUNT); break;
    case URL_F_PASSWORD: {
        // A password kept under account security goes nowhere in clear: print masks it and
        // export drops it, so the clipboard leaves it out too.
        const UrlSectionState* state = StateOf(context);
        // Without a state the setting cannot be known, and the password is left out as if security
        // were on.
        if (!state || state->options.accountSecurity == 1) return 1;
        label = LoadText(IDS_URL_CLIP_PASSWORD);
        break;
    }
    case kOtherFirst:
    case kOtherFirst + 1:
    case kOtherFirst + 2: label = Text(record, kOtherLabelFirst + row->fieldId - kOtherFirst); break;
    default: UtilRaiseError(1, "Not an account field of a web-address card."); return 0;
    }
    return Line(label, Text(record, row->fieldId), out);
}

int CustomLine(HWND, void*, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    if (row->fieldId < kCustomFirst || row->fieldId >= kCustomFirst + 5) {
        UtilRaiseError(1, "Not a custom field of a web-address card.");
        return 0;
    }
    return Line(Text(record, kCustomLabelFirst + row->fieldId - kCustomFirst), Text(record, row->fieldId), out);
}

std::string SectionName(SectionInstance* section) {
    const char* name = section && section->sectionRecord
                           ? (const char*)BackFieldGet(section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    return name ? name : "";
}

int Title(EntryTextRequest* request, SectionInstance* section, BackRecord record) {
    std::string title = Text(record, URL_F_TITLE);
    // An untitled card goes by its section's name; the title stays empty when the section record
    // has no name either.
    if (title.empty()) title = SectionName(section);
    // The title is cut to the buffer and terminated: "Example" in 5 bytes becomes "Exam". A
    // request without a buffer is still answered as handled.
    if (request->text && request->size > 0) snprintf(request->text, (size_t)request->size, "%s", title.c_str());
    return PUMP_HANDLED;
}

// The variant arrives in reserved[1]; the block goes back in reserved[0], and size is overwritten
// with the text's size, both on success only. The variant is unsigned, so the one comparison with
// count covers the whole range.
int Fields(HWND window, EntryTextRequest* request, BackRecord record, const RecordTextRows* lists, size_t count) {
    const uintptr_t variant = request->reserved[1];
    if (variant >= count) return PUMP_CONTINUE;
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, &size, lists[variant].rows, lists[variant].count);
    if (!block) return PUMP_FAIL;
    request->reserved[0] = (uintptr_t)block;
    request->size = size;
    return PUMP_HANDLED;
}

}  // namespace

int UrlRenderClipboard(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = data ? (SectionInstance*)data[0] : nullptr;
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!own || !request || (SectionInstance*)request->view != own) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    if (record <= 0) return PUMP_CONTINUE;
    try {
        switch ((int)(uint16_t)request->format) {
        case kTitle:
        case kTitleToo: return Title(request, own, record);
        case kTitleWithDate: {
            const void* when = BackFieldGet(record, 2, nullptr);
            const int size = BackFieldGetSize(record, 2);
            // At most the size of request->when is copied; a shorter value leaves the remaining
            // bytes as they came.
            if (when && size > 0) memcpy(&request->when, when, size < (int)sizeof request->when ? size : sizeof request->when);
            return Title(request, own, record);
        }
        case kFields: return Fields(msg->window, request, record, kFieldLists, sizeof kFieldLists / sizeof *kFieldLists);
        case kShortFields:
            return Fields(msg->window, request, record, kShortLists, sizeof kShortLists / sizeof *kShortLists);
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
