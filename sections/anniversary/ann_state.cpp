// An Anniversary instance's state block: made when the instance starts (5454) with its
// options read from the book and the indexes its view needs kept current, freed when the
// instance goes (5455) with the list views' tables and the show-through cache.
#include <string.h>

#include "ann_private.h"
#include "framework/section_instance.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"

namespace {

// Field positions in a row of the options table: a row is found by OPT_SECTION_ID, and the other
// four are read from it.
enum { OPT_SECTION_ID = 3, OPT_VIEW = 4, OPT_DISPLAY = 5, OPT_LAYOUT = 6, OPT_COLOUR = 7 };

SectionInstance* Named(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }

// The caller's handle is cleared before the free, so a second call finds null and succeeds without
// freeing again. GlobalFree returns null on success and the handle itself on failure.
BOOL FreeHandle(HGLOBAL* handle) {
    HGLOBAL h = *handle;
    *handle = nullptr;
    if (!h) return TRUE;
    if (GlobalFree(h) != nullptr) {
        UtilRaiseError(37, "GlobalFree");
        return FALSE;
    }
    return TRUE;
}

// The options table, made inside a file transaction when the book lacks it.
BackTable OpenOrMakeOptions(BackFile file) {
    BackTable table = BackTableOpen(file, SECT_ANNIVERSARY_OPTIONS);
    // Only 0 means the table is missing; -1, a failed open, goes back to the caller unchanged.
    if (table != 0) return table;
    {
        sect::FileWrite bracket(file);
        if (!bracket.IsOpen()) return -1;
        if (!SectEnsureAnniversaryOptions(file)) return -1;
        if (!bracket.End(TRUE)) return -1;
    }
    table = BackTableOpen(file, SECT_ANNIVERSARY_OPTIONS);
    if (table == 0) UtilRaiseError(1, SECT_ANNIVERSARY_OPTIONS);
    return table;
}

// Copies exactly sizeof(T) bytes, so T must have the width of the stored field. A missing field
// raises an error and leaves *out untouched.
template <typename T>
bool ReadField(BackRecord row, int field, T* out) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "A field of the Anniversary options is missing.");
        return false;
    }
    memcpy(out, value, sizeof *out);
    return true;
}

struct IndexRule {
    int field;
    // Views in which the store keeps the index current; -1 ends the list.
    int currentIn[3];
};

// The date index is read through finds only; the key index serves the date views, the
// zodiac and category indexes their list views.
static const IndexRule kIndexRules[] = {
    {ANN_F_CATEGORIES, {ANN_VIEW_CATEGORY, -1, -1}},
    {ANN_F_START, {-1, -1, -1}},
    {ANN_F_END, {-1, -1, -1}},
    {ANN_F_KEY, {ANN_VIEW_QUARTER, ANN_VIEW_HALF_YEAR, -1}},
    {ANN_F_SIGN, {ANN_VIEW_ZODIAC, -1, -1}},
};

// All three slots are compared, the -1 padding included, so view must never be -1 here.
bool CurrentIn(const IndexRule& rule, int view) {
    for (int v : rule.currentIn)
        if (v == view) return true;
    return false;
}

}  // namespace

// Checking the type first keeps another section kind's sectionData from being cast to this block.
// The result is also null before the instance starts and after its block is freed, so callers must
// test it.
AnnSectionState* AnnGetState(const SectionInstance* instance) {
    if (!instance || instance->type != ANN_SECTION_TYPE) return nullptr;
    return (AnnSectionState*)instance->sectionData;
}

// The count is zeroed along with the handle, so it never describes a table that is gone.
BOOL AnnFreePageTable(AnnSectionState* state) {
    if (!state) return TRUE;
    state->listPageCount = 0;
    return FreeHandle(&state->pageTable);
}

BOOL AnnFreeHeightCache(AnnSectionState* state) {
    if (!state) return TRUE;
    state->heightRows = 0;
    return FreeHandle(&state->heightCache);
}

