// Doubly linked lists of the link dialogs and of the book's deferred refresh queue: a node
// starts with the previous and next node and its key; a list is a pointer to its first node.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A zero-filled node of size bytes appended with its key; none after error 3.
void* EntryListAdd(void* headPtr, size_t size, uintptr_t key);
// Inserts after the predecessor, or after the last node when none (an empty list just takes the
// node). 1, or 0 after error 69 when the node would follow itself.
int EntryListInsertAfter(void* headPtr, void* after, void* node);
// The first node with the key; a key of none finds nothing.
void* EntryListFind(void* first, uintptr_t key);
// Takes the node out (1), or 0 after error 69 when it is in no list.
int EntryListUnlink(void* headPtr, void* node);
// Unlinks the node and frees it.
int EntryListRemove(void* headPtr, void* node);
