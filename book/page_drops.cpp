// Drops on the page bodies: the new-entry and clipboard tools, and selected entries moved
// or copied into the section the page belongs to.
#include "tools_column.h"

#include "book_handlers.h"
#include "book_input.h"

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "framework/section_view.h"
#include "sections/address/address.h"
#include "app_state.h"
#include "tools_column_res.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const UINT kLeftBody = 0x80000222u;
const UINT kNewEntryTool = 4001;
const UINT kPasteCommand = 2004;
const int kPasteSound = 12;
// Compared both with an entry's table type and with a section's type, so the one value has to
// stand for Address in both.
const DWORD kAddressType = 1024;
const DWORD kCopyFlags = 1;
// Holds the bit of kCopyFlags and adds 0x40000. PutEntry also uses it for some copies.
const DWORD kMoveFlags = 0x40001;

// GetKeyState keeps the down state in the high bit; the low bit is the toggle state and is masked
// off.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool IsCover(const SectionInstance* s) {
    return s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER;
}

// A section's own book file goes before the window's. With neither the answer is 0, which fails
// the callers' test for more than 2, so nothing can be dropped there.
int AccessOf(const AppData* data, const SectionInstance* section) {
    BackFile file = section->bookFile ? section->bookFile : data->BookFile;
    return file ? BackFileGetAccess(file) : 0;
}

// The section whose pages show on the body's side: the one the divider leaf before the
// page instance stands before. None for a cover, a divider leaf or an empty side.
SectionInstance* DropTarget(const AppData* data, const PumpObject* body) {
    SectionInstance* side = body->block.id == kLeftBody ? data->LeftSection : data->RightSection;
    if (!side || side->leafWord || IsCover(side)) return nullptr;
    // Walks back from the side's section to the nearest leaf and stops there, even when that leaf
    // has no owner data. With leaf A, page, leaf B, page, a drop on the last page goes to B's
    // section.
    for (SectionInstance* walk = side->prev; walk; walk = walk->prev) {
        if (!walk->leafWord) continue;
        const SectionLeafData* leaf = (const SectionLeafData*)walk->ownerData;
        return leaf ? leaf->section : nullptr;
    }
    return nullptr;
}

// The lParam is read as an array of words, with the dragged object's attributes in slot
// BOOK_DRAG_ATTR. A missing array or slot gives 0, which matches neither tool, so both callers let
// the message pass on.
UINT DraggedToolId(const PumpMsg* msg) {
    const uintptr_t* drag = (const uintptr_t*)msg->lParam;
    const struct PumpObjectAttributes* attr =
        drag ? (const struct PumpObjectAttributes*)drag[BOOK_DRAG_ATTR] : nullptr;
    return attr ? attr->id : 0;
}

bool EntryFormatOnClipboard() {
    const UINT formats[] = {g_App.ClipboardFormats[APP_CF_ENTRIES], g_App.CurrentVCardFormat,
                            g_App.CurrentCalendarFormat};
    // A format word of 0 is skipped rather than asked about; one available format is enough.
    for (UINT format : formats)
        if (format && IsClipboardFormatAvailable(format)) return true;
    return false;
}

// Owns a loaded string and frees it at the end of the scope. Construction raises when the string
// does not load, so a finished object has text. Copying is barred because two owners would free
// the same memory.
struct LoadedText {
    char* text;
    explicit LoadedText(UINT id) : text(AppLoadString(UtilGetResourceModule(), id)) {
        if (!text) UtilRaiseError(41, id);
    }
    ~LoadedText() { LocalFree(text); }
    LoadedText(const LoadedText&) = delete;
    LoadedText& operator=(const LoadedText&) = delete;
};

