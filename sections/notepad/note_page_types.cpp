// The page objects' types: their base types and the events the class answers for them, and
// the forms of a page's text area still to come.
#include "note_private.h"
#include "note_page_view.h"

#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"

namespace {

int AnswerContinue(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }

struct TypeEvent {
    UINT type;
    UINT message;
    PumpObjectHandlerProc handler;
};
const TypeEvent kTypeEvents[] = {
    {NOTE_TYPE_TEXT_AREA, PUMP_MSG_OBJECT_CREATED, NoteOnTextAreaCreated},
    {NOTE_TYPE_TEXT_AREA, PUMP_MSG_OBJECT_DESTROYED, NoteOnTextAreaDestroyed},
    {NOTE_TYPE_TEXT_AREA, PUMP_MSG_MEASURE, NoteOnTextAreaPlaced},
    {NOTE_TYPE_TEXT_AREA, PUMP_MSG_SCROLL_AREA, NoteOnTextAreaScroll},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_OBJECT_CREATED, NoteOnTextObjectCreated},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_MEASURE, NoteOnTextObjectPlaced},
    {NOTE_TYPE_TEXT_OBJECT, 5933, NoteGetDocumentName},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_BUBBLE_QUERY, BookBubbleSuppress},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextForEntry},
    {NOTE_TYPE_TEXT_OBJECT, PUMP_MSG_NAVIGATE, NoteMoveFocus},
    {NOTE_TYPE_LINKS_LIST, PUMP_MSG_OBJECT_CREATED, NoteOnLinksListCreated},
    {NOTE_TYPE_TITLE_TEXT, PUMP_MSG_FOCUS_GAINED, AnswerContinue},
    {NOTE_TYPE_TITLE_TEXT, PUMP_MSG_BUBBLE_QUERY, BookBubbleSuppress},
    {NOTE_TYPE_TITLE_TEXT, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextForEntry},
    {NOTE_TYPE_TITLE_TEXT, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
    {NOTE_TYPE_TITLE_TEXT, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    {NOTE_TYPE_TITLE_TEXT, PUMP_MSG_NAVIGATE, NoteMoveFocus},
};

}  // namespace

BOOL NoteRegisterPageTypes(HWND window) {
    if (!PumpSetObjectTypeBase(window, ELEM_TYPE_ELEMENT, NOTE_TYPE_TEXT_OBJECT) ||
        !PumpSetObjectTypeBase(window, ELEM_TYPE_ELEMENT, NOTE_TYPE_TITLE_TEXT) ||
        !PumpSetObjectTypeBase(window, ELEM_TYPE_BLOCK, NOTE_TYPE_TITLE_LINE))
        return FALSE;
    for (const TypeEvent& e : kTypeEvents)
        if (!PumpAddObjectTypeEvent(window, e.type, PUMP_APPEND, e.message, e.handler)) return FALSE;
    return NoteRegisterDropTypes(window);
}
