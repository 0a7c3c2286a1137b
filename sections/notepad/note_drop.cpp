// Pages dragged, dropped and pasted onto a Notepad's pages: the book's new-entry tool inserts
// a new page after the page it lands on (before it with Shift), the clipboard tool pastes
// entries as pages or other data into the page's text, and selected entries dropped on a page
// move there (copied with Ctrl), entries of other sections becoming pages.
#include <vector>

#include "note_private.h"
#include "note_page_view.h"

#include "app_data.h"
#include "refresh.h"
#include "app_state.h"
#include "bookfile/bookfile.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "exchange/calobj/calobj_import.h"

// Handles what lands on a Notepad section, on its pages and on its contents list: tools dragged
// from the book, pasted entries, and selected entries being moved or copied. Query handlers name
// the object that would accept the drop, and the drop handlers then work out a place in Sequence
// order and create, paste or move pages there. A paste is steered by temporary handlers on the
// window, which share a heap-allocated target and are removed when the paste-end message is
// raised. Places count from 1 and are written only when the section is sorted by Sequence.
// NoteRegisterDropTypes ties the handlers to the object types.
int ClipboardPasteIntoControl(PumpMsg* msg, uintptr_t* data);

namespace {

const UINT kNewEntryTool = 4001;
const UINT kPasteCommand = 2004;
const int kPasteSound = 12;
const UINT kPasteEnd = 5473;        // a paste is over: its target's handlers go
const UINT kDefaultTitleString = 3;  // a new page's title
const UINT kDropZoneType = 1403;     // a contents page's drop zone keeps the target it has
const UINT kListType = 1402;         // a contents page's line list

// Both 0 and -1 stand for "no handle" or "no record" here, so a plain null test is not enough.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The message carries an array of words, one of which points to the dragged object's attributes.
// Zero comes back when either pointer is null.
UINT DraggedId(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    const auto* attr = drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

bool EntriesOnClipboard() {
    // A format of zero was never registered and must not be asked for.
    const UINT format = g_App.ClipboardFormats[APP_CF_ENTRIES];
    return format && IsClipboardFormatAvailable(format);
}

// What else the clipboard tool may carry onto a page: pictures and text for its note.
bool OtherDataOnClipboard() {
    for (UINT format : {(UINT)CF_BITMAP, (UINT)CF_DIB, (UINT)CF_METAFILEPICT, (UINT)CF_TEXT})
        if (IsClipboardFormatAvailable(format)) return true;
    return false;
}

bool Writable(const SectionInstance* section) {
    return section && Usable(section->sectionTable) && BackFileGetAccess(section->bookFile) > 2;
}

// Gives null for an object whose section has no Notepad state. The handlers then answer
// PUMP_CONTINUE and leave the message to others.
SectionInstance* SectionOf(const struct PumpObjectAttributes* attr) {
    auto* section = attr ? (SectionInstance*)attr->selectionValue : nullptr;
    return NoteGetState(section) ? section : nullptr;
}

// Where a drop on a page goes: after the page in Sequence order, else at the end.
long PositionAfterPage(SectionInstance* section, const struct PumpObjectAttributes* attr) {
    if (NoteGetState(section)->sortOrder != NOTE_ORDER_SEQUENCE) return NoteDropEndPosition(section);
    return (long)attr->kindWords[1] + 1;
}

// The field is 32 bits wide, so the place is converted before its address is handed over.
BOOL WriteSequence(BackRecord record, long place) {
    const int32_t sequence = (int32_t)place;
    return BackFieldSet(record, NOTE_F_SEQUENCE, &sequence, 1);
}

// Lives on the heap because the paste handler reads it through its data word; the position moves
// on with each page pasted.
struct PasteTarget {
    SectionInstance* section;
    long position;
};

// Runs when the paste handler is removed. Clearing the word keeps a second call from freeing the
// block again.
int FreePasteTarget(HWND, uintptr_t* data) {
    if (data && data[0]) LocalFree((HLOCAL)data[0]);
    if (data) data[0] = 0;
    return PUMP_CONTINUE;
}

// Counts paste-end messages. PasteEntries compares the count before and after the command to learn
// whether the paste ended itself.
unsigned g_pastesEnded = 0;
int NotePasteEnded(PumpMsg*, uintptr_t*) {
    ++g_pastesEnded;
    return PUMP_CONTINUE;
}

// The paste command with the pasted entries going into the section at the position.
int PasteEntries(HWND window, SectionInstance* section, long position) {
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    auto* target = (PasteTarget*)LocalAlloc(LPTR, sizeof(PasteTarget));
    if (!target) {
        UtilRaiseError(3, (unsigned)sizeof(PasteTarget));
        return PUMP_FAIL;
    }
    target->section = section;
    target->position = position;
    const unsigned endsBefore = g_pastesEnded;
    if (!PumpAddTransientEventEvent(window, kPasteEnd, PUMP_FRONT, nullptr, NotePasteEnded, nullptr, kPasteEnd)) {
        LocalFree(target);
        return PUMP_FAIL;
    }
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)target};
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, words, NoteOnPasteEntry,
                                    FreePasteTarget, kPasteEnd)) {
        LocalFree(target);
        // The counting handler is already registered and goes away with the paste-end message, so
        // the message is raised even though nothing was pasted.
        PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
        return PUMP_FAIL;
    }
    // The paste command ends the paste itself; one that never ran is ended here.
    const int pasted = PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr);
    // Without this, a paste command that stopped early would leave the handler in place, and a
    // later paste elsewhere would end up in this section. It comes before the result is checked so
    // that failures are cleaned up too.
    if (g_pastesEnded == endsBefore) PumpRaiseEventEvent(window, kPasteEnd, 0, 0, nullptr, nullptr);
    if (pasted == PUMP_FAIL) return PUMP_FAIL;
    PrefsPlaySoundEvent(window, kPasteSound, FALSE);
    return PUMP_HANDLED;
}

