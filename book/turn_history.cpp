// The turn-back history: where the book was before each remembered turn, newest first,
// at most 500 places, emptied when the book closes.
#include "book_handlers.h"

#include "app_data.h"
#include "util_error.h"

namespace {

const int kHistoryLimit = 500;

// LocalFree returns null on success and the handle itself on failure, so a non-null result is the
// error case.
void FreeNode(TurnHistoryNode* node) {
    if (LocalFree(node)) UtilRaiseError(37, "LocalFree");
}

// The oldest entry: the last one of the list.
TurnHistoryNode* Oldest(AppData* data) {
    // An empty list gives null, which the trimming loop checks for.
    TurnHistoryNode* node = data->TurnHistory;
    while (node && node->next) node = node->next;
    return node;
}

} // namespace

BOOL BookRememberPosition(AppData* data, SectionInstance* section, int page, int side) {
    if (!data) return FALSE;
    // LPTR zeroes the block, so the node's next pointer starts out null.
    auto* node = (TurnHistoryNode*)LocalAlloc(LPTR, sizeof(TurnHistoryNode));
    if (!node) UtilRaiseError(3, (unsigned)sizeof(TurnHistoryNode));
    node->section = section;
    node->page = page;
    node->side = side;
    if (!PumpListInsertBefore(&data->TurnHistory, node, nullptr)) {
        // The list has not taken the node, so it is still ours to release.
        LocalFree(node);
        return FALSE;
    }
    data->TurnHistoryCount++;
    // With 500 entries remembered, a new one makes 501, and one pass drops the oldest to return to
    // 500.
    while (data->TurnHistoryCount > kHistoryLimit) {
        TurnHistoryNode* oldest = Oldest(data);
        if (!oldest || !PumpListUnlink(&data->TurnHistory, oldest)) return FALSE;
        // Counted down before FreeNode, which can raise, so the count still matches the list.
        data->TurnHistoryCount--;
        FreeNode(oldest);
    }
    return TRUE;
}

int BookTurnBack(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    TurnHistoryNode* newest = data->TurnHistory;
    // Nothing to go back to counts as success, so the command reports PUMP_HANDLED.
    if (!newest) return 1;
    // An entry whose turn fails stays for the next try.
    if (newest->section && !BookTurnTo(window, 0x208, newest->section, newest->page, newest->side)) return 0;
    // An entry without a section gets here with no turn made and is just dropped.
    if (!PumpListUnlink(&data->TurnHistory, newest)) return 0;
    data->TurnHistoryCount--;
    FreeNode(newest);
    return 1;
}

int BookTurnBackCommand(PumpMsg* msg, uintptr_t*) {
    try {
        return BookTurnBack(msg->window) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookClearTurnHistory(HWND window, uintptr_t*) {
    AppData* data = AppGetData(window);
    if (!data) return 1;
    try {
        while (TurnHistoryNode* node = data->TurnHistory) {
            PumpListUnlink(&data->TurnHistory, node);
            FreeNode(node);
        }
    } catch (CTesException*) {
        data->TurnHistoryCount = 0;
        return 0;
    }
    data->TurnHistoryCount = 0;
    return 1;
}
