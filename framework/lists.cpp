// The generic doubly linked list under every list of the framework: nodes
// start with previous and next, a list is a head pointer.
#include "pump_private.h"

namespace {

// Every list node type must begin with these two pointers, in this order, because the functions
// below cast any node to this layout.
struct Node {
    Node* prev;
    Node* next;
};

}  // namespace

// A null afterIn means append, which walks the whole list to find its end. No tail pointer is kept
// here, so an owner that has one must update it.
int PumpListInsertAfter(void* headPtr, void* nodeIn, void* afterIn) {
    Node** head = (Node**)headPtr;
    Node* node = (Node*)nodeIn;
    Node* after = (Node*)afterIn;
    if (node == after) {
        UtilRaiseError(69);
        return 0;
    }
    if (!after) {
        after = *head;
        while (after && after->next) after = after->next;
    }
    if (!after) {
        node->prev = nullptr;
        node->next = nullptr;
        *head = node;
        return 1;
    }
    node->prev = after;
    node->next = after->next;
    if (after->next) after->next->prev = node;
    after->next = node;
    return 1;
}

// A null beforeIn means the front of the list.
int PumpListInsertBefore(void* headPtr, void* nodeIn, void* beforeIn) {
    Node** head = (Node**)headPtr;
    Node* node = (Node*)nodeIn;
    Node* before = (Node*)beforeIn;
    if (node == before) {
        UtilRaiseError(69);
        return 0;
    }
    if (!before) before = *head;
    node->next = before;
    node->prev = before ? before->prev : nullptr;
    if (before) {
        if (before->prev) before->prev->next = node;
        before->prev = node;
    }
    // Covers the empty list too, where both sides are null. Putting N before B in A, B leaves the
    // head at A.
    if (*head == before) *head = node;
    return 1;
}

int PumpListUnlink(void* headPtr, void* nodeIn) {
    Node** head = (Node**)headPtr;
    Node* node = (Node*)nodeIn;
    // A node without neighbours that isn't the head is in no list. Since the links are cleared
    // below, unlinking the same node twice raises error 69.
    if (!node->prev && !node->next && *head != node) {
        UtilRaiseError(69);
        return 0;
    }
    if (node->prev) node->prev->next = node->next;
    else *head = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
    return 1;
}