// Gives back the one record reference each node took in AddToDay. Clearing dayLists makes the next
// prepare pass start a new range, and cacheDays must drop to 0 with it, because GrowDays copies
// that many slots from the old array.
void AnnFreeDayLists(AnnSectionState* state) {
    if (!state || !state->dayLists) return;
    for (int i = 0; i < state->cacheDays; ++i) {
        AnnDayNode* node = state->dayLists[i];
        while (node) {
            // Read before LocalFree, since the node's memory is gone afterwards.
            AnnDayNode* next = node->next;
            if (node->record) BackRecClose(node->record, 0);
            LocalFree(node);
            node = next;
        }
    }
    LocalFree(state->dayLists);
    state->dayLists = nullptr;
    state->cacheDays = 0;
}

BOOL AnnApplyIndexes(SectionInstance* section, const AnnSectionState* state) {
    for (const IndexRule& rule : kIndexRules) {
        // The last argument is 1 to defer an index and 0 to keep it current. In ANN_VIEW_ZODIAC,
        // for example, ANN_F_SIGN gets 0 and the other four fields get 1.
        BackIndexSetDeferred(section->sectionTable, rule.field, CurrentIn(rule, state->view) ? 0 : 1);
        if (UtilIsErrorPending()) return FALSE;
    }
    return TRUE;
}

// The three guards are destroyed in reverse order: the row first, then the read, then the table it
// came from.
BOOL AnnReadOptions(SectionInstance* section, AnnSectionState* state) {
    sect::TableHandle table(OpenOrMakeOptions(section->bookFile));
    if (table.get() == -1 || table.get() == 0) return FALSE;
    sect::TableRead read(table.get());
    if (!read.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    // Defaults go in first because a section without an options row is no error: a find result of
    // 0 keeps them, while -1 fails.
    state->view = ANN_VIEW_QUARTER;
    state->displayFlags = ANN_DEFAULT_DISPLAY;
    state->layoutFlags = ANN_DEFAULT_LAYOUT;
    state->textColour = ANN_DEFAULT_COLOUR;
    if (row.get() != 0) {
        int16_t view = 0;
        if (!ReadField(row.get(), OPT_VIEW, &view) || !ReadField(row.get(), OPT_DISPLAY, &state->displayFlags) ||
            !ReadField(row.get(), OPT_COLOUR, &state->textColour) ||
            !ReadField(row.get(), OPT_LAYOUT, &state->layoutFlags))
            return FALSE;
        state->view = (WORD)view;
    }
    // Comes last because the choice of indexes depends on the view just read.
    return AnnApplyIndexes(section, state);
}

int AnnOnInstanceStart(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    if (!instance || instance->type != ANN_SECTION_TYPE) return PUMP_CONTINUE;
    try {
        auto* state = (AnnSectionState*)LocalAlloc(LPTR, sizeof(AnnSectionState));
        if (!state) {
            UtilRaiseError(3, (int)sizeof(AnnSectionState));
            return PUMP_FAIL;
        }
        // LPTR has zeroed the block, so only fields whose starting value is not zero are set here.
        state->leftPage = state->rightPage = -1;
        state->spare = -1;
        state->owner = instance;
        // Attached before the options are read, so that the catch block, where the local pointer
        // is out of scope, can still find the block and free it.
        instance->sectionData = state;
        if (!AnnReadOptions(instance, state)) {
            instance->sectionData = nullptr;
            LocalFree(state);
            return PUMP_FAIL;
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        if (void* state = instance->sectionData) {
            instance->sectionData = nullptr;
            LocalFree(state);
        }
        return PUMP_FAIL;
    }
}

int AnnFreeState(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    AnnSectionState* state = AnnGetState(instance);
    if (!state) return PUMP_CONTINUE;
    // Each part goes even when one before it failed: the block itself always goes.
    bool freed = true;
    try {
        AnnFreeDayLists(state);
    } catch (CTesException*) {
        freed = false;
    }
    try {
        // Two separate tests, so a FALSE from the first call does not skip the second.
        if (!AnnFreePageTable(state)) freed = false;
        if (!AnnFreeHeightCache(state)) freed = false;
    } catch (CTesException*) {
        freed = false;
    }
    // Detached before the free, so AnnGetState answers null from here on instead of a dangling
    // pointer.
    instance->sectionData = nullptr;
    LocalFree(state);
    return freed ? PUMP_HANDLED : PUMP_FAIL;
}
