// The undo recorders: before an entry is written, deleted, linked or unlinked, the
// reverse action is registered on the Undo command (or on Redo while an Undo runs),
// and the Edit menu's first item is renamed for it.
#include "undo_private.h"

#include <vector>

#include "app_data.h"
#include "command_ids.h"
#include "book.h"
#include "framework/section_instance.h"
#include "framework/section_view.h"
#include "section_class.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_error.h"
#include "util_text.h"

namespace {

// Links the user sees and makes: their kinds have bit 0.
const DWORD kUserLinks = 1;

enum UndoOp { UNDO_OP_DELETE, UNDO_OP_WRITE_STORED, UNDO_OP_WRITE_NEW, UNDO_OP_LINK, UNDO_OP_UNLINK };

// Menu texts by operation: the Undo text, the Redo text.
struct UndoTextRow {
    UINT undoText;
    UINT redoText;
};
static const UndoTextRow kUndoTexts[] = {
    { 25100, 25203 }, // delete
    { 25102, 25202 }, // write a stored entry
    { 25103, 25200 }, // write a new entry
    { 25104, 25205 }, // link
    { 25105, 25204 }, // unlink
};

static const UndoGroupIds kGroups[] = {
    { CMD_EDIT_UNDO, PUMP_MSG_UNDO_LINKS, PUMP_MSG_UNDO_UNLINKS, PUMP_MSG_UNDO_LINKS_END, PUMP_MSG_UNDO_END },
    { CMD_EDIT_REDO, PUMP_MSG_REDO_LINKS, PUMP_MSG_REDO_UNLINKS, PUMP_MSG_REDO_LINKS_END, PUMP_MSG_REDO_END },
};

struct LocalBlock {
    void* block = nullptr;
    ~LocalBlock() {
        if (block) LocalFree(block);
    }
    void* Take() {
        void* b = block;
        block = nullptr;
        return b;
    }
};

// Record references the recorder holds until a registration owns them.
struct HeldRecords {
    BackRecord first = 0;
    BackRecord second = 0;
    ~HeldRecords() {
        if (first > 0) BackRecClose(first, 0);
        if (second > 0) BackRecClose(second, 0);
    }
};

// Renames the Edit menu's first item for the recorded operation. Entry operations name
// the kind of the section that shows the record and leave the item alone without one.
void SetMenuText(HWND window, UndoOp op, int mode, BackRecord record) {
    const char* kindText = nullptr;
    if (op != UNDO_OP_LINK && op != UNDO_OP_UNLINK) {
        SectionInstance* view = BookUndoFindView(window, record);
        if (!view) return;
        if (view->sectionClass) kindText = view->sectionClass->kindText;
    }
    LocalBlock buffer;
    buffer.block = LocalAlloc(LMEM_FIXED, 128);
    if (!buffer.block) UtilRaiseError(3, 128);
    UINT id = mode ? kUndoTexts[op].redoText : kUndoTexts[op].undoText;
    LocalBlock loaded;
    loaded.block = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded.block) UtilRaiseError(41, id);
    char* text = (char*)buffer.block;
    if (op == UNDO_OP_LINK || op == UNDO_OP_UNLINK)
        lstrcpynA(text, (const char*)loaded.block, 128);
    else
        UtilFormatText(text, 128, (const char*)loaded.block, kindText ? kindText : "");
    HMENU edit = GetSubMenu(GetMenu(window), 1);
    if (!edit) return;
    if (!ModifyMenuA(edit, 0, MF_BYPOSITION | MF_STRING, kGroups[mode].command, text)) UtilRaiseError(5, "ModifyMenu");
}

// Registers the group's closing handlers once per group.
void AddGroupTail(HWND window, int mode) {
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    const UndoGroupIds& g = kGroups[mode];
    data[UNDO_WORD_END] = g.end;
    if (!PumpAddTransientCommandEvent(window, g.command, PUMP_APPEND, data, BookUndoTail, nullptr, g.end) ||
        !PumpAddTransientEventEvent(window, PUMP_MSG_UNDO_BARRIER, PUMP_APPEND, data, BookUndoForget, nullptr, g.end))
        UtilRaiseError(1, "The undo group could not be registered.");
}

void Register(HWND window, UndoOp op, int mode, HeldRecords& held, DWORD kind, int flag) {
    const UndoGroupIds& g = kGroups[mode];
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    data[UNDO_WORD_END] = g.end;
    data[UNDO_WORD_FLAG] = (uintptr_t)flag;
    LocalBlock kindBlock;
    if (op == UNDO_OP_LINK || op == UNDO_OP_UNLINK) {
        kindBlock.block = LocalAlloc(LMEM_FIXED, sizeof(DWORD));
        if (!kindBlock.block) UtilRaiseError(3, (int)sizeof(DWORD));
        *(DWORD*)kindBlock.block = kind;
    }
    data[UNDO_WORD_KIND] = (uintptr_t)kindBlock.block;
    data[UNDO_WORD_FIRST] = (uintptr_t)held.first;
    data[UNDO_WORD_SECOND] = (uintptr_t)held.second;
    int ok = 0;
    switch (op) {
    case UNDO_OP_DELETE:
        ok = PumpAddTransientCommandEvent(window, g.command, PUMP_FRONT, data, BookUndoDeleteAction,
                                          BookUndoFreeRecords, g.end);
        break;
    case UNDO_OP_WRITE_STORED:
    case UNDO_OP_WRITE_NEW:
        ok = PumpAddTransientCommandEvent(window, g.command, PUMP_FRONT, data, BookUndoWriteAction,
                                          BookUndoFreeRecords, g.end);
        break;
    case UNDO_OP_LINK:
        ok = PumpAddTransientEventEvent(window, g.links, PUMP_FRONT, data, BookUndoLinkAction, BookUndoFreeRecords,
                                        g.linksEnd);
        break;
    case UNDO_OP_UNLINK:
        ok = PumpAddTransientEventEvent(window, g.unlinks, PUMP_FRONT, data, BookUndoUnlinkAction,
                                        BookUndoFreeRecords, g.end);
        break;
    }
    if (!ok) UtilRaiseError(1, "The undo action could not be registered.");
    // The registration's clean-up releases these from now on.
    held.first = 0;
    held.second = 0;
    kindBlock.Take();
}

