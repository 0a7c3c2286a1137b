// An entry's fields as one block of text, for the clipboard and for dragging: rows of
// the section's table give field, label and line breaks; the first pass counts the bytes,
// the second writes them.
#include "book.h"

#include <string.h>

#include <string>

#include "app_state.h"
#include "sections/notepad/richtext/richtext.h"
#include "tsutil.h"

namespace {

const DWORD kTypeText = 6;
const DWORD kTypeDate = 8;
const DWORD kTypeRichText = 12;

// A field value: none, or a text (empty included).
struct Value {
    bool has = false;
    std::string text;
};

// The list's zero-terminated items joined with the user's separator; items that are empty
// (a value set on a later page leaves the earlier ones so) or a single space go, and so does
// a separator left at the end.
std::string JoinList(const char* items, int size) {
    const char separator = UtilGetListSeparator();
    std::string out;
    for (int at = 0; at < size;) {
        const char* item = items + at;
        const size_t length = strnlen(item, (size_t)(size - at));
        if (length && strcmp(item, " ") != 0) {
            out.append(item, length);
            out += separator;
        }
        at += (int)length + 1;
    }
    if (!out.empty() && out.back() == separator) out.pop_back();
    return out;
}

std::string RichPlainText(HWND view, BackRecord record, int fieldId) {
    std::string text;
    RtfFieldPlainText(view, (uintptr_t)record, fieldId, 48, &text);
    return text;
}

// The row's field value; false fails the render.
bool FieldValue(HWND view, BackRecord record, const RecordTextField& row, Value* value) {
    BackTable table = BackRecGetTable(record);
    const DWORD type = BackFieldGetType(table, row.fieldId) & 0xff;
    if (type == kTypeText) {
        const char* text = (const char*)BackFieldGet(record, row.fieldId, nullptr);
        if (!text) return false;
        value->has = true;
        value->text = BackFieldIsList(table, row.fieldId) ? JoinList(text, BackFieldGetSize(record, row.fieldId))
                                                          : std::string(text);
    } else if (type == kTypeDate) {
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(record, row.fieldId, nullptr);
        if (!date) return false;
        char buffer[256] = "";
        UtilFormatDate(date, nullptr, buffer, row.dateStyle, (int)sizeof buffer);
        value->has = true;
        value->text = buffer;
    } else if (type == kTypeRichText) {
        value->text = RichPlainText(view, record, row.fieldId);
        value->has = !value->text.empty();
    }
    return true;
}

// The provider's own value, taken out of its global block; false fails the render.
bool TakeBlock(HGLOBAL block, Value* value) {
    if (!block) return false;
    const char* text = (const char*)GlobalLock(block);
    value->has = true;
    value->text = text ? text : "";
    if (text) GlobalUnlock(block);
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    return true;
}

bool LabelText(const RecordTextField& row, std::string* out) {
    if (!row.labelModule) {
        *out = row.label;
        return true;
    }
    char* text = AppLoadString(*row.labelModule, (UINT)((uintptr_t)row.label & 0xffff));
    if (!text) return false;
    *out = text;
    LocalFree(text);
    return true;
}

// One pass over the rows: the text they make; false fails the render.
bool Render(HWND view, void* context, int pass, BackRecord record, const RecordTextField* rows, int rowCount,
            std::string* out) {
    bool lineStart = true;
    for (int i = 0; i < rowCount; ++i) {
        const RecordTextField& row = rows[i];
        Value value;
        if (!(row.flags & RECORD_TEXT_NO_FIELD) && !FieldValue(view, record, row, &value)) return false;
        if (row.provider) {
            HGLOBAL block = nullptr;
            const int answer = row.provider(view, context, pass, record, &row, &block);
            if (answer == 0) return false;
            if (answer == 1) continue;
            if (answer == 3 && !TakeBlock(block, &value)) return false;
        }
        const bool filled = value.has && !value.text.empty();
        std::string label;
        bool hasLabel = row.label && (filled || (value.has && (row.flags & RECORD_TEXT_KEEP_LABEL)) ||
                                      (row.flags & RECORD_TEXT_NO_FIELD));
        if (hasLabel && !LabelText(row, &label)) return false;
        const bool always = (row.flags & RECORD_TEXT_ALWAYS_LABEL) != 0;
        std::string before, after;
        if (hasLabel && (row.flags & RECORD_TEXT_LABEL_FIRST)) {
            if (!(lineStart && !always)) before = label;
            if (filled) lineStart = false;
        } else {
            if (filled) lineStart = false;
            if (hasLabel && !(lineStart && !always)) {
                after = label;
                if (!label.empty()) lineStart = false;
            }
        }
        *out += before;
        *out += value.text;
        *out += after;
        if ((row.flags & RECORD_TEXT_END_LINE) && !lineStart) {
            *out += "\r\n";
            lineStart = true;
        }
    }
    return true;
}

}  // namespace

HGLOBAL BookCopyEntriesToGlobal(HWND view, void* context, BackRecord record, int* outSize,
                                const RecordTextField* rows, int rowCount) {
    std::string counted;
    try {
        if (!Render(view, context, 0, record, rows, rowCount, &counted)) return nullptr;
    } catch (CTesException*) {
        return nullptr;
    }
    const SIZE_T size = counted.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(4, (int)size);
        return nullptr;
    }
    std::string text;
    bool ok = false;
    try {
        ok = Render(view, context, 1, record, rows, rowCount, &text);
    } catch (CTesException*) {
        ok = false;
    }
    char* bytes = ok ? (char*)GlobalLock(block) : nullptr;
    if (!bytes) {
        if (GlobalFree(block)) UtilRaiseError(37, "GlobalFree");
        return nullptr;
    }
    // The second pass may not make more than the first counted.
    const size_t length = text.size() < size ? text.size() : size - 1;
    memcpy(bytes, text.data(), length);
    GlobalUnlock(block);
    if (outSize) *outSize = (int)size;
    return block;
}
