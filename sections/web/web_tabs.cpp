// Letter tabs of a Web addresses section: one list per index built from the divider records
// the table holds, the number of cards under each, kept in step while cards change, and the
// tab a typed or clicked text means.
#include "web_private.h"

#include <string.h>

#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

// Keeps one list of letter tabs per index in the section's state. EnsureList makes a list on first
// use by walking the divider records, and each node then holds its divider open. Card changes are
// followed in memory by UrlAdjustTabCounts, or UrlInvalidateTabs marks the lists so that the next
// use reads the positions from the index again; UrlResetTabs drops them altogether. A place in
// this array is the slot number that UrlTabSlot returns, so the two must be changed together.
const int kSlotIndex[URL_TAB_LISTS] = {URL_F_CATEGORY_INDEX, URL_F_TITLE_INDEX, URL_F_ADDRESS_INDEX};

// Each node owns its divider's handle. A close that throws is swallowed so that the rest of the
// list is still freed.
void FreeList(UrlTabNode* head) {
    while (head) {
        UrlTabNode* next = head->next;
        if (head->divider > 0) {
            try {
                BackRecClose(head->divider, 0);
            } catch (CTesException*) {
            }
        }
        LocalFree(head);
        head = next;
    }
}

// The divider's key in the index; a leading blank (the header's key) reads as empty.
void Letter(BackRecord divider, int index, char* out) {
    const char* key = BackFieldGetText(divider, index, 0);
    out[0] = 0;
    if (!key || key[0] == ' ') return;
    // Keeps at most three characters and the terminator, so out needs room for four: a key "ABCD"
    // becomes "ABC".
    lstrcpynA(out, key, 4);
}

// The next divider of the chain: 0 at its end, -1 (error 1 raised) when it cannot be read.
BackRecord NextDivider(BackRecord divider) {
    BackLink link = BackLinkOpenFirst(divider, 2);
    if (link == 0) return 0;
    BackRecord next = link > 0 ? BackLinkOpenDestRecEx(link, 1) : -1;
    // Closed before the error below is raised, so that a throw does not leave the link open.
    if (link > 0) BackLinkClose(link);
    if (next == -1) {
        UtilRaiseError(1, "A letter-tab divider's link cannot be followed.");
        return -1;
    }
    return next;
}

// Closes its record unless Release has handed it out; 0 and -1 are ignored. It must not be copied,
// or the same handle would be closed twice.
struct Held {
    BackRecord r;
    ~Held() {
        if (r > 0) BackRecClose(r, 0);
    }
    BackRecord Release() {
        BackRecord out = r;
        r = 0;
        return out;
    }
};

// A list under construction, freed unless handed out.
struct Building {
    UrlTabNode* head = nullptr;
    ~Building() { FreeList(head); }
};

// Follows the divider chain from the index's first record. A damaged book whose chain comes
// back on itself would be followed for ever: no index holds more dividers than records.
UrlTabNode* BuildList(BackTable table, int index, int* tabCount) {
    // The chain starts at the header divider, which has to be the very first record of the index.
    Held first{BackRecOpenAt(table, index, BACK_POS_FIRST)};
    if (first.r <= 0 || !UrlIsPlaceholder(first.r)) {
        UtilRaiseError(1, "The Web addresses table has no letter tabs.");
        return nullptr;
    }
    // Counts the dividers as well as the cards.
    const long total = BackIndexGetCount(table, index);
    long position = BackRecGetPos(first.r, index);
    if (total <= 0 || position <= 0) {
        UtilRaiseError(1, "The Web addresses index cannot be counted.");
        return nullptr;
    }
    Building list;
    UrlTabNode* last = nullptr;
    int16_t ordinal = 0;
    Held tab{first.Release()};
    while (tab.r > 0) {
        // With 30 records in the index the 31st step is refused.
        if (ordinal >= total) {
            UtilRaiseError(1, "The letter-tab dividers of the Web addresses table form a loop.");
            return nullptr;
        }
        auto* node = (UrlTabNode*)LocalAlloc(LPTR, sizeof(UrlTabNode));
        if (!node) {
            UtilRaiseError(3, (unsigned)sizeof(UrlTabNode));
            return nullptr;
        }
        node->ordinal = ordinal++;
        Letter(tab.r, index, node->letter);
        node->position = position;
        // The node owns the handle from here, but Building frees only linked nodes, so a failed
        // insertion has to close it by hand.
        node->divider = tab.Release();
        if (!PumpListInsertAfter(&list.head, node, last)) {
            BackRecClose(node->divider, 0);
            LocalFree(node);
            UtilRaiseError(69);
            return nullptr;
        }
        last = node;
        Held next{NextDivider(node->divider)};
        if (next.r == -1) return nullptr;
        // One past the end of the index, so that the last tab is counted like the others. With 10
        // records and dividers at 1, 4 and 8 the counts are 2, 3 and 2.
        long nextPosition = total + 1;
        if (next.r > 0) {
            nextPosition = BackRecGetPos(next.r, index);
            if (nextPosition <= 0) {
                UtilRaiseError(1, "A letter-tab divider has no place in its index.");
                return nullptr;
            }
        }
        node->count = nextPosition - position - 1;
        position = nextPosition;
        tab.r = next.Release();
    }
    UrlTabNode* head = list.head;
    // Takes the list out of the guard's care, which would otherwise free it on return.
    list.head = nullptr;
    head->total = total;
    head->dirty = FALSE;
    // The header is included in the number. Only the first list built sets it; the others leave it
    // alone.
    if (*tabCount == 0) *tabCount = ordinal;
    return head;
}

