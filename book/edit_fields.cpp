// Helpers of in-place editing on page objects: the focused entry above a clicked field,
// the next text field of an entry for Tab, a field object's display text, and the
// cursor over editable fields.
#include "book.h"
#include "book_handlers.h"
#include "book_input.h"

#include "render/elements.h"
#include "tsutil.h"

namespace {

const DWORD kAddressTable = 1024;
const UINT kRichFieldType = 26;

bool IsFieldObject(HWND window, PumpObject* object) {
    return PumpGetTypeRoot(window, object->attributes->type) == ELEM_TYPE_ELEMENT ||
           object->attributes->type == ELEM_TYPE_ELEMENT;
}

// Asks the control's window for its own cursor by showing it the pointer, without taking
// the keyboard from whoever has it.
void ShowControlThePointer(HWND window, HWND control, POINT pt) {
    MapWindowPoints(window, control, &pt, 1);
    HWND had = GetFocus();
    SetFocus(control);
    SendMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    SetFocus(had);
}

} // namespace

PumpObject* BookFindEditableAncestor(PumpObject* object) {
    for (PumpObject* o = object; o && o->attributes->entry; o = o->parent)
        if (o->attributes->flags & PUMP_ATTR_FOCUSED) return o;
    return nullptr;
}

int BookFindNextTextField(HWND window, PumpObject* object, void* user) {
    auto* walk = (BookFieldWalk*)user;
    if (object == walk->start) {
        walk->startPassed = TRUE;
        return 1;
    }
    if (!walk->startPassed) return 1;
    if (!IsFieldObject(window, object)) return 1;
    const ElementTemplate* row = RenderGetObjectRow(object->attributes);
    if (!row) return 1;
    if (row->kind == ELEM_KIND_RICH_TEXT) {
        walk->result = object;
        return 1;
    }
    if ((row->kind == 0 || row->kind == ELEM_KIND_PAINT) && row->subKind == 6) {
        // A new entry not stored yet (a blank time slot) has nothing written: its first text
        // field is where the user types.
        auto entry = (BackRecord)object->attributes->entry;
        if (!BackRecIsStored(entry)) {
            walk->result = object;
            return 0;
        }
        const char* text = BookGetEntryFieldText(object->attributes, row);
        if (!text) return 0;
        if (!*text) return 1;
        walk->result = object;
        return 0;
    }
    return 1;
}

const char* BookGetEntryFieldText(const struct PumpObjectAttributes* attr, const ElementTemplate* row) {
    if (!attr || !row || !attr->entry) return nullptr;
    BackRecord record = (BackRecord)attr->entry;
    if (BackRecGetTableType(record) == kAddressTable && BackFieldIsList(BackRecGetTable(record), row->fieldId))
        return BackFieldGetText(record, row->fieldId, (int)attr->kindWords[0]);
    return (const char*)BackFieldGet(record, row->fieldId, nullptr);
}

int BookDragOverWindow(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        if (!BookFindEditableAncestor(object)) return PUMP_CONTINUE;
        if (attr->type != kRichFieldType) return BookAnswerIBeamCursor(msg, object, attr);
        auto* control = (BookRichFieldControl*)attr->kindData[2];
        if (!control || !control->window) return BookAnswerIBeamCursor(msg, object, attr);
        HWND active = GetActiveWindow();
        if (active != msg->window && active != control->window) return PUMP_CONTINUE;
        ShowControlThePointer(msg->window, control->window, msg->pt);
        if (control->cursorResetPending) {
            control->cursorResetPending = FALSE;
            msg->result = (LRESULT)LoadCursorA(nullptr, IDC_ARROW);
            return PUMP_CONTINUE;
        }
        return BookAnswerIBeamCursor(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_CONTINUE;
    }
}
