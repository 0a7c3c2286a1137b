// The Notepad's section binder: what each Notepad pages section answers while the book is
// open, bound when its section starts and removed when the section leaves the book (5334).
#include "note_private.h"
#include "note_page_view.h"
#include "note_web.h"

#include "framework/section_instance.h"
#include "pump_group.h"
#include "section_class.h"

namespace {

// Attaches the Notepad's handlers to a section instance whose type matches the class record in the
// binder's data. NoteBindSection first binds the table's field strings, then registers the rows of
// kSectionBindings inside one pump group, in table order. The instance travels as the first data
// word of each registration, which is how a handler learns the section it serves.
const int kStringBlock = 40500;  // the Notepad table's field strings

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope, in the order the section answers.
static const Binding kSectionBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, NoteBindPage},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, NoteOnOpenOptions},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, NoteOnDeleteEntry},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, NoteOnSaveEntry},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, NoteOpenPageDialog},
    {PUMP_MSG_LINK_NEW_ENTRY, PUMP_APPEND, NoteOnWebCardMade},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, NoteOnPageCount},
    {PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, NoteOnInvalidatePages},
    {PUMP_MSG_FIND, PUMP_APPEND, NoteFindRecordStep},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, NoteOnRenderEntry},
    {PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, NoteOnShowEntry},
    {PUMP_MSG_TURN_TARGET, PUMP_APPEND, NoteOnStartPage},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, NoteOnGoToKind},
    {PUMP_MSG_JUMP, PUMP_APPEND, NoteOnGoTo},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, NoteOnGoToFill},
    {PUMP_MSG_ENTRY_MENU, PUMP_APPEND, NoteOnContextMenu},
    {5498, PUMP_APPEND, NoteOnExportBegin},
    {5504, PUMP_APPEND, NoteOnImportBegin},
    {5510, PUMP_APPEND, NoteOnConvertCopiedEntry},
    {PUMP_MSG_FINISH_COPIED_ENTRY, PUMP_APPEND, NoteOnRepairCopiedEntry},
    {5515, PUMP_APPEND, NoteOnArchiveIndex},
    {5516, PUMP_APPEND, NoteOnArchiveTest},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, NoteOnLayoutBitmap},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, NoteOnEntryKindText},
    {6054, PUMP_APPEND, NoteOnLayoutQuery},
    {6054, PUMP_APPEND, NoteOnLayoutQueryFlagged},
};

}  // namespace

int NoteBindSection(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    // The message also arrives for sections of other kinds; those are passed on untouched.
    if (!record || !instance || instance->type != record->type) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (!BackTableBindStrings(instance->sectionTable, record->resourceModule, kStringBlock)) {
            // The general error is raised only when none is pending, so a more exact one from the
            // call is kept.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The Notepad's field names could not be bound.");
            return PUMP_FAIL;
        }
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // -1 stands for a count not yet known, so no count from before the binding is taken for a
        // real one.
        instance->pageCount = -1;
        for (const Binding& b : kSectionBindings) {
            // The words after the instance are zero. The handlers cast data[0] back to a
            // SectionInstance, so the instance must stay first.
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
            if (!PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTION_REMOVED))
                return PUMP_FAIL;
        }
        // This is reached only after all rows are registered; a failing row returns from inside
        // the scope without End(TRUE).
        group.End(TRUE);
        return PUMP_CONTINUE;  // the other kinds' binders still see the message
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