// Other clipboard data goes into the text of the page that has the focus.
int PasteIntoPageText(HWND window) {
    // The paste-into-control handler reads its control from the fourth word, as the text
    // fields register it.
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    // The control is taken now, before the command runs, so the text goes to the field that has
    // the focus at the moment of the drop.
    words[3] = (uintptr_t)GetFocus();
    if (!PumpAddTransientCommandEvent(window, kPasteCommand, PUMP_FRONT, words, ClipboardPasteIntoControl, nullptr,
                                      PUMP_MSG_CLIPBOARD_RESET))
        return PUMP_FAIL;
    const int pasted = PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr);
    // Removes the temporary command handler, and does so before the result is looked at, so that
    // it cannot catch a later paste.
    PumpRaiseEventEvent(window, PUMP_MSG_CLIPBOARD_RESET, 0, 0, nullptr, nullptr);
    if (pasted == PUMP_FAIL) return PUMP_FAIL;
    PrefsPlaySoundEvent(window, kPasteSound, FALSE);
    return PUMP_HANDLED;
}

// A new page through the page dialog, with no record and no place: the dialog places it.
int NewPageThroughDialog(HWND window, SectionInstance* section) {
    SectionOpenEntryRequest open = {};
    open.section = section;
    if (PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr) == PUMP_FAIL)
        return PUMP_FAIL;
    PrefsPlaySoundEvent(window, kPasteSound, FALSE);
    return PUMP_HANDLED;
}

// Where a tool lands: a page body, a page's title line, a contents page's line list or one of
// its drop zones.
enum DropKind { kOnBody, kOnTitle, kOnList, kOnZone };
int ToolDroppedOn(PumpMsg* msg, const struct PumpObjectAttributes* attr, DropKind kind);

// The tool drops on a page body (onBody) or a page's title line.
int ToolDropped(PumpMsg* msg, const struct PumpObjectAttributes* attr, bool onBody) {
    return ToolDroppedOn(msg, attr, onBody ? kOnBody : kOnTitle);
}

