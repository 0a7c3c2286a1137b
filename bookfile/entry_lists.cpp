// The doubly linked lists of the link dialogs' running instances and of the deferred refresh
// queue: nodes start with the previous and next node, the third word is the node's key.
#include "entry_lists.h"

#include "pump.h"

#include "util_error.h"

namespace {

struct ListNode {
    ListNode* prev;
    ListNode* next;
    uintptr_t key;
};

} // namespace

void* EntryListAdd(void* headPtr, size_t size, uintptr_t key) {
    if (size < sizeof(ListNode)) size = sizeof(ListNode);
    auto* node = (ListNode*)LocalAlloc(LPTR, size);
    if (!node) {
        UtilRaiseError(3, (unsigned)size);
        return nullptr;
    }
    if (!EntryListInsertAfter(headPtr, nullptr, node)) {
        LocalFree(node);
        return nullptr;
    }
    node->key = key;
    return node;
}

int EntryListInsertAfter(void* headPtr, void* afterIn, void* nodeIn) {
    auto** head = (ListNode**)headPtr;
    auto* node = (ListNode*)nodeIn;
    auto* after = (ListNode*)afterIn;
    if (!after) {
        if (!*head) {
            *head = node;
            return 1;
        }
        for (after = *head; after->next; after = after->next) {
        }
    }
    if (node == after) {
        UtilRaiseError(69);
        return 0;
    }
    node->prev = after;
    node->next = after->next;
    if (after->next) after->next->prev = node;
    after->next = node;
    return 1;
}

void* EntryListFind(void* first, uintptr_t key) {
    if (!key) return nullptr;
    for (auto* node = (ListNode*)first; node; node = node->next)
        if (node->key == key) return node;
    return nullptr;
}

int EntryListUnlink(void* headPtr, void* node) { return PumpListUnlink(headPtr, node); }

int EntryListRemove(void* headPtr, void* node) {
    if (!EntryListUnlink(headPtr, node)) return 0;
    LocalFree(node);
    return 1;
}