int Record(HWND window, UndoOp op, BackRecord first, BackRecord second, DWORD kind, int flag) {
    // Callers expect 0 with the error pending, never a throw.
    AppData* app = AppGetData(window);
    try {
        if (!app) UtilRaiseError(86, "");
        if (!PumpBeginEventGroup(window)) return 0;
    } catch (CTesException*) {
        return 0;
    }
    int mode = app->UndoRunning ? 1 : 0;
    HeldRecords held;
    try {
        if (op == UNDO_OP_WRITE_STORED) {
            // The stored contents before the write come back on Undo.
            held.first = BackRecOpenAttached(first);
            if (held.first <= 0) {
                held.first = 0;
                UtilRaiseError(1, "The entry's stored contents could not be kept for Undo.");
            }
            BackRecAddRef(first);
            held.second = first;
        } else {
            BackRecAddRef(first);
            held.first = first;
            if (second > 0) {
                BackRecAddRef(second);
                held.second = second;
            }
        }
        bool linkOp = op == UNDO_OP_LINK || op == UNDO_OP_UNLINK;
        if (!linkOp || ((kind & 1) && !flag)) SetMenuText(window, op, mode, first);
        Register(window, op, mode, held, kind, flag);
        BOOL* empty = mode ? &app->RedoGroupEmpty : &app->UndoGroupEmpty;
        if (*empty) {
            AddGroupTail(window, mode);
            *empty = FALSE;
        }
    } catch (CTesException*) {
        PumpEndEventGroup(window, 0);
        return 0;
    }
    // Keeping the group raises when it fails; its answer says nothing.
    try {
        PumpEndEventGroup(window, 1);
    } catch (CTesException*) {
        return 0;
    }
    return 1;
}

}  // namespace

const UndoGroupIds& BookUndoGroup(int mode) { return kGroups[mode ? 1 : 0]; }

SectionInstance* BookUndoFindView(HWND window, BackRecord record) {
    try {
        return (SectionInstance*)EntryFindSectionView(window, record);
    } catch (CTesException*) {
        UtilClearError();
        return nullptr;
    }
}

int BookUndoFreeRecords(HWND, uintptr_t* data) {
    if (BackRecord first = (BackRecord)data[UNDO_WORD_FIRST]) BackRecClose(first, 0);
    if (BackRecord second = (BackRecord)data[UNDO_WORD_SECOND]) BackRecClose(second, 0);
    if (void* kind = (void*)data[UNDO_WORD_KIND]) LocalFree(kind);
    data[UNDO_WORD_FIRST] = data[UNDO_WORD_SECOND] = data[UNDO_WORD_KIND] = 0;
    return 1;
}

BOOL BookSetUndoWrite(HWND window, BackRecord record) {
    return Record(window, BackRecIsStored(record) ? UNDO_OP_WRITE_STORED : UNDO_OP_WRITE_NEW, record, 0, 0, 0);
}

namespace {

// The store takes a deleted entry's links with it, and bringing the entry back brings only its
// contents: each link the user sees is recorded as broken, to be made again after the entry is
// back. The menu keeps the deletion's text.
BOOL RecordLinksOfDeleted(HWND window, BackRecord record) {
    if (!BackRecIsStored(record) || !BackRecHasLinks(record, kUserLinks)) return TRUE;
    struct Far {
        BackRecord record;
        DWORD kind;
    };
    std::vector<Far> ends;
    for (BackLink link = BackLinkOpenFirst(record, kUserLinks); link > 0; link = BackLinkOpenNext(record)) {
        DWORD kind = BackLinkGetKind(link);
        BackRecord end = BackLinkOpenDestRecEx(link, 1);
        BackLinkClose(link);
        // A destination that cannot be opened cannot be linked again either.
        if (end > 0) ends.push_back({end, kind});
        else UtilClearError();
    }
    BOOL ok = TRUE;
    for (const Far& end : ends) {
        if (ok) ok = BookSetUndoUnlink(window, record, end.record, end.kind, 1);
        BackRecClose(end.record, 0);
    }
    return ok;
}

}  // namespace

BOOL BookSetUndoDelete(HWND window, BackRecord record) {
    return RecordLinksOfDeleted(window, record) && Record(window, UNDO_OP_DELETE, record, 0, 0, 0);
}

BOOL BookSetUndoLink(HWND window, BackRecord first, BackRecord second, DWORD kind, int flag) {
    return Record(window, UNDO_OP_LINK, first, second, kind, flag);
}

BOOL BookSetUndoUnlink(HWND window, BackRecord first, BackRecord second, DWORD kind, int flag) {
    return Record(window, UNDO_OP_UNLINK, first, second, kind, flag);
}
