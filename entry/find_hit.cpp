// What a row of Find's result list says about a hit: the kind label, the texts it shows and
// sorts by, and the date, by the section type of the entry; and the status line's text.
#include <string.h>

#include "find_private.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

const int kDateField = 7;
const int kPageTitle = 7;
const int kTitle = 16, kFirstName = 17, kMiddleName = 18, kLastName = 19, kCompany = 23;

// A field's text (a list field's first item); "" when it has none.
std::string Text(BackRecord entry, int field) {
    const char* value = (const char*)BackFieldGet(entry, field, nullptr);
    return value ? value : "";
}

bool IsPlaceholder(const TesDateTime& d) {
    const BYTE* bytes = (const BYTE*)&d;
    // Every part 1 (no date) or every part 2 (today): the year's two bytes read 1 or 2 too.
    for (BYTE marker : {1, 2}) {
        if (d.year != marker) continue;
        bool all = true;
        for (size_t i = 2; i < sizeof d; ++i) all = all && bytes[i] == marker;
        if (all) return true;
    }
    return false;
}

struct TypeRow {
    DWORD type;
    UINT kindLabel;
    bool dated;          // field 7 is the entry's date
    bool dateMayBeNone;  // a placeholder date shows as no date
};
const TypeRow kTypes[] = {
    {SECTION_TYPE_CALENDAR, 50, true, false},  {SECTION_TYPE_PLANNER, 55, true, false},
    {SECTION_TYPE_TODO, 51, true, true},       {SECTION_TYPE_ADDRESS, 52, false, false},
    {SECTION_TYPE_NOTEPAD, 0, false, false},   {SECTION_TYPE_ANNIVERSARY, 54, true, false},
    {SECTION_TYPE_CALLS, 53, true, false},     {SECTION_TYPE_WEB, 59, false, false},
};

}  // namespace

FindHitTexts FindDescribeHit(DWORD sectionType, BackRecord entry, const char* hitText, const TesDateTime& today,
                             std::string (*dateFormat)(const TesDateTime&), const std::string& noDateText) {
    FindHitTexts out;
    out.keyText = out.shownText = hitText ? hitText : "";
    out.dateText = noDateText;
    out.when = today;
    const TypeRow* row = nullptr;
    for (const TypeRow& r : kTypes)
        if (r.type == sectionType) row = &r;
    if (!row) return out;
    out.kindLabel = row->kindLabel;
    if (row->dated) {
        const auto* date = (const TesDateTime*)BackFieldGet(entry, kDateField, nullptr);
        if (date && !(row->dateMayBeNone && IsPlaceholder(*date))) {
            out.when = *date;
            out.dateText = dateFormat ? dateFormat(*date) : std::string();
        }
    }
    if (sectionType == SECTION_TYPE_ADDRESS) {
        const std::string title = Text(entry, kTitle), first = Text(entry, kFirstName);
        const std::string middle = Text(entry, kMiddleName), last = Text(entry, kLastName);
        const std::string company = Text(entry, kCompany);
        out.keyText = last + " " + first + " " + middle + " " + title + company;
        out.shownText.clear();
        for (const std::string* part : {&title, &first, &middle})
            if (!part->empty()) out.shownText += *part + " ";
        out.shownText += last;
        if (!company.empty() && company[0] != ' ') out.shownText += " - " + company;
    } else if (sectionType == SECTION_TYPE_NOTEPAD) {
        out.keyText = out.shownText = Text(entry, kPageTitle);
    }
    return out;
}

std::string FindFlattenLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "  ";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FindStatusText(const std::string& label, int rows) {
    std::string text = rows > 0 ? label + " " + std::to_string(rows) : label;
    if (text.size() > 259) text.resize(259);
    return text;
}
