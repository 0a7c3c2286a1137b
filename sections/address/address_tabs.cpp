// Letter tabs of an Address section: one list of tabs per index with the number of entries
// filed under each, kept current while entries change, the tab a text files under, and the
// section's page count and an entry's page through them.
#include "address_private.h"

#include <string.h>

#include "pump.h"
#include "section_instance.h"

using namespace addr;

namespace {

// Index key fields in the order the lists are built.
const int kBuildOrder[] = {ADDR_F_LAST_NAME_INDEX, ADDR_F_COMPANY_INDEX, ADDR_F_CATEGORY_INDEX,
                           ADDR_F_SPARE_INDEX,     ADDR_F_FIRST_NAME_INDEX, ADDR_F_EMAIL_INDEX};
// Index key field of each slot.
const int kSlotIndex[ADDR_TAB_SLOTS] = {ADDR_F_LAST_NAME_INDEX, ADDR_F_COMPANY_INDEX, ADDR_F_CATEGORY_INDEX,
                                        ADDR_F_SPARE_INDEX,     ADDR_F_FIRST_NAME_INDEX, ADDR_F_EMAIL_INDEX};

// Gives 0 for a missing view or owner; EnsureList takes any value of 0 or below as no table.
BackTable TableOf(AddrViewState* view) { return view && view->owner ? view->owner->sectionTable : 0; }

// Frees the nodes together with the tab records they hold open. The next pointer is read before
// its node is freed, and a failing close is swallowed so that the rest of the list still goes,
// also while BuildList is passing on an exception.
void FreeList(AddrTabNode* head) {
    while (head) {
        AddrTabNode* next = head->next;
        if (head->tabRecord > 0) {
            try {
                BackRecClose(head->tabRecord, 0);
            } catch (...) {
            }
        }
        LocalFree(head);
        head = next;
    }
}

// The first value of the tab record's key: a single blank is the header's empty text.
void TabText(BackRecord tab, int index, char* out) {
    std::vector<std::string> keys = ReadKeys(tab, index);
    std::string text = keys.empty() ? std::string() : keys[0];
    if (text == " ") text.clear();
    // The size of 4 keeps at most three characters and the terminator.
    lstrcpynA(out, text.c_str(), 4);
}

// Follows the first link of a tab record to the next one. A missing link and a failed open both
// come back as 0, which ends the walk in BuildList. The link is closed here; the returned record
// is the caller's to close.
BackRecord NextTabRecord(BackRecord tab) {
    BackLink link = BackLinkOpenFirst(tab, 2);
    if (link <= 0) return 0;
    BackRecord next = BackLinkOpenDestRecEx(link, 1);
    BackLinkClose(link);
    return next > 0 ? next : 0;
}

// Counts entries without reading them: tab records lie in the index among the entries, so the gap
// between two neighbouring tabs is the number filed under the first. With 10 records and tabs at
// positions 1, 2 and 6, the counts are 0, 3 and 4, where the last tab is measured against total +
// 1 = 11.
AddrTabNode* BuildList(BackTable table, int index, int* tabRecords) {
    RecordRef first(BackRecOpenAt(table, index, BACK_POS_FIRST));
    // The index must begin with a tab record, because an entry in front of the first tab would lie
    // in no gap and be counted nowhere.
    if (!first.ok() || !AddrIsTabRecord(first.get())) {
        UtilRaiseError(1, "The Address table has no letter tabs.");
        return nullptr;
    }
    const long total = BackIndexGetCount(table, index);
    AddrTabNode* head = nullptr;
    AddrTabNode* last = nullptr;
    int ordinal = 0;
    RecordRef tab(first.Release());
    // Each tab record's position is read once: as the next one's, then as its own.
    long position = BackRecGetPos(tab.get(), index);
    try {
        while (tab.ok()) {
            auto* node = (AddrTabNode*)LocalAlloc(LPTR, sizeof(AddrTabNode));
            if (!node) UtilRaiseError(3, (unsigned)sizeof(AddrTabNode));
            node->ordinal = ordinal++;
            TabText(tab.get(), index, node->text);
            node->position = position;
            RecordRef next(NextTabRecord(tab.get()));
            long nextPosition = next.ok() ? BackRecGetPos(next.get(), index) : total + 1;
            node->count = nextPosition - node->position - 1;
            position = nextPosition;
            // From here the node owns the record and FreeList closes it. A node that cannot be
            // inserted is in no list yet, so record and node are given back by hand before the
            // error is raised.
            node->tabRecord = tab.Release();
            if (!PumpListInsertAfter(&head, node, last)) {
                BackRecClose(node->tabRecord, 0);
                LocalFree(node);
                UtilRaiseError(69);
            }
            last = node;
            tab.Reset(next.Release());
        }
    } catch (CTesException*) {
        // The caller's slot is assigned only on return, so it stays null after a failure and the
        // next request builds the list afresh.
        FreeList(head);
        throw;
    }
    // The total and the stale flag are kept on the first node only and stand for the whole list.
    head->total = total;
    head->stale = FALSE;
    // The first list built sets the number of tab records; later lists leave it alone until
    // AddrFreeTabLists sets it back to 0.
    if (*tabRecords == 0) *tabRecords = ordinal;
    return head;
}

// Refreshes positions and counts in place, keeping the nodes and their open records. On failure
// the stale flag stays set, so the next request tries again.
BOOL Recount(BackTable table, int index, AddrTabNode* head) {
    if (!head->stale) return TRUE;
    long total = BackIndexGetCount(table, index);
    if (total < 0) return FALSE;
    for (AddrTabNode* node = head; node; node = node->next) {
        long position = BackRecGetPos(node->tabRecord, index);
        if (position <= 0) return FALSE;
        node->position = position;
    }
    // A second pass is needed because each count uses the following node's new position. The last
    // tab takes what is left: with total 12 and position 7 it has 5 entries.
    for (AddrTabNode* node = head; node; node = node->next)
        node->count = node->next ? node->next->position - node->position - 1 : total - node->position;
    head->total = total;
    head->stale = FALSE;
    return TRUE;
}

// Finds the tab by the first character alone, so "Smith" is looked up as "S". The search starts
// behind the head, which is the header, and skips tabs without text. An empty value has no tab.
AddrTabNode* NodeOfValue(AddrTabNode* head, const std::string& value) {
    if (value.empty()) return nullptr;
    const char first[2] = {value[0], 0};
    for (AddrTabNode* node = head ? head->next : nullptr; node; node = node->next)
        if (node->text[0] && BackFileCompareText(node->text, first) == 0) return node;
    return nullptr;
}

// Moves the list along with one entry, so no recount is needed. With tabs at 1, 2 and 6 and a
// total of 10, adding one under the second tab raises its count to 4, moves the third to 7 and
// makes the total 11.
void Shift(AddrTabNode* head, AddrTabNode* node, int delta) {
    node->count += delta;
    head->total += delta;
    for (AddrTabNode* after = node->next; after; after = after->next) after->position += delta;
}

// A null text yields no values, so that side of an update does nothing.
std::vector<std::string> Values(const char* values, BOOL list) {
    if (!values) return {};
    if (list) return UnpackList(values);
    return {values};
}

}  // namespace

