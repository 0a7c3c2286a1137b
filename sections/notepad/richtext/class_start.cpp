// The rich-text class on the book window: page objects of type 26 get their editors, keep
// them on their rectangles and give them back; the book window's menu set-up, the host
// names and the deferred link update are bound; the paste entries are made.
#include "rtf_private.h"

#include "book/book.h"
#include "mrv_richedit.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "sections/notepad/notepad.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

// Keeps one rich-edit editor per page object of the rich-text type, held through a
// BookRichFieldControl record in word 2 of the object's kindData. The creation handler fills that
// word, the placement handler reads it to move the editor, and the destruction handler clears it
// and frees both. RtfClassStart must have run on the window before such objects are made, since it
// binds these handlers to the type.
int RtfLinksUpdatePending = 0;

namespace {

// Null while the object has no editor, so callers test the result first.
BookRichFieldControl* ControlOf(const struct PumpObjectAttributes* attr) {
    return (BookRichFieldControl*)attr->kindData[2];
}

int RtfOnObjectPlaced(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    BookRichFieldControl* control = ControlOf(attr);
    if (!control || !control->editor) return PUMP_CONTINUE;
    control->editor->SetBounds(&attr->rect);
    return PUMP_HANDLED;
}

int RtfOnObjectCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    // A word copied from the parent is not this object's editor.
    attr->kindData[2] = 0;
    // An object without a template row has no field to edit; it stays without an editor, which is
    // no error.
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return PUMP_CONTINUE;
    const COLORREF background = 0;
    CMrvRichEdit* editor = RtfCreateEditor(window, nullptr, 0, &attr->rect, attr->id, attr->entry, row->fieldId,
                                           row->font, object, &background);
    if (!editor) return PUMP_CONTINUE;
    auto* control = (BookRichFieldControl*)LocalAlloc(LPTR, sizeof(BookRichFieldControl));
    if (!control) {
        // No record refers to the editor yet, so it has to be given back here.
        RtfReleaseEditor(editor, attr->entry);
        UtilRaiseError(3, (int)sizeof(BookRichFieldControl));
        return PUMP_FAIL;
    }
    control->window = editor->GetSafeHwnd();
    control->editor = editor;
    // From here on RtfOnObjectDestroyed can find the editor and its record and free both.
    attr->kindData[2] = (uintptr_t)control;
    if (!PumpAddObjectEvent(window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, RTF_MSG_OBJECT_PLACED, RtfOnObjectPlaced))
        return PUMP_FAIL;
    const uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)window, (uintptr_t)editor, (uintptr_t)object, 0, 0 };
    if (!PumpAddEventTransientControlNotifyEvent(window, attr->id, PUMP_APPEND, data, BookClassRTF_OnControlNotify,
                                                 nullptr, RTF_MSG_END_NOTIFY))
        return PUMP_FAIL;
    // A rich-edit control sends selection and link notifications only once its event mask asks for
    // them.
    SendMessageA(editor->GetSafeHwnd(), EM_SETEVENTMASK, 0, ENM_SELCHANGE | ENM_LINK);
    return PUMP_CONTINUE;
}

int RtfOnObjectDestroyed(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    BookRichFieldControl* control = ControlOf(attr);
    if (!control || !control->editor) return PUMP_CONTINUE;
    // Cleared before the release, so a placement message arriving meanwhile finds no editor to
    // move.
    attr->kindData[2] = 0;
    RtfReleaseEditor(control->editor, attr->entry);
    LocalFree(control);
    // Ends the transient notification binding made at creation, whose words still name the
    // released editor.
    PumpRaiseEventEvent(msg->window, RTF_MSG_END_NOTIFY, 0, 0, nullptr, nullptr);
    PumpRaiseEventEvent(msg->window, RTF_MSG_END_OBJECT_MENU, 0, 0, nullptr, nullptr);
    if (UtilIsErrorPending()) UtilClearError();
    return PUMP_CONTINUE;
}

} // namespace

BOOL RtfClassStart(HWND window) {
    const uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)window, 0, 0, 0, 0 };
    if (!PumpSetObjectTypeBase(window, ELEM_TYPE_ELEMENT, RTF_OBJECT_TYPE) ||
        !PumpAddObjectTypeEvent(window, RTF_OBJECT_TYPE, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RtfOnObjectCreated) ||
        !PumpAddObjectTypeEvent(window, RTF_OBJECT_TYPE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                RtfOnObjectDestroyed) ||
        !PumpAddEventEvent(window, WM_INITMENU, PUMP_APPEND, data, RtfOnInitMenu, nullptr) ||
        !PumpAddEventEvent(window, RTF_MSG_FILE_ATTACHED, PUMP_APPEND, data, RtfRefreshHostNames, nullptr) ||
        !PumpAddEventEvent(window, RTF_MSG_UPDATE_LINKS, PUMP_APPEND, data, RtfUpdateAllLinks, nullptr))
        return FALSE;
    // The list is global: one that already exists is kept, not made again.
    if (!RtfPasteEntryList && !RtfPasteListCreate()) return FALSE;
    CMrvRichEdit::s_contextMenu = RtfObjectContextMenu;
    return TRUE;
}