// Decides by tool and by landing spot. The new-entry tool makes a page; the clipboard tool pastes
// entries when there are some, and otherwise offers other data to the page text or opens a new
// page. Any other tool is left alone.
int ToolDroppedOn(PumpMsg* msg, const struct PumpObjectAttributes* attr, DropKind kind) {
    SectionInstance* section = SectionOf(attr);
    if (!section) return PUMP_CONTINUE;
    const bool onBody = kind == kOnBody;
    // A body with no page behind it absorbs the drop and nothing is inserted.
    if (onBody && !Usable((BackRecord)attr->entry)) return PUMP_HANDLED;
    HWND window = msg->window;
    // Title lines and the line list let further handlers see the message after a paste or an
    // unknown tool, whereas bodies and zones end it.
    const int passed = kind == kOnBody || kind == kOnZone ? PUMP_HANDLED : PUMP_CONTINUE;
    try {
        const UINT id = DraggedId(msg);
        const bool sequence = NoteGetState(section)->sortOrder == NOTE_ORDER_SEQUENCE;
        // The line list carries no page: a tool goes first; a zone gives its page's place.
        const long position = !sequence           ? NoteDropEndPosition(section)
                              : kind == kOnList   ? 1
                              : kind == kOnZone   ? (long)attr->kindWords[1]
                                                  : PositionAfterPage(section, attr);
        if (id == kNewEntryTool) {
            return NoteInsertNewPage(window, section, position, KeyDown(VK_SHIFT)) ? PUMP_HANDLED : PUMP_FAIL;
        }
        if (id != TOOLS_CLIPBOARD_ID) return passed;
        // Entries take precedence when the clipboard holds both entries and plain data.
        if (EntriesOnClipboard()) {
            const int pasted = PasteEntries(window, section, position);
            return pasted == PUMP_FAIL ? PUMP_FAIL : passed;
        }
        return onBody ? PasteIntoPageText(window) : NewPageThroughDialog(window, section);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

// One past the number of pages in the Sequence index: 6 for five pages and 1 for an empty section.
// A failed count gives -1, which callers must check for.
long NoteDropEndPosition(SectionInstance* section) {
    const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
    if (count < 0) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The Sequence index could not be counted.");
        return -1;
    }
    return count + 1;
}

// Creates a page with the default colour, style and title, then hands it to the page dialog. The
// position is the place the page should take, and a negative one, from a failed count, is refused.
BOOL NoteInsertNewPage(HWND window, SectionInstance* section, long position, BOOL before) {
    NotepadState* state = NoteGetState(section);
    if (!state || position < 0) return FALSE;
    BackRecord page = BackRecCreate(section->sectionTable);
    if (!Usable(page)) return FALSE;
    try {
        char title[256] = "";
        LoadStringA(UtilGetResourceModule(), kDefaultTitleString, title, sizeof title);
        DWORD colour = NOTE_DEFAULT_PAGE_COLOUR;
        WORD style = 0;
        // Callers pass the place behind the page dropped on. For page 3 that is 4, and stepping
        // back gives 3, the place of that page itself.
        if (before) --position;
        bool ok = BackFieldSet(page, NOTE_F_COLOUR, &colour, 1) && BackFieldSet(page, NOTE_F_STYLE, &style, 1) &&
                  BackFieldSet(page, NOTE_F_TITLE, title, -1);
        // Stepping back from 1 would give 0, so the place is held at 1 or above. In other sort
        // orders no place is written.
        if (ok && state->sortOrder == NOTE_ORDER_SEQUENCE) ok = WriteSequence(page, position < 1 ? 1 : position);
        if (!ok) {
            BackRecClose(page, 0);
            return FALSE;
        }
        // The page dialog takes the new page over, its reference with it.
        SectionOpenEntryRequest open = {};
        open.section = section;
        open.entry = (uintptr_t)page;
        const int opened = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr);
        // Gives up this function's own reference whether or not the dialog opened.
        BackRecClose(page, 0);
        if (opened == PUMP_FAIL) return FALSE;
        PrefsPlaySoundEvent(window, kPasteSound, FALSE);
        return TRUE;
    } catch (CTesException*) {
        BackRecClose(page, 0);
        return FALSE;
    }
}