int AddrTabSlot(int indexField) {
    switch (indexField) {
    case ADDR_F_LAST_NAME_INDEX: return 0;
    case ADDR_F_COMPANY_INDEX: return 1;
    case ADDR_F_CATEGORY_INDEX:
    // The category field itself shares the slot of its index key.
    case ADDR_F_CATEGORIES: return 2;
    case ADDR_F_SPARE_INDEX: return 3;
    case ADDR_F_FIRST_NAME_INDEX: return 4;
    case ADDR_F_EMAIL_INDEX: return 5;
    default:
        UtilRaiseError(1, "No letter-tab list serves this field.");
        return -1;
    }
}

int AddrSlotIndex(int slot) { return slot >= 0 && slot < ADDR_TAB_SLOTS ? kSlotIndex[slot] : 0; }

namespace {

// Builds the slot's list when it is missing, else recounts it when stale. Each list costs a
// pass over its index, so a list is made only when something asks for it.
BOOL EnsureList(AddrViewState* view, int slot) {
    // While upkeep is suspended this succeeds without making a list, so callers must still check
    // the slot for null.
    if (view->upkeepSuspended) return TRUE;
    BackTable table = TableOf(view);
    if (table <= 0) {
        UtilRaiseError(1, "The Address section has no table.");
        return FALSE;
    }
    AddrTabNode*& head = view->tabLists[slot];
    if (!head) {
        head = BuildList(table, kSlotIndex[slot], &view->tabRecordCount);
        return head != nullptr;
    }
    return !head->stale || Recount(table, kSlotIndex[slot], head);
}

}  // namespace

// Stops at the first list that fails; those already made stay in their slots.
BOOL AddrBuildTabLists(AddrViewState* view) {
    if (!view) return FALSE;
    for (int index : kBuildOrder)
        if (!EnsureList(view, AddrTabSlot(index))) return FALSE;
    return TRUE;
}

// Only sets the flag; the recount waits until EnsureList is next asked for that list.
void AddrMarkTabListsStale(AddrViewState* view) {
    if (!view) return;
    for (AddrTabNode* head : view->tabLists)
        if (head) head->stale = TRUE;
}

void AddrFreeTabLists(AddrViewState* view) {
    if (!view) return;
    for (AddrTabNode*& head : view->tabLists) {
        FreeList(head);
        head = nullptr;
    }
    view->tabRecordCount = 0;
}

