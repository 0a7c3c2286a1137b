// Entries dragged onto a day page's pane go into the pane's section: moved, or copied with
// Ctrl; the book's clipboard tool dropped there pastes the clipboard's entries into it.
#include "grid_panes.h"

#include "section_class.h"
#include "app_state.h"
#include "refresh.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "grid_view_private.h"
#include "tsutil.h"

namespace {

const UINT kCopyRepeatingText = 3112;
const UINT kCopyRepeatingCaption = 3113;
// Both values share the low bit; a move adds 0x40000 to what a copy sends in
// EntryCopyRequest.flags.
const DWORD kCopyFlags = 1;
const DWORD kMoveFlags = 0x40001;

// The pane object carries its section in selectionValue. It can be null, so callers test it,
// mostly through Writable.
SectionInstance* PaneSection(const struct PumpObjectAttributes* attr) { return (SectionInstance*)attr->selectionValue; }

// A null section or one without a table counts as read-only. Access has to be above 2, the same
// limit the panes' quick entry uses.
bool Writable(const SectionInstance* section) {
    if (!section || section->sectionTable <= 0) return false;
    BackFile file = BackTableGetFile(section->sectionTable);
    return file > 0 && BackFileGetAccess(file) > 2;
}

// GetKeyState gives the key's state as of the message being handled, and a negative value means
// the high bit is set: the key is down.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// lParam points to an array of words, with the dragged item's attributes in slot BOOK_DRAG_ATTR.
// The id is 0 when either pointer is null.
UINT DraggedItemId(const PumpMsg* msg) {
    const auto* drag = (const uintptr_t*)msg->lParam;
    const auto* attr = drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

// Only the program's own entries are pasted here: a vCard or vCalendar alone is not.
bool ClipboardHoldsOwnEntries() {
    // Registering a name that already exists returns the same format number, so this can run on
    // every drag message; 0 means the registration failed.
    const UINT format = RegisterClipboardFormatA(APP_OWN_CLIPBOARD_FORMAT);
    return format && IsClipboardFormatAvailable(format);
}

// The accept and drop handlers share this test, so a drop is taken under the same conditions as
// the drag over the pane.
bool ClipboardDrag(const PumpMsg* msg, const struct PumpObjectAttributes* attr) {
    return Writable(PaneSection(attr)) && DraggedItemId(msg) == TOOLS_CLIPBOARD_ID && ClipboardHoldsOwnEntries();
}

// An entry from another table still belongs to the section when the view found for it is the
// section itself.
bool OwnSection(HWND window, BackRecord entry, SectionInstance* section) {
    if (BackRecGetTable(entry) == section->sectionTable) return true;
    return (SectionInstance*)EntryFindSectionView(window, entry) == section;
}

// Owns a loaded string for one scope and frees it with LocalFree, on early returns too. Copying is
// deleted because two owners would free the same string twice.
struct LoadedText {
    char* text;
    explicit LoadedText(UINT id) : text(AppLoadString(UtilGetResourceModule(), id)) {
        if (!text) UtilRaiseError(41, id);
    }
    ~LoadedText() { LocalFree(text); }
    LoadedText(const LoadedText&) = delete;
    LoadedText& operator=(const LoadedText&) = delete;
};

// Only PUMP_FAIL counts as a failed store; any other result of the event lets the drop go on.
bool RaiseChanged(HWND window, BackRecord record) {
    EntryCommitRequest commit = {};
    commit.entry = record;
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr) != PUMP_FAIL;
}

// One dropped entry; false stops the walk.
bool DropOne(HWND window, BackRecord entry, SectionInstance* section, bool copy) {
    // Within its own section a move has nothing to do and returns true, so the walk goes on to the
    // next entry. A copy is duplicated inside the entry's own table, without the copy request used
    // between sections.
    if (OwnSection(window, entry, section)) {
        if (!copy) return true;
        BackRecord duplicate = BackRecCopy(BackRecGetTable(entry), entry, 0);
        if (duplicate <= 0) return false;
        // The result is kept so that the duplicate is closed whether or not the store worked.
        const bool stored = RaiseChanged(window, duplicate);
        BackRecClose(duplicate, 0);
        return stored;
    }
    EntryCopyRequest request = {};
    request.target = section;
    request.source = (INT_PTR)entry;
    request.flags = copy ? kCopyFlags : kMoveFlags;
    if (!EntryCopyToSection(window, &request)) return false;
    EntryCommitRequest commit = {};
    commit.entry = (BackRecord)request.copy;
    commit.zero[0] = request.passOn[0];
    commit.zero[1] = request.passOn[1];
    EntryCopyRequestRelease(&request);
    const bool stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr) != PUMP_FAIL;
    BackRecClose((BackRecord)request.copy, 0);
    // The original is deleted only after its copy has been stored, so a failed store leaves the
    // entry where it was.
    if (!stored) return false;
    if (copy) return true;
    EntryDeleteRequest remove = {(EntrySectionView*)EntryFindSectionView(window, entry), entry, TRUE, 0};
    return PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) != PUMP_FAIL;
}

}  // namespace

