// Giving a page object or an entry the book's focus, for code that is not a mouse or key
// gesture: the focus setter goes through the same rule as a click.
#include "book_handlers.h"
#include "book_input.h"

#include "framework/section_view.h"
#include "tsutil.h"
#include "util_error.h"

int BookSetFocusObject(HWND window, PumpObject* object, int withKeys) {
    if (object && !(PumpObjectAttributes(object)->flags & PUMP_ATTR_FOCUSABLE)) return 1;
    int shift = withKeys && GetKeyState(VK_SHIFT) < 0 ? 1 : 0;
    return BookFocusAndSelect(window, object, shift, shift);
}

int BookFocusObject(HWND window, PumpObject* object) { return BookSetFocusObject(window, object, 0); }

int BookSelectEntry(HWND window, BackRecord entry) {
    try {
        // A keyed object that carries the entry (a group heading showing its first entry) is no
        // object of the entry: focused, it would leave the entry unselected.
        if (PumpObject* shown =
                PumpFindObjectByEntry(window, (uintptr_t)entry, PUMP_ATTR_FOCUSABLE, PUMP_ATTR_KEY_FOCUS))
            return BookFocusObject(window, shown);
        // Not on the pages: the record itself is the focus, selected in the view of its table.
        if (!PumpSetFocusObjectEx(window, (uintptr_t)entry)) return 0;
        if (!SelClearKeepMarked(window, nullptr)) return 0;
        EntrySectionView* view = EntryFindSectionView(window, entry);
        return SelSelectEntry(window, (uintptr_t)entry, (uintptr_t)view);
    } catch (CTesException*) {
        return 0;
    }
}
