// The walk over a book's open sections shared by the section-view look-ups.
#pragma once

#include <set>

#include "app_data.h"
#include "framework/section_instance.h"

// Walks the book's instances, a head standing for the instance that holds its tables, and
// answers the first one match accepts. Each instance is compared once, so a head that names an
// instance behind it cannot send the walk round again.
template <typename Match>
inline SectionInstance* EntryWalkSections(HWND window, Match match) {
    AppData* app = AppGetData(window);
    if (!app) return nullptr;
    std::set<const SectionInstance*> compared;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
        SectionInstance* candidate = walk;
        if (walk->leafWord) {
            auto* leaf = (const SectionLeafData*)walk->ownerData;
            candidate = leaf ? leaf->section : nullptr;
            if (!candidate) return nullptr;
        }
        if (!compared.insert(candidate).second) continue;
        if (match(candidate)) return candidate;
    }
    return nullptr;
}

inline bool EntryUsableTable(BackTable table) { return table && table != -1; }