AddrTabNode* AddrFindTab(AddrViewState* view, const char* text, BOOL prefix) {
    if (!view) return nullptr;
    int slot = AddrTabSlot(view->sortIndex ? view->sortIndex : ADDR_F_LAST_NAME_INDEX);
    if (!EnsureList(view, slot)) return nullptr;
    AddrTabNode* head = view->tabLists[slot];
    if (!head) return nullptr;
    char first[2] = {text ? text[0] : (char)0, 0};
    CharUpperBuffA(first, 1);
    // A letter outside the view's alphabet can have no tab of its own, so the search below settles
    // for a neighbouring one.
    const bool missing = first[0] && !strchr(view->alphabet, first[0]);
    AddrTabNode* lettered = nullptr;
    AddrTabNode* last = head;
    for (AddrTabNode* node = head->next; node; node = node->next) {
        last = node;
        if (!lettered && node->text[0]) lettered = node;
    }
    // Null or empty text ends here, so the comparisons below can read the text. It gets the first
    // tab with a letter, or the last tab if none has one.
    if (!first[0]) return lettered ? lettered : last;
    for (AddrTabNode* node = head->next; node; node = node->next) {
        if (!node->text[0]) continue;
        int order = prefix ? BackFileCompareTextPrefix(text, node->text) : BackFileCompareText(first, node->text);
        if (order == -2) {
            UtilRaiseError(1, "The letter tab of a text cannot be found.");
            return nullptr;
        }
        if (order == 0) return node;
        // The first tab sorting after a missing letter ends the search, and the tab before it is
        // taken: with tabs A, B and D, a missing C files under B. In front of the first lettered
        // tab that tab itself is used, not the header.
        if (missing && order < 0) return node == lettered ? node : node->prev;
    }
    return lettered ? lettered : last;
}

BOOL AddrUpdateTabCounts(AddrViewState* view, int slot, const char* oldValues, const char* newValues, BOOL list) {
    // A list not yet built needs no upkeep, since building it counts the index as it then stands.
    if (!view || view->upkeepSuspended || slot < 0 || slot >= ADDR_TAB_SLOTS) return TRUE;
    AddrTabNode* head = view->tabLists[slot];
    if (!head) return TRUE;
    for (const std::string& value : Values(oldValues, list)) {
        AddrTabNode* node = NodeOfValue(head, value);
        // An old value without a tab is passed over and a count never drops below 0, whereas a new
        // value without a tab is an error.
        if (node && node->count > 0) Shift(head, node, -1);
    }
    for (const std::string& value : Values(newValues, list)) {
        AddrTabNode* node = NodeOfValue(head, value);
        if (!node) {
            UtilRaiseError(1, "A key files under no letter tab.");
            return FALSE;
        }
        Shift(head, node, +1);
    }
    return TRUE;
}

int AddrEffectivePageSize(const AddrViewState* view) {
    // The card view has not measured yet, or measured nothing: one entry per page still
    // pages the section without dividing by zero.
    return view && view->pageSize > 0 ? view->pageSize : 1;
}

static AddrPaging PagingOf(AddrViewState* view) {
    AddrPaging paging{};
    paging.pageSize = AddrEffectivePageSize(view);
    paging.viewMode = view->options.viewMode;
    paging.tabPageMode = view->options.tabPageMode;
    paging.spreadPosition = view->spreadPosition;
    paging.spreadPage = view->spreadPage;
    paging.pageCount = view->owner ? view->owner->pageCount : 0;
    return paging;
}

AddrTabNode* AddrCurrentTabList(AddrViewState* view) {
    if (!view) return nullptr;
    int slot = AddrTabSlot(view->sortIndex);
    if (slot < 0 || !EnsureList(view, slot)) return nullptr;
    AddrTabNode* head = view->tabLists[slot];
    if (!head) return nullptr;
    // A list built or recounted since the last count has no pages, or old ones: the page
    // arithmetic walks them, so they are counted again with the list.
    AddrPaging paging = PagingOf(view);
    int count = AddrPageCount(head, &paging);
    if (count <= 0) return nullptr;
    if (view->owner) view->owner->pageCount = count;
    return head;
}

int AddrComputePageCount(AddrViewState* view) {
    // Called for its side effect: it stores the fresh page count in the owner, which is read next.
    if (!AddrCurrentTabList(view)) return -1;
    return view->owner ? view->owner->pageCount : -1;
}

int AddrEntryPage(AddrViewState* view, BackRecord record) {
    if (!view || record <= 0) return -1;
    long position;
    {
        // Error 127 from the position lookup is trapped in this block only, then cleared and shown
        // as a message.
        UtilTrap trap(127);
        position = BackRecGetPos(record, view->sortIndex);
        if (trap.Hits()) {
            UtilClearError();
            UtilMessageBox(GetActiveWindow(), UtilGetResourceModule(), nullptr, 52054, MB_ICONEXCLAMATION);
        }
    }
    if (position <= 0) return -1;
    AddrTabNode* head = AddrCurrentTabList(view);
    if (!head) return -1;
    // Must follow AddrCurrentTabList, which stores the page count that PagingOf copies.
    AddrPaging paging = PagingOf(view);
    return AddrPositionToPage(head, &paging, position, AddrIsTabRecord(record));
}
