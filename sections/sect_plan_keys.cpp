// The Planner's key record: the record of a planner table with empty start and end dates
// (so it comes first in the start-date index) whose field 3 lists the 15 key labels.
// Loading, storing and replacing the labels, and walking events past that record.
#include "sect_options.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "pump.h"
#include "sect_private.h"
#include "section_instance.h"

namespace {

const int kLabelsField = 3;
const int kStartField = 7;
const int kEndField = 8;

bool IsEmptyDate(const void* value) {
    TesDateTime date;
    memcpy(&date, value, sizeof date);
    return date.year == 1 && date.month == 1 && date.day == 1 && date.hour == 1 && date.minute == 1 &&
           date.second == 1 && date.hundredths == 1;
}

// 1 the key record, 0 another record, -1 a record without a start date.
int KeyState(BackRecord record) {
    const void* start = BackFieldGet(record, kStartField, nullptr);
    if (!start) return -1;
    return IsEmptyDate(start) ? 1 : 0;
}

// The texts of a zero-separated list, up to its empty text.
std::vector<std::string> SplitList(const char* list, size_t limit) {
    std::vector<std::string> items;
    for (const char* p = list; p && *p && items.size() < limit; p += strlen(p) + 1) items.emplace_back(p);
    return items;
}

char* CopyLabel(const char* text) {
    size_t length = strlen(text) + 1;
    char* copy = (char*)LocalAlloc(LMEM_FIXED, length);
    if (!copy) {
        UtilRaiseError(3, (unsigned)length);
        return nullptr;
    }
    memcpy(copy, text, length);
    return copy;
}

BackTable PlannerTable(SectionInstance* planner) {
    if (!planner || planner->sectionTable == 0 || planner->sectionTable == -1) {
        UtilRaiseError(1, "The planner section has no table.");
        return 0;
    }
    return planner->sectionTable;
}

}  // namespace

void PlanFreeKeyLabels(PlanKeyLabelSet* set) {
    if (!set) return;
    for (char*& label : set->labels) {
        if (label) LocalFree(label);
        label = nullptr;
    }
}

BackRecord PlanFindKeyRecord(SectionInstance* planner) {
    BackTable table = PlannerTable(planner);
    if (!table) return -1;
    BackRecord first = BackRecOpenAt(table, kStartField, BACK_POS_FIRST);
    if (first == 0 || first == -1) return first;
    int state = KeyState(first);
    if (state == 1) return first;
    BackRecClose(first, 0);
    return state < 0 ? -1 : 0;
}

BackRecord PlanFindEventSkipKey(BackTable table, int indexField) {
    BackRecord first = BackRecOpenAt(table, indexField, BACK_POS_FIRST);
    if (first == 0 || first == -1) return first;
    if (KeyState(first) != 1) return first;
    BackRecClose(first, 0);
    return BackRecOpenAt(table, indexField, 2);
}

BOOL PlanKeyLabelsValid(const char* list) {
    size_t count = 0;
    for (const char* p = list; p && *p; p += strlen(p) + 1)
        if (++count > PLAN_KEY_LABELS) return FALSE;
    return count >= PLAN_KEY_LABELS - 1;
}

BOOL PlanLoadKeyLabels(SectionInstance* planner, PlanKeyLabelSet* set) {
    sect::RecordHandle key(PlanFindKeyRecord(planner));
    if (key.get() == -1) return FALSE;
    if (key.get() == 0) return TRUE;
    int isDefault = 0;
    const char* list = (const char*)BackFieldGet(key.get(), kLabelsField, &isDefault);
    // A key record without its labels field is damaged: say so rather than load nothing.
    if (!list || isDefault) return FALSE;
    if (!PlanKeyLabelsValid(list)) return TRUE;  // the labels stay as they are
    std::vector<std::string> items = SplitList(list, PLAN_KEY_LABELS);
    PlanFreeKeyLabels(set);
    for (int i = 0; i < PLAN_KEY_LABELS; ++i) {
        set->labels[i] = CopyLabel(i < (int)items.size() ? items[i].c_str() : " ");
        if (!set->labels[i]) return FALSE;
    }
    return TRUE;
}

BOOL PlanWriteKeyRecord(SectionInstance*, BackRecord record, const PlanKeyLabelSet* set) {
    // Each label differs from those before it: a repeated one takes the smallest counter
    // suffix that makes it unique ("Red", "Red1", "Red2").
    std::vector<std::string> placed;
    std::string list;
    for (const char* label : set->labels) {
        std::string base = label ? label : "";
        std::string text = base;
        for (int counter = 1;; ++counter) {
            bool clash = false;
            for (const std::string& other : placed)
                if (other == text) {
                    clash = true;
                    break;
                }
            if (!clash) break;
            char suffix[16];
            snprintf(suffix, sizeof suffix, "%d", counter);
            text = base + suffix;
        }
        placed.push_back(text);
        list += text;
        list += '\0';
    }
    list += '\0';

    TesDateTime empty;
    UtilClearDateTime(&empty);
    return BackFieldSet(record, kStartField, &empty, 1) && BackFieldSet(record, kEndField, &empty, 1) &&
           BackFieldSet(record, kLabelsField, list.data(), (int)list.size());
}

BOOL PlanSaveKeyLabels(HWND, SectionInstance* planner, const PlanKeyLabelSet* set) {
    BackTable table = PlannerTable(planner);
    if (!table) return FALSE;
    if (BackTableGetAccess(table) < 3) return TRUE;
    sect::RecordHandle key(PlanFindKeyRecord(planner));
    if (key.get() == -1) return FALSE;
    if (key.get() != 0) {
        if (BackRecLock(key.get()) != 1) return FALSE;
        BOOL stored = FALSE;
        try {
            stored = PlanWriteKeyRecord(planner, key.get(), set) && BackRecWrite(key.get(), 1);
        } catch (CTesException*) {
            BackRecUnlock(key.get());
            throw;
        }
        if (!stored) BackRecUnlock(key.get());
        return stored;
    }
    key.reset(BackRecCreateEntry(table));
    if (key.get() == 0 || key.get() == -1) return FALSE;
    return PlanWriteKeyRecord(planner, key.get(), set) && BackRecWrite(key.get(), 1);
}

BOOL PlanSetKeyLabels(HWND window, SectionInstance* planner, PlanKeyLabelSet* set,
                      const char* const labels[PLAN_KEY_LABELS]) {
    if (!labels) return FALSE;
    {
        sect::RecordHandle key(PlanFindKeyRecord(planner));
        if (key.get() == -1) return FALSE;
        if (key.get() != 0) {
            // Replacing the labels is no change the user undoes entry by entry.
            PlanDeleteKeyRequest request = {planner, key.get(), 0, 1};
            if (PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) == 0)
                return FALSE;
        }
    }
    PlanFreeKeyLabels(set);
    for (int i = 0; i < PLAN_KEY_LABELS; ++i) {
        set->labels[i] = CopyLabel(labels[i] ? labels[i] : "");
        if (!set->labels[i]) return FALSE;
    }
    return TRUE;
}
