// Giving the remembered focus back when no object holds it: the section of the remembered
// entry, or of the remembered key, is asked to show it again, and the object bearing the
// key gets the focus.
#include "book_handlers.h"

#include "framework/section_view.h"

namespace {

int Raise(HWND window, UINT message, void* record, PumpMsg* out = nullptr) {
    return PumpRaiseEventEvent(window, message, 0, (LPARAM)record, nullptr, out);
}

// A key's section jumps to it by the property (kind 5); a section that does not answer is
// asked to show the number in the key's name instead.
int ShowKey(HWND window, PumpProperty* key) {
    uintptr_t keyPointer = 0;
    const char* name = nullptr;
    if (!PumpPropertyGet(window, key, &keyPointer, &name)) return PUMP_FAIL;
    TypeAheadJump jump = {};
    jump.section = (SectionInstance*)keyPointer;
    jump.kind = 5;
    jump.focusKey = key;
    jump.row = -1;
    PumpMsg answer = PumpMsg();
    if (!Raise(window, PUMP_MSG_JUMP, &jump, &answer)) return PUMP_FAIL;
    if (answer.result == 0) {
        BookShowEntryRecord show = {keyPointer, (uintptr_t)(name ? UtilParseNumber(name) : 0), 1};
        if (!Raise(window, PUMP_MSG_SHOW_ENTRY, &show)) return PUMP_FAIL;
    }
    if (PumpObject* bearer = PumpFindObjectByKey(window, key))
        if (!BookFocusObject(window, bearer)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

} // namespace

int BookShowEntryInSection(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        const PumpFocusState* state = PumpGetFocusState(window);
        if (!state) return PUMP_CONTINUE;
        const PumpFocusState remembered = *state; // the next look overwrites the record
        if (remembered.focusEntry) {
            // An entry no open section shows (its section went, or it is another book's) has
            // nowhere to be shown: the keys go on from the first object instead.
            if (EntrySectionView* view = EntryFindSectionView(window, (BackRecord)remembered.focusEntry)) {
                BookShowEntryRecord show = {(uintptr_t)view, remembered.focusEntry, 0};
                if (!Raise(window, PUMP_MSG_SHOW_ENTRY, &show)) return PUMP_FAIL;
            }
        }
        if (remembered.focusKey) return ShowKey(window, remembered.focusKey);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
