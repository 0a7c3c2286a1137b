// The page objects' types: their base types and the events the class answers for them, and
// the forms of a page's text area still to come.
#include "note_private.h"
#include "note_page_view.h"
#include "note_contents.h"

#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "sections/notepad/richtext/richtext.h"

namespace {

int AnswerContinue(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }

// The editor of a page's text asks its own element for the document name its embedded objects
// are named after: a notepad page's element answers the page's title; others are not ours.
int PageTextDocumentName(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const BackRecord page = (BackRecord)attr->entry;
    const BackTable table = page > 0 ? BackRecGetTable(page) : 0;
    if (table <= 0 || BackTableGetType(table) != NOTE_PAGES_TYPE) return PUMP_CONTINUE;
    return NoteGetDocumentName(msg, object, attr);
}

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
    {RTF_OBJECT_TYPE, 5933, PageTextDocumentName},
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
    return NoteRegisterDropTypes(window) && NoteRegisterContentsTypes(window);
}