// Refreshes positions and counts but keeps nodes and letters, so it fits changed cards, not
// changed dividers. On failure dirty stays set and the next use tries again.
BOOL Recount(BackTable table, int index, UrlTabNode* head) {
    long total = BackIndexGetCount(table, index);
    if (total <= 0) return FALSE;
    for (UrlTabNode* node = head; node; node = node->next) {
        long position = BackRecGetPos(node->divider, index);
        if (position <= 0) return FALSE;
        node->position = position;
    }
    // Runs only after every position is fresh, since each count needs the next node's position.
    // The last tab takes what remains: 10 records with its divider at 8 leave 2.
    for (UrlTabNode* node = head; node; node = node->next)
        node->count = node->next ? node->next->position - node->position - 1 : total - node->position;
    head->total = total;
    head->dirty = FALSE;
    return TRUE;
}

BOOL EnsureList(BackTable table, UrlSectionState* state, int slot) {
    // A reference, so that a list built here lands in the state. After a failed build the slot
    // stays null and is tried again on the next use.
    UrlTabNode*& head = state->tabLists[slot];
    if (!head) {
        head = BuildList(table, kSlotIndex[slot], &state->tabCount);
        return head != nullptr && head->total > 0;
    }
    if (head->dirty && !Recount(table, kSlotIndex[slot], head)) return FALSE;
    return head->total > 0;
}

// The first lettered tab whose letter compares equal to the text's first character.
UrlTabNode* NodeOfLetter(UrlTabNode* head, const char* text) {
    if (!text || !text[0]) return nullptr;
    const char first[2] = {text[0], 0};
    for (UrlTabNode* node = head ? head->next : nullptr; node; node = node->next)
        if (node->letter[0] && BackFileCompareText(node->letter, first) == 0) return node;
    return nullptr;
}

// Keeps the list as Recount would find it. A card added under the divider at 4, with the next one
// at 8, raises that count from 3 to 4, moves the next divider to 9 and adds one to the total.
void Shift(UrlTabNode* head, UrlTabNode* node, int delta) {
    node->count += delta;
    head->total += delta;
    for (UrlTabNode* after = node->next; after; after = after->next) after->position += delta;
}

// With several set, letters is a run of terminated strings closed by an empty one: "A\0B\0\0"
// gives A and B. Otherwise it is one string, and null gives nothing.
std::vector<std::string> Letters(const char* letters, BOOL several) {
    std::vector<std::string> out;
    if (!letters) return out;
    if (!several) {
        out.push_back(letters);
        return out;
    }
    for (const char* p = letters; *p; p += strlen(p) + 1) out.push_back(p);
    return out;
}

}  // namespace

// The category field and its index share slot 0. An unknown index raises an error and gives -1,
// which must not be used as a subscript.
int UrlTabSlot(int index) {
    switch (index) {
    case URL_F_CATEGORY_INDEX:
    case URL_F_CATEGORIES: return 0;
    case URL_F_TITLE_INDEX: return 1;
    case URL_F_ADDRESS_INDEX: return 2;
    default: UtilRaiseError(1, "No letter-tab list serves this index."); return -1;
    }
}

BOOL UrlBuildTabs(BackTable table, UrlSectionState* state) {
    if (!state) return FALSE;
    // During an import nothing is built or counted, and that is reported as success.
    if (state->flags & URL_STATE_IMPORTING) return TRUE;
    for (int slot = 0; slot < URL_TAB_LISTS; ++slot)
        if (!EnsureList(table, state, slot)) return FALSE;
    return TRUE;
}