int CalPaneAcceptClipboardDrag(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!ClipboardDrag(msg, attr)) return PUMP_CONTINUE;
    msg->result = (LRESULT)object;
    return PUMP_HANDLED;
}

int CalPaneClipboardDrop(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    // The drop is a message of its own, so the clipboard and the section's access are tested
    // again.
    if (!ClipboardDrag(msg, attr)) return PUMP_CONTINUE;
    return ClipboardPasteIntoSection(msg->window, PaneSection(attr));
}

int CalPaneDragCursor(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    SectionInstance* section = PaneSection(attr);
    HWND window = msg->window;
    // A pane without a section is a failure here, while a read-only one just passes the message on
    // without accepting the drag.
    if (!section) return PUMP_FAIL;
    if (!Writable(section)) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        SelectionNode* last = nullptr;
        // The last selected entry alone stands for the whole selection when the cursor is chosen;
        // DropOne later decides for each entry separately.
        if (!SelGetLastEntry(window, nullptr, &last)) return PUMP_FAIL;
        if (!last || last->entry <= 0) return PUMP_CONTINUE;
        const bool copy = CtrlDown();
        DWORD type = 0;
        const int kind = BookGetSelectionRecordType(window, &type);
        if (kind == -1) return PUMP_FAIL;
        if (kind == 0) return PUMP_CONTINUE;
        // Kinds other than 1 and 2 are accepted with the cursor left as it is.
        if (kind != 1 && kind != 2) {
            msg->result = (LRESULT)object;
            return PUMP_CONTINUE;
        }
        if (OwnSection(window, (BackRecord)last->entry, section) && !copy) {
            msg->result = 0;  // a move within its own section goes nowhere
            return PUMP_HANDLED;
        }
        if (section->sectionClass) msg->wParam = (WPARAM)BookSelectionDragCursor(window, section->sectionClass, copy);
        msg->result = (LRESULT)object;
        return PUMP_CONTINUE;
    });
}

int CalPaneDropEntries(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    SectionInstance* section = PaneSection(attr);
    HWND window = msg->window;
    if (!Writable(section)) return PUMP_CONTINUE;
    return CalGuarded([&]() -> int {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        // Ctrl is read once, before the question is shown. Letting go of the key while the
        // question is open therefore cannot turn the copy into a move.
        const bool copy = CtrlDown();
        if (copy) {
            LoadedText text(kCopyRepeatingText);
            LoadedText caption(kCopyRepeatingCaption);
            const int asked = RepeatChangeSelected(window, caption.text, 0, text.text);
            // Answer 2 drops nothing and is no error, 0 is a failure, and any other answer lets
            // the copy go on.
            if (asked == 2) return PUMP_CONTINUE;
            if (asked == 0) return PUMP_FAIL;
        }
        SelMarkAllEntries(window, nullptr);
        bool completed = true;
        SelectionNode* node = nullptr;
        // The walk runs from the last selected entry to the first and stops at the first failure;
        // entries dropped before it are not taken back here.
        for (SelGetLastEntry(window, nullptr, &node); node && completed; SelGetPrevEntry(window, nullptr, &node))
            completed = DropOne(window, (BackRecord)node->entry, section, copy);
        // This runs after a failure too, because some entries may already have been moved or
        // copied and the pages have to show them.
        SelClear(window, nullptr);
        AppQueueRefresh(window, section, 0);
        return completed ? PUMP_HANDLED : PUMP_FAIL;
    });
}
