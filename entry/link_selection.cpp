// A new entry linked to the entries selected when it was asked for: the entry dialog gets the
// selection, the window a fresh one, and the dialog's save links each selected entry to the
// new one.
#include <string.h>

#include "entry.h"
#include "entry_handlers.h"
#include "links_res.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// A LocalAlloc'd text freed on every way out.
struct LocalText {
    char* text = nullptr;
    ~LocalText() {
        if (text) LocalFree(text);
    }
};

char* AllocText(size_t size) {
    char* text = (char*)LocalAlloc(LPTR, size);
    if (!text) UtilRaiseError(3, (int)size);
    return text;
}

char* LoadText(UINT id) {
    char* text = AppLoadString(UtilGetResourceModule(), id);
    if (!text) UtilRaiseError(41, id);
    return text;
}

// The one selected entry's description, as its section writes it for link lists.
char* DescribeEntry(HWND window, INT_PTR entry) {
    char* text = AllocText(129);
    if (!text) return nullptr;
    EntryTextRequest request = {};
    request.view = EntryFindSectionView(window, (BackRecord)entry);
    request.record = entry;
    request.text = text;
    request.size = 128;
    request.format = 2;
    PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    text[128] = 0;
    return text;
}

// One selected entry joined to the new one inside its own table's write bracket and lock.
bool LinkOne(HWND window, BackRecord selected, BackRecord made, BOOL noUndo) {
    BackTable table = BackRecGetTable(selected);
    if (!Usable(table) || !BackTableBeginWrite(table)) return false;
    bool lockedHere = false;
    bool ok = false;
    try {
        if (!BackRecIsLocked(selected)) {
            if (BackRecLock(selected) != 1) {
                BackTableEndWrite(table, 0);
                return false;
            }
            lockedHere = true;
        }
        ok = (noUndo || BookSetUndoLink(window, selected, made, 1, 0)) && BackLinkCreate(selected, made, 1, 1) &&
             BackRecWrite(selected, 1);
    } catch (CTesException*) {
        ok = false;
    }
    if (lockedHere) BackRecUnlock(selected);
    if (!BackTableEndWrite(table, ok ? 1 : 0)) ok = false;
    return ok && LinkUpdateEntryMarkers(window, selected);
}

} // namespace

int EntryCreateLinkedEntry(HWND window, SectionInstance* target) {
    LocalText format, argument, text;
    format.text = LoadText(IDS_LINK_NEW_ENTRY_TEXT);
    if (!format.text) return 0;
    int count = SelCountEntries(window);
    if (count <= 0) return 1;
    if (count == 1) {
        SelectionNode* node = nullptr;
        SelGetFirstEntry(window, nullptr, &node);
        if (!node) return 0;
        argument.text = DescribeEntry(window, (INT_PTR)node->entry);
    } else {
        argument.text = LoadText(IDS_LINK_SEVERAL_ENTRIES);
    }
    if (!argument.text) return 0;
    size_t size = strlen(format.text) + strlen(argument.text) + 1;
    text.text = AllocText(size);
    if (!text.text) return 0;
    UtilFormat(text.text, (int)size, format.text, argument.text);

    PumpSelectionPart* fresh = PumpAddSelectionPart(window);
    if (!fresh) return 0;
    PumpSelectionPart* previous = nullptr;
    int opened = 0;
    try {
        PumpSetFocusObject(window, nullptr);
        previous = SelSwapSelection(window, fresh);
        SectionOpenEntryRequest request = {};
        request.section = target;
        request.linkCaption = text.text;
        request.linkEntry = (uintptr_t)previous;
        request.tempEntries = (PumpObject*)previous;
        opened = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    } catch (CTesException*) {
        opened = 0;
    }
    if (opened) return 1;
    // The dialog did not take the selection: the window gets it back.
    if (previous) {
        try {
            SelSwapSelection(window, previous);
        } catch (CTesException*) {
        }
    }
    PumpRemoveSelectionGroup(window, fresh);
    return 0;
}

BOOL LinkSelectionToEntry(HWND window, INT_PTR record, PumpObject* handed, BOOL noUndo) {
    auto* part = (PumpSelectionPart*)handed;
    BackRecord made = (BackRecord)record;
    BackTable table = Usable(made) ? BackRecGetTable(made) : 0;
    if (!part || !Usable(table)) return FALSE;
    if (!BackTableBeginWrite(table)) return FALSE;
    bool lockedHere = false;
    bool ok = true;
    try {
        if (!BackRecIsLocked(made)) {
            ok = BackRecLock(made) == 1;
            lockedHere = ok;
        }
        // Last selected first: the part keeps the latest selected entry at its head.
        SelectionNode* node = ok ? SelBeginForward(window, part) : nullptr;
        if (node == (SelectionNode*)-1) ok = false;
        for (; ok && node && node != (SelectionNode*)-1; node = SelNextForward(window, part)) {
            if (node->removalPending) continue;
            ok = LinkOne(window, (BackRecord)node->entry, made, noUndo);
        }
        if (node == (SelectionNode*)-1) ok = false;
        ok = ok && BackRecWrite(made, 1) && LinkUpdateEntryMarkers(window, made);
    } catch (CTesException*) {
        ok = false;
    }
    // A lock the dialog holds stays its own; one taken here goes.
    if (lockedHere) BackRecUnlock(made);
    if (!BackTableEndWrite(table, ok ? 1 : 0)) ok = false;
    return ok ? TRUE : FALSE;
}

int EntryReleaseLinkSelection(HWND window, PumpSelectionPart* part) {
    if (part) PumpRemoveSelectionGroup(window, part);
    return 1;
}

int EntryReleaseTempRecord(HWND window, PumpObject* handed) {
    return EntryReleaseLinkSelection(window, (PumpSelectionPart*)handed);
}