void UrlResetTabs(UrlSectionState* state) {
    if (!state) return;
    for (UrlTabNode*& head : state->tabLists) {
        FreeList(head);
        head = nullptr;
    }
    // Lets the next list that is built set the number of tabs again.
    state->tabCount = 0;
}

// Only the head carries the mark. Nodes and divider handles stay, and the recount waits until
// EnsureList meets the list.
void UrlInvalidateTabs(UrlSectionState* state) {
    if (!state) return;
    for (UrlTabNode* head : state->tabLists)
        if (head) head->dirty = TRUE;
}

// The list stays the property of the state and lasts until UrlResetTabs.
UrlTabNode* UrlCurrentTabList(UrlSectionState* state) {
    if (!state || !state->owner) return nullptr;
    int slot = UrlTabSlot(state->sortIndex);
    if (slot < 0) return nullptr;
    if (!state->tabLists[slot] || state->tabLists[slot]->dirty) {
        if (!EnsureList(state->owner->sectionTable, state, slot)) {
            // A failed recount can return without an error, so one is raised here for the caller.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The letter tabs of the Web addresses section cannot be had.");
            return nullptr;
        }
    }
    return state->tabLists[slot];
}

// Takes the old letters out before adding the new ones: a card moved from A to B leaves the total
// as it was. FALSE after the two loops means that a new letter has no tab; an old letter without
// one is passed over.
BOOL UrlAdjustTabCounts(UrlSectionState* state, int index, const char* oldLetters, const char* newLetters,
                        BOOL several) {
    if (!state) return FALSE;
    if (state->flags & URL_STATE_IMPORTING) return TRUE;
    int slot = UrlTabSlot(index);
    if (slot < 0) return FALSE;
    UrlTabNode* head = state->tabLists[slot];
    if (!head) return TRUE;  // built later from the table as it stands
    for (const std::string& letter : Letters(oldLetters, several)) {
        if (letter.empty()) continue;
        UrlTabNode* node = NodeOfLetter(head, letter.c_str());
        // A count does not go below zero, and in that case the total and the later positions stay
        // as well.
        if (node && node->count > 0) Shift(head, node, -1);
    }
    BOOL found = TRUE;
    for (const std::string& letter : Letters(newLetters, several)) {
        if (letter.empty()) continue;
        UrlTabNode* node = NodeOfLetter(head, letter.c_str());
        if (node) Shift(head, node, +1);
        else found = FALSE;
    }
    return found;
}

// Compares in one of two ways, by the whole text as a prefix or by its upper-cased first character
// alone. The node returned belongs to the state's current list.
UrlTabNode* UrlFindTabForText(UrlSectionState* state, const char* text, BackRecord record, int indexArgument) {
    if (!state) return nullptr;
    char ch[2] = {text ? text[0] : (char)0, 0};
    CharUpperBuffA(ch, 1);
    const bool inAlphabet = ch[0] && state->alphabet && strchr(state->alphabet, ch[0]) != nullptr;
    UrlTabNode* head = UrlCurrentTabList(state);
    if (!head) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The letter tabs of the Web addresses section cannot be had.");
        return nullptr;
    }
    UrlTabNode* firstLettered = nullptr;
    UrlTabNode* last = head;
    for (UrlTabNode* node = head; node; node = node->next) {
        if (!firstLettered && node->letter[0]) firstLettered = node;
        last = node;
    }
    // Empty text means the first lettered tab, or the last tab when none has a letter.
    if (!ch[0]) return firstLettered ? firstLettered : last;

    UrlTabNode* previous = nullptr;
    for (UrlTabNode* node = head; node; node = node->next) {
        if (!node->letter[0]) continue;
        // The whole text is used only when no record is given and either the divider is not open
        // or indexArgument is 0.
        const bool prefix = record == 0 && (node->divider <= 0 || indexArgument == 0);
        int order = prefix ? BackFileCompareTextPrefix(text, node->letter) : BackFileCompareText(ch, node->letter);
        if (order == -2) return nullptr;
        if (order == 0) return node;
        if (!inAlphabet && !prefix && order < 0) {
            // A character the alphabet lacks files under the tab before the first that sorts after it.
            if (node->ordinal == 1 || !previous) return firstLettered;
            // A character that sorts between B and C gives B.
            return previous;
        }
        previous = node;
    }
    // Reached when no tab matched and none of the returns above applied; null if the list has no
    // lettered tab.
    return firstLettered;
}
