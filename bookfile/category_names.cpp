// The name lists that the category dialogs keep in their edit box: splitting a typed text,
// carrying a list box's selection into it, and the stored form an entry receives.
#include <string.h>

#include "categories_private.h"

std::vector<std::string> CatSplitNames(const char* text, char separator) {
    std::vector<std::string> names;
    if (!text) return names;
    for (const char* at = text;;) {
        const char* end = strchr(at, separator);
        std::string name(at, end ? (size_t)(end - at) : strlen(at));
        const size_t start = name.find_first_not_of(" \t");
        if (start != std::string::npos) names.push_back(name.substr(start));
        if (!end) break;
        at = end + 1;
    }
    return names;
}

std::string CatRebuildNames(const char* text, char separator, const std::vector<CatListItem>& items) {
    std::vector<std::string> kept;
    for (const std::string& name : CatSplitNames(text, separator)) {
        const CatListItem* item = nullptr;
        for (const CatListItem& candidate : items)
            if (candidate.name == name) {
                item = &candidate;
                break;
            }
        if (!item || item->selected) kept.push_back(name);
    }
    for (const CatListItem& item : items) {
        if (!item.selected) continue;
        bool listed = false;
        for (const std::string& name : kept) listed = listed || name == item.name;
        if (!listed) kept.push_back(item.name);
    }
    std::string joined;
    for (const std::string& name : kept) {
        if (!joined.empty()) joined += separator;
        joined += name;
    }
    return joined;
}

std::string CatEntryListFromText(const char* text, char separator) {
    // The same names that become categories, so an entry never carries a name the table
    // lacks.
    std::string list;
    for (const std::string& name : CatSplitNames(text, separator)) {
        list += name;
        list += '\0';
    }
    list += '\0';
    return list;
}