// Moves the selected entries to the position, or copies them while Ctrl is held. Pages of this
// section are stored again with a new place, while entries of other sections are first copied in
// as pages and then deleted at their source. It stops at the first failure, and entries already
// handled stay where they were put.
BOOL NoteMoveSelectedEntries(HWND window, SectionInstance* section, long position, BOOL current,
                             BOOL fromContents) {
    NotepadState* state = NoteGetState(section);
    if (!state) return FALSE;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return FALSE;
    if (!SelMarkAllEntries(window, nullptr)) return FALSE;
    // The marks go on every way out.
    struct ClearMarks {
        HWND window;
        // A destructor must not let an exception out, least of all while another is on its way, so
        // errors in this cleanup are dropped.
        ~ClearMarks() {
            try {
                SelClear(window, nullptr);
                PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
            } catch (CTesException*) {
                UtilClearError();
            }
        }
    } clear{window};
    // The keys are read once, so releasing one during a long move does not change how the
    // remaining entries are treated.
    const bool copy = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const bool inSequence = state->sortOrder == NOTE_ORDER_SEQUENCE;
    // The walk takes a snapshot: stores and removals change the selection under it.
    std::vector<BackRecord> entries;
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node))
        if (Usable((BackRecord)node->entry)) entries.push_back((BackRecord)node->entry);
    for (BackRecord entry : entries) {
        // Sharing the section's table means the entry is already a page here and needs no
        // conversion.
        if (BackRecGetTable(entry) == section->sectionTable) {
            BackRecord page = entry;
            bool lockedHere = false;
            if (copy) {
                page = BackRecCopy(section->sectionTable, entry, 1); // with its embedded objects
                if (!Usable(page)) return FALSE;
            } else if (!BackRecIsLocked(entry)) {
                // A page has to be locked before its fields are changed. One that was locked on
                // arrival is used as it is, and its lock is left alone afterwards.
                if (BookLockEntry(window, entry, nullptr) != 1) return FALSE;
                lockedHere = true;
            }
            // Gives back what this round took: the copy's reference, or the lock if it was taken
            // here.
            auto undo = [&]() {
                if (copy) BackRecClose(page, 0);
                else if (lockedHere && BackRecIsLocked(page)) BackRecUnlock(page);
            };
            if (inSequence) {
                long place = position;
                // The position is the place of the page whose zone was hit, and Shift means behind
                // it. Taking a page out moves those after it up by one, so moving page 2 in front
                // of page 5 gives 4. Moving page 7 behind page 5 gives 6, while moving page 2
                // behind page 5 leaves 5.
                if (fromContents) {
                    int32_t now = 0;
                    if (const void* v = BackFieldGet(page, NOTE_F_SEQUENCE, nullptr)) memcpy(&now, v, sizeof now);
                    if (shift && now >= place) ++place;
                    else if (!shift && now < place) --place;
                }
                if (!WriteSequence(page, place < 1 ? 1 : place)) {
                    undo();
                    return FALSE;
                }
            }
            EntryCommitRequest commit = {};
            commit.entry = page;
            commit.current = (uintptr_t)current;
            const int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
            if (stored == PUMP_FAIL) {
                undo();
                return FALSE;
            }
            // The lock is tested again because storing may already have released it.
            if (copy) BackRecClose(page, 0);
            else if (lockedHere && BackRecIsLocked(page)) BackRecUnlock(page);
            continue;
        }
        EntryCopyRequest put = {};
        put.target = section;
        put.source = (INT_PTR)entry;
        put.flags = copy ? 1 : 0x40001;
        if (!EntryCopyToSection(window, &put)) return FALSE;
        auto made = (BackRecord)put.copy;
        // The place goes into the new copy before it is stored, so the page enters the section at
        // its final position.
        if (inSequence && !WriteSequence(made, position < 1 ? 1 : position)) {
            EntryCopyRequestRelease(&put);
            BackRecClose(made, 0);
            return FALSE;
        }
        EntryCommitRequest commit = {};
        commit.entry = made;
        commit.zero[0] = put.passOn[0];
        commit.zero[1] = put.passOn[1];
        const int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
        EntryCopyRequestRelease(&put);
        BackRecClose(made, 0);
        if (stored == PUMP_FAIL) return FALSE;
        // The source is deleted only after its copy has been stored, so a failure on the way
        // leaves the original entry in place.
        if (!copy) {
            // The source leaves its own section: the move is done.
            auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
            EntryDeleteRequest remove = {(EntrySectionView*)view, entry};
            if (PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) == PUMP_FAIL)
                return FALSE;
        }
        // Keeps several entries from other sections in their selected order: dropped at 4, they
        // take 4, 5 and 6.
        if (inSequence) ++position;
    }
    return TRUE;
}