// An Address entry moved into an Address section that names its people differently is
// moved only when the user says so.
bool UserKeepsAddressEntry(HWND window, BackRecord entry, SectionInstance* target) {
    // True means go on with the entry. The question comes up only when entry and target are both
    // Address, the entry has no alternative layout, and its view is not found or names entries
    // differently. DropEntries asks for copies too, and a No skips just that entry.
    if (BackRecGetTableType(entry) != kAddressType || target->type != kAddressType) return true;
    if (AddrUsesAltLayout(entry)) return true;
    SectionInstance* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (view && AddrIsSameEntryName(view, target)) return true;
    LoadedText caption(IDS_MOVE_ADDRESS_CAPTION);
    return UtilMessageBox(window, nullptr, caption.text, IDS_MOVE_ADDRESS_NAMES, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Copies one entry into the target and, when moving, has the source removed.
bool PutEntry(HWND window, BackRecord entry, SectionInstance* target, bool copy) {
    bool alternative = BackRecGetTableType(entry) == kAddressType && AddrUsesAltLayout(entry);
    EntryCopyRequest put = {};
    put.target = target;
    put.source = entry;
    // An Address entry in the alternative layout takes the move flags even when copied. The
    // source's removal hangs on copy alone: with Ctrl held such an entry goes in with 0x40001, yet
    // the function returns before the delete request.
    put.flags = (!copy || alternative) ? kMoveFlags : kCopyFlags;
    if (!ClipboardPutEntries(window, &put)) return false;
    EntryCommitRequest commit = {};
    commit.entry = put.copy;
    commit.zero[0] = put.passOn[0];
    commit.zero[1] = put.passOn[1];
    // The new entry is stored before the source is removed, so a failed store leaves the source in
    // place. The request is released only after this event, because commit carries its passOn
    // values.
    int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
    EntryCopyRequestRelease(&put);
    if (put.copy) BackRecClose(put.copy, 0);
    if (stored == PUMP_FAIL) return false;
    if (copy) return true;
    EntryDeleteRequest remove = {(EntrySectionView*)target, entry};
    return PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) != PUMP_FAIL;
}

int DropEntries(HWND window, AppData* data, PumpObject* body) {
    int left = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (left == PUMP_FAIL) return PUMP_FAIL;
    if (left == PUMP_HANDLED) return PUMP_CONTINUE;
    SectionInstance* target = DropTarget(data, body);
    if (!target) return PUMP_CONTINUE;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    // Read once, so that the questions, the skipping and the removal all agree even if the key is
    // let go during a dialog.
    const bool copy = KeyDown(VK_CONTROL);
    {
        LoadedText caption(copy ? IDS_COPY_REPEATING_CAPTION : IDS_MOVE_REPEATING_CAPTION);
        LoadedText text(copy ? IDS_COPY_REPEATING_TEXT : IDS_MOVE_REPEATING_TEXT);
        // 0 fails the drop and 2 ends it quietly, both before any entry is marked; other answers
        // go on.
        int asked = RepeatChangeSelected(window, caption.text, 0, text.text);
        if (asked == 0) return PUMP_FAIL;
        if (asked == 2) return PUMP_CONTINUE;
    }
    if (!SelMarkAllEntries(window, nullptr)) return PUMP_FAIL;
    // The marks go on every way out, so that the sections' removals take effect.
    struct ClearMarks {
        HWND window;
        ~ClearMarks() {
            // An exception leaving a destructor would end the program, so a failed clear is
            // swallowed here and its error dropped.
            try {
                SelClear(window, nullptr);
            } catch (CTesException*) {
                UtilClearError();
            }
        }
    } clear{window};
    SelectionNode* node = nullptr;
    SelGetLastEntry(window, nullptr, &node);
    // In store mode 1 the last selected entry needs level 3 or more. Level 2 raises error 44
    // before anything is put, and BookPageDropEntries turns that into PUMP_FAIL.
    if (node && BackGetStoreMode() == 1) {
        int level = BackRecGetAccessEx((BackRecord)node->entry);
        if (level < 3) UtilRaiseError(44, level, 3);
    }
    bool ok = true;
    while (node && ok) {
        SelectionNode* current = node;
        // Steps to the previous node before the current entry is handled, since a move has the
        // entry deleted and the walk must not depend on its node afterwards.
        SelGetPrevEntry(window, nullptr, &node);
        BackRecord entry = (BackRecord)current->entry;
        // The selection may span sections, and BookPageAcceptEntries looks only at its first
        // entry, so entries already in the target's table are passed over here. Copies are not, so
        // Ctrl makes duplicates within a section.
        if (!copy && BackRecGetTable(entry) == target->sectionTable) continue;
        if (!UserKeepsAddressEntry(window, entry, target)) continue;
        // The first failure ends the loop; entries already put stay where they are.
        ok = PutEntry(window, entry, target, copy);
    }
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

} // namespace

int BookPageAcceptTool(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    AppData* data = AppGetData(msg->window);
    SectionInstance* current = BookGetCurrentSection(msg->window);
    // Judged by the current section, not by the side under the pointer as for dropped entries.
    // Access must be 3 or more.
    if (!data || !current || IsCover(current) || AccessOf(data, current) <= 2) return PUMP_CONTINUE;
    UINT tool = DraggedToolId(msg);
    if (tool == kNewEntryTool || (tool == TOOLS_CLIPBOARD_ID && EntryFormatOnClipboard()))
        return BookAnswerObject(msg, object, attr);
    return PUMP_CONTINUE;
}

int BookPageToolDropped(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    UINT tool = DraggedToolId(msg);
    if (tool == kNewEntryTool) {
        SendMessageA(window, WM_COMMAND, kNewEntryTool, 0);
    } else if (tool == TOOLS_CLIPBOARD_ID) {
        ToolsBusyState busy;
        if (!PumpRaiseEventEvent(window, WM_COMMAND, kPasteCommand, 0, nullptr, nullptr)) return PUMP_FAIL;
        // Reached only when the paste command did not return 0.
        PrefsPlaySoundEvent(window, kPasteSound, FALSE);
    }
    return PUMP_CONTINUE;
}

int BookPageAcceptEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    const bool ctrl = KeyDown(VK_CONTROL);
    // Ctrl with Shift is turned down; Ctrl alone means copy.
    if (!data || (ctrl && KeyDown(VK_SHIFT))) return PUMP_CONTINUE;
    SectionInstance* target = DropTarget(data, object);
    if (!target || !target->sectionTable || AccessOf(data, target) <= 2) return PUMP_CONTINUE;
    SelectionNode* first = nullptr;
    SelGetFirstEntry(window, nullptr, &first);
    if (!first) return PUMP_CONTINUE;
    // Entries dropped back onto their own section would only be moved onto themselves.
    if (!ctrl && BackRecGetTable((BackRecord)first->entry) == target->sectionTable) return PUMP_CONTINUE;
    try {
        HCURSOR cursor = BookSelectionDragCursor(window, target->sectionClass, ctrl);
        // The reply travels in the message itself: the accepting object in result, the drag cursor
        // in wParam. Both are set after the cursor call, so if that raises, the message is left
        // untouched.
        msg->result = (LRESULT)object;
        msg->wParam = (WPARAM)cursor;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookPageDropEntries(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data) return PUMP_CONTINUE;
    // Errors raised while dropping stop here and become PUMP_FAIL, after the marks and the busy
    // state have been undone by their destructors.
    try {
        ToolsBusyState busy;
        return DropEntries(window, data, object);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookToggleObjectState(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    // A second call on the same message undoes the first: 0 becomes the object, and a result
    // already set becomes 0.
    msg->result = msg->result ? 0 : (LRESULT)object;
    return PUMP_CONTINUE;
}

int BookPageMarkAccepted(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    // The lParam may be null; the message counts as handled either way.
    if (int* accepted = (int*)msg->lParam) *accepted = 1;
    return PUMP_HANDLED;
}

int BookPageForwardDrop(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    ToolsBusyState busy;
    // Raised again for no particular object, with both parameters unchanged; an answer of 0
    // becomes PUMP_FAIL.
    return PumpRaiseEventEvent(msg->window, PUMP_MSG_DROP_URL, msg->wParam, msg->lParam, nullptr, nullptr)
               ? PUMP_CONTINUE
               : PUMP_FAIL;
}

void BookAttachPageDropHandlers(HWND window, PumpObject* body) {
    static const struct {
        UINT message;
        PumpObjectHandlerProc handler;
    } kHandlers[] = {
        {PUMP_MSG_ITEM_DROP_QUERY, BookPageAcceptTool},   {PUMP_MSG_ITEM_DROP, BookPageToolDropped},
        {PUMP_MSG_DROP_QUERY, BookPageAcceptEntries},     {PUMP_MSG_DROP, BookPageDropEntries},
        {PUMP_MSG_ENTRY_AT_POINT, BookToggleObjectState}, {PUMP_MSG_DROP_ACCEPTED, BookPageMarkAccepted},
        {PUMP_MSG_DROP_FORWARD, BookPageForwardDrop},     {PUMP_MSG_BUTTON_QUERY, BookAnswerObject},
    };
    // The first handler that cannot be added raises, leaving the earlier rows attached; nothing
    // here catches it, so the caller must.
    for (const auto& row : kHandlers)
        if (!PumpAddObjectEvent(window, body, PUMP_CHAIN_AFTER, PUMP_APPEND, row.message, row.handler))
            UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
}
