// A list cell's text from its record and back: a cell holds one line, so line breaks show as
// middle dots; dates show in style 2 and must parse to be written back.
#include "list_view.h"

#include <string.h>

#include <vector>

#include "tsutil.h"

namespace {

const char kDot = (char)0xB7;
const int kDateStyle = 2;

std::string Flatten(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            out += kDot;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// For each dot of the flattened value, in order, whether it stands for a line break.
std::vector<bool> BreakDots(const char* stored) {
    std::vector<bool> dots;
    for (const char* p = stored ? stored : ""; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            dots.push_back(true);
            ++p;
        } else if (*p == kDot) {
            dots.push_back(false);
        }
    }
    return dots;
}

// The dots that stood for line breaks become line breaks again; a dot typed or kept as a
// character stays one.
std::string Unflatten(const std::string& text, const char* stored) {
    const std::vector<bool> breaks = BreakDots(stored);
    std::string out;
    size_t dot = 0;
    for (char c : text) {
        if (c == kDot) {
            const bool lineBreak = dot < breaks.size() && breaks[dot];
            ++dot;
            out += lineBreak ? "\r\n" : std::string(1, kDot);
        } else {
            out += c;
        }
    }
    return out;
}

bool IsNoDate(const TesDateTime* date) { return UtilIsDateMarker(*date); }

}  // namespace

std::string AddrListViewCellText(const AddrListColumnDef& column, BackRecord record) {
    if (!BackFieldExists(record, column.field)) return std::string();
    if (column.text) return column.text(column, record);
    switch (column.kind) {
    case LISTVIEW_KIND_TEXT: return Flatten((const char*)BackFieldGet(record, column.field, nullptr));
    case LISTVIEW_KIND_DATE: {
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(record, column.field, nullptr);
        if (!date || IsNoDate(date)) return std::string();
        char text[128] = "";
        UtilFormatDate(date, nullptr, text, kDateStyle, (int)sizeof text);
        return text;
    }
    case LISTVIEW_KIND_LIST_TEXT: return Flatten(BackFieldGetText(record, column.field, column.variant));
    default: return std::string();
    }
}

BOOL AddrListViewWriteCell(const AddrListColumnDef& column, BackRecord record, const std::string& text) {
    switch (column.kind) {
    case LISTVIEW_KIND_TEXT: {
        const char* stored = BackFieldExists(record, column.field)
                                 ? (const char*)BackFieldGet(record, column.field, nullptr)
                                 : nullptr;
        const std::string value = Unflatten(text, stored);
        return BackFieldSet(record, column.field, value.c_str(), -1);
    }
    case LISTVIEW_KIND_DATE: {
        TesDateTime date = {};
        // Text that is no date is refused: the stored date stays.
        if (!UtilParseDateTime(&date, text.c_str())) return FALSE;
        return BackFieldSet(record, column.field, &date, 1);
    }
    case LISTVIEW_KIND_LIST_TEXT: {
        const char* stored = BackFieldExists(record, column.field)
                                 ? BackFieldGetText(record, column.field, column.variant)
                                 : nullptr;
        const std::string keep = stored ? stored : "";
        const std::string value = Unflatten(text, keep.c_str());
        return BackFieldSetText(record, column.field, column.variant, value.c_str(), -1);
    }
    default: return TRUE;
    }
}