// Called for each object being pasted while PasteEntries has it registered. It converts the pasted
// record into a page of the target section, stores it, and puts the page into the node in place of
// the original record.
int NoteOnPasteEntry(PumpMsg* msg, uintptr_t* data) {
    auto* node = (ImportObjectNode*)msg->lParam;
    auto* target = data ? (PasteTarget*)data[0] : nullptr;
    // Objects this handler cannot place are passed on to the usual insertion.
    if (!node || !target || !NoteGetState(target->section)) return PUMP_CONTINUE;
    auto pasted = (BackRecord)node->payload;
    if (!Usable(pasted)) return PUMP_CONTINUE;
    HWND window = msg->window;
    SectionInstance* section = target->section;
    try {
        EntryCopyRequest request = {};
        request.target = section;
        request.source = (INT_PTR)pasted;
        if (!EntryCopyToSection(window, &request)) return PUMP_FAIL;
        auto copy = (BackRecord)request.copy;
        EntryCopyRequestRelease(&request);
        if (NoteGetState(section)->sortOrder == NOTE_ORDER_SEQUENCE) {
            long place = target->position;
            // The count may have failed when the target was set up, so it is tried again here; a
            // second failure is caught by the test for a place below 1.
            if (place == -1) place = NoteDropEndPosition(section);
            if (place < 1 || !WriteSequence(copy, place)) {
                BackRecClose(copy, 0);
                return PUMP_FAIL;
            }
            // The next pasted entry follows this one.
            target->position = place + 1;
        }
        PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        EntryCommitRequest commit = {};
        commit.entry = copy;
        commit.zero[0] = request.passOn[0];
        commit.zero[1] = request.passOn[1];
        const int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
        // A store can report no failure and still leave the record unstored. That counts as a
        // failure too, and an error is raised if none is pending.
        if (stored == PUMP_FAIL || !BackRecIsStored(copy)) {
            BackRecClose(copy, 0);
            if (stored != PUMP_FAIL && !UtilIsErrorPending()) UtilRaiseError(1, "The page was not stored.");
            return PUMP_FAIL;
        }
        // The original record is given up only once the copy is stored. On the failure paths
        // above, the node still holds its own record.
        BackRecClose(pasted, 0);
        node->payload = (uintptr_t)copy;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Offers this object as the target for a dragged tool by putting it into the message's result. It
// answers PUMP_CONTINUE even then, so an object asked later can still take the drop over.
int NoteOnDragOver(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* current = (PumpObject*)msg->result;
    // A drop zone that has already claimed the drop keeps it, even when the object asked now would
    // accept it as well.
    if (current && current->attributes && current->attributes->type == kDropZoneType) return PUMP_CONTINUE;
    SectionInstance* section = SectionOf(attr);
    if (!section) return PUMP_CONTINUE;
    try {
        if (!Writable(section)) return PUMP_CONTINUE;
        const UINT id = DraggedId(msg);
        // The clipboard tool is accepted only while the clipboard holds something that can be
        // pasted here, whereas the new-entry tool needs nothing more than a writable section.
        if (id == kNewEntryTool || (id == TOOLS_CLIPBOARD_ID && (EntriesOnClipboard() || OtherDataOnClipboard())))
            msg->result = (LRESULT)object;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnDropOnPage(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return ToolDropped(msg, attr, true);
}

int NoteOnDropOnTitle(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return ToolDropped(msg, attr, false);
}

int NoteOnPageDropQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // Unlike the tool query, the first object to claim the selected entries keeps them.
    if (msg->result) return PUMP_CONTINUE;
    SectionInstance* section = SectionOf(attr);
    if (!section) return PUMP_CONTINUE;
    try {
        if (!Writable(section)) return PUMP_CONTINUE;
        SelectionNode* first = nullptr;
        SelGetFirstEntry(msg->window, nullptr, &first);
        // Only the first selected entry is tested; the move itself skips unusable ones when it
        // builds its list.
        if (!first || !Usable((BackRecord)first->entry)) return PUMP_CONTINUE;
        msg->result = (LRESULT)object;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnMoveToPage(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    SectionInstance* section = SectionOf(attr);
    if (!section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // Uses the page's own place rather than the one behind it, so an entry dropped on page 3
        // is written with place 3.
        const long position = NoteGetState(section)->sortOrder == NOTE_ORDER_SEQUENCE
                                  ? (long)attr->kindWords[1]
                                  : NoteDropEndPosition(section);
        if (position < 0 || !NoteMoveSelectedEntries(window, section, position, TRUE, FALSE)) return PUMP_FAIL;
        // The refresh is queued only after the whole move has succeeded.
        AppQueueEntryRefresh(window, section);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnDropOnLine(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return ToolDroppedOn(msg, attr, kOnList);
}

int NoteOnDropOnZone(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return ToolDroppedOn(msg, attr, kOnZone);
}

int NoteOnReorderHit(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = SectionOf(attr);
    if (!section) return PUMP_CONTINUE;
    try {
        // Pages take a new place by dragging only in Sequence order, and only where they may be written.
        if (!Writable(section) || NoteGetState(section)->sortOrder != NOTE_ORDER_SEQUENCE) return PUMP_CONTINUE;
        SelectionNode* first = nullptr;
        SelGetFirstEntry(msg->window, nullptr, &first);
        if (!first || !Usable((BackRecord)first->entry)) return PUMP_CONTINUE;
        // A zone lies over the list: it is asked after the list and takes the drop from it.
        msg->result = (LRESULT)object;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {
// Serves drops on the contents page. A zone gives its page's place in Sequence order; the open
// list, or any other order, gives the end. The last argument tells the move to allow for the gap a
// page leaves behind.
int MoveFromContents(PumpMsg* msg, struct PumpObjectAttributes* attr, bool toZone) {
    SectionInstance* section = SectionOf(attr);
    if (!section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        const bool sequence = NoteGetState(section)->sortOrder == NOTE_ORDER_SEQUENCE;
        const long position = toZone && sequence ? (long)attr->kindWords[1] : NoteDropEndPosition(section);
        if (position < 0 || !NoteMoveSelectedEntries(window, section, position, FALSE, TRUE)) return PUMP_FAIL;
        // The contents page lists the same pages, so it is refreshed together with the section
        // whenever there is one.
        if (SectionInstance* contents = NoteContentsOf(section)) AppQueueEntryRefresh(window, contents);
        AppQueueEntryRefresh(window, section);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int Feedback(PumpMsg* msg, const RECT& r, int y) {
    try {
        return NoteDrawInsertMark(msg->window, r.left, r.right, y) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
}  // namespace

int NoteOnMoveToLine(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return MoveFromContents(msg, attr, false);
}

int NoteOnMoveToZone(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return MoveFromContents(msg, attr, true);
}

int NoteOnZoneFeedback(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    // The mark shows where the page will land: at the zone's top edge for in front of its page, or
    // at the bottom edge with Shift for behind it, matching the Shift rule in
    // NoteMoveSelectedEntries.
    return Feedback(msg, r, KeyDown(VK_SHIFT) ? r.bottom : r.top);
}

int NoteOnLineFeedback(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    PumpObject* first = object->firstChild;
    // The mark sits at the top of the first line, or 4 pixels below the list's top edge when the
    // list has no lines.
    return Feedback(msg, r, first ? first->attributes->rect.top : r.top + 4);
}

// Draws a horizontal line with an arrow tail at each end. For left 10, right 100 and y 50, the
// line covers x 11 to 99 and the left tail runs from (8,46) through (10,50) towards (7,55).
BOOL NoteDrawInsertMark(HWND window, int left, int right, int y) {
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6);
        return FALSE;
    }
    // Inverting: the same mark drawn again restores the screen.
    const int oldMode = SetROP2(dc, R2_NOT);
    // LineTo leaves out its end point, so the line starts one past left and stops one short of
    // right. The tails draw those two corner pixels once each; a pixel inverted twice would vanish
    // from the mark.
    MoveToEx(dc, left + 1, y, nullptr);
    LineTo(dc, right, y);
    MoveToEx(dc, left - 2, y - 4, nullptr);
    LineTo(dc, left, y);
    LineTo(dc, left - 3, y + 5);
    MoveToEx(dc, right + 2, y - 4, nullptr);
    LineTo(dc, right, y);
    LineTo(dc, right + 3, y + 5);
    // The old drawing mode goes back before the device context is released, as a window may keep
    // its context between uses.
    SetROP2(dc, oldMode);
    ReleaseDC(window, dc);
    return TRUE;
}

// Connects the handlers to the object types. The ITEM_DROP messages carry dragged tools, and the
// plain DROP messages carry the selected entries.
BOOL NoteRegisterDropTypes(HWND window) {
    struct Row {
        UINT type;
        UINT message;
        PumpObjectHandlerProc handler;
    } const rows[] = {
        {NOTE_TYPE_PAGE_BODY, PUMP_MSG_ITEM_DROP_QUERY, NoteOnDragOver},
        {NOTE_TYPE_TITLE_LINE, PUMP_MSG_ITEM_DROP_QUERY, NoteOnDragOver},
        {NOTE_TYPE_PAGE_BODY, PUMP_MSG_ITEM_DROP, NoteOnDropOnPage},
        {NOTE_TYPE_TITLE_LINE, PUMP_MSG_ITEM_DROP, NoteOnDropOnTitle},
        {NOTE_TYPE_PAGE_BODY, PUMP_MSG_DROP_QUERY, NoteOnPageDropQuery},
        {NOTE_TYPE_PAGE_BODY, PUMP_MSG_DROP, NoteOnMoveToPage},
        {kListType, PUMP_MSG_ITEM_DROP_QUERY, NoteOnDragOver},
        {kDropZoneType, PUMP_MSG_ITEM_DROP_QUERY, NoteOnDragOver},
        {kListType, PUMP_MSG_ITEM_DROP, NoteOnDropOnLine},
        {kDropZoneType, PUMP_MSG_ITEM_DROP, NoteOnDropOnZone},
        {kListType, PUMP_MSG_DROP_QUERY, NoteOnReorderHit},
        {kDropZoneType, PUMP_MSG_DROP_QUERY, NoteOnReorderHit},
        {kListType, PUMP_MSG_DROP, NoteOnMoveToLine},
        {kDropZoneType, PUMP_MSG_DROP, NoteOnMoveToZone},
        {kListType, PUMP_MSG_DROP_HIGHLIGHT, NoteOnLineFeedback},
        {kDropZoneType, PUMP_MSG_DROP_HIGHLIGHT, NoteOnZoneFeedback},
    };
    // Rows are appended in table order. The first failure ends the loop, and the rows before it
    // stay registered.
    for (const Row& r : rows)
        if (!PumpAddObjectTypeEvent(window, r.type, PUMP_APPEND, r.message, r.handler)) return FALSE;
    return TRUE;
}
