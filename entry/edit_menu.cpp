// The entry commands the menu bar offers follow the focus and the selection: on a focus
// change the edit-entry, link and dial commands and the section's own menu are bound afresh
// for the focused entry; on a selection change the clipboard commands and Link Selected
// Entries. Also the edit-entry command and the linking of the selected entries.
#include "entry.h"

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry_handlers.h"
#include "sections/address/address.h"
#include "sections/calls/calls_handlers.h"
#include "tsutil.h"

namespace {

const UINT kFirstSectionItem = 7001;
const DWORD kAddressType = 1024, kBaseEntryType = 259;

bool Usable(INT_PTR handle) { return handle > 0; }

struct HeapText {
    char* text;
    ~HeapText() {
        if (text) HeapFree(GetProcessHeap(), 0, text);
    }
};

struct RecordRef {
    BackRecord record;
    ~RecordRef() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

BOOL Bind(HWND window, UINT command, PumpHandlerProc handler, UINT endMessage) {
    if (PumpAddTransientCommandEvent(window, command, PUMP_APPEND, nullptr, handler, nullptr, endMessage)) return TRUE;
    if (!UtilIsErrorPending()) UtilRaiseError(5, "PumpAddTransientCommandEvent");
    return FALSE;
}

// The section's menu (position 5 of the menu bar) emptied and filled for the entry: the
// entry items from 7001, the section's own items, then the flag and Links items.
BOOL FillSectionMenu(HWND window, SectionInstance* section, BackRecord entry) {
    AppData* data = AppGetData(window);
    HMENU menu = data && data->SectionMenuShown ? data->SectionMenu : nullptr;
    if (!menu || !GetMenu(window)) return TRUE;
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    if (!section || !Usable(section->sectionTable)) return TRUE;
    // Without a focused entry a blank record of the section's table, never stored, stands for
    // a new one: for the entry items and for the section's own.
    RecordRef blank{0};
    if (!Usable(entry)) {
        blank.record = BackRecCreate(section->sectionTable);
        if (!Usable(blank.record)) return FALSE;
        entry = blank.record;
    }
    ContextMenuBuild build = {menu, kFirstSectionItem, PUMP_MSG_FOCUS_MENU_END};
    if (!(Usable(blank.record) ? EntryMenuAddBlankRecordItems(window, &build, section, entry)
                               : EntryMenuAddEntryItems(window, &build, section, entry)))
        return FALSE;
    EntryMenuRequest request = {&build, section, (INT_PTR)entry};
    PumpMsg asked = {};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_MENU, 0, (LPARAM)&request, nullptr, &asked)) return FALSE;
    if (!asked.result && !EntryMenuAppendSeparator(menu)) return FALSE;
    return EntryMenuAddFlagItem(window, &build) && EntryMenuAddLinkItem(window, &build);
}

int FocusChanged(HWND window) {
    if (!PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_MENU_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    AppData* data = AppGetData(window);
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    auto entry = focus ? (BackRecord)focus->focusEntry : 0;
    if (!focused || !Usable(entry)) {
        SectionInstance* current = BookGetCurrentSection(window);
        if (data && current && !BookMergeSectionMenu(window, data, current, nullptr)) return PUMP_FAIL;
        if (!EntryFillSectionMenu(window)) return PUMP_FAIL;
        if (!focused) return PUMP_CONTINUE;
    }
    if (!LinkSetModeMenuText(window, data)) return PUMP_FAIL;
    if (!Usable(entry)) return PUMP_CONTINUE;
    RecordRef held{entry};
    BackRecAddRef(entry);
    auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!view) return PUMP_FAIL;
    HeapText text{BookQueryObjectText(window, (PumpObject*)view, 1)};
    const bool secondary = Usable(view->secondaryTable) && BackRecGetTable(entry) == view->secondaryTable;
    HMENU bar = GetMenu(window);
    if (!text.text || secondary || !bar) return PUMP_CONTINUE;
    ModifyMenuA(bar, 2013, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 2013, text.text);
    const bool stored = BackRecIsStored(entry);
    const int access = stored ? BackRecGetAccess(entry) : 0;
    if (stored && access > 2 && !Bind(window, 2013, EntryEditCommand, PUMP_MSG_FOCUS_MENU_END)) return PUMP_FAIL;
    if (data && !BookMergeSectionMenu(window, data, view, nullptr)) return PUMP_FAIL;
    if (!FillSectionMenu(window, view, entry)) return PUMP_FAIL;
    if (stored && access >= 3) {
        if (!Bind(window, 4008, LinkFileDialog, PUMP_MSG_FOCUS_MENU_END)) return PUMP_FAIL;
        if (view->type == kAddressType && !Bind(window, 4010, LinkAnnotatedFileDialog, PUMP_MSG_FOCUS_MENU_END))
            return PUMP_FAIL;
        if (!Bind(window, 4009, LinkInternetDialog, PUMP_MSG_FOCUS_MENU_END)) return PUMP_FAIL;
    }
    // Every entry counts as one that can be dialled.
    if (!Bind(window, 6002, PhoneDialFromEntry, PUMP_MSG_FOCUS_MENU_END)) return PUMP_FAIL;
    if (BackRecHasLinks(entry, 1) && !Bind(window, 2009, LinksDialogCommand, PUMP_MSG_FOCUS_MENU_END))
        return PUMP_FAIL;
    return PUMP_CONTINUE;
}

// Registrations of the selection's commands; FALSE after raising.
BOOL BindSelection(HWND window, BackRecord first) {
    bool editable = false;
    if (BackRecIsStored(first)) {
        const int access = BackRecGetAccess(first);
        if (BackRecGetTableType(first) == kAddressType && AddrUsesAltLayout((INT_PTR)first)) {
            if (access >= 3) {
                editable = true;
                if (!Bind(window, 2005, ClipboardDeleteSelection, PUMP_MSG_SELECTION_MENU_END)) return FALSE;
            }
        } else {
            if (BackRecGetTableType(first) != kBaseEntryType && access > 2) {
                editable = true;
                // A cut is a copy followed by a clear.
                if (!Bind(window, 2002, ClipboardCopyEntries, PUMP_MSG_SELECTION_MENU_END) ||
                    !Bind(window, 2002, ClipboardDeleteSelection, PUMP_MSG_SELECTION_MENU_END) ||
                    !Bind(window, 2005, ClipboardDeleteSelection, PUMP_MSG_SELECTION_MENU_END))
                    return FALSE;
            }
            if (!Bind(window, 2003, ClipboardCopyEntries, PUMP_MSG_SELECTION_MENU_END) ||
                !Bind(window, 2006, CopySpecialCommand, PUMP_MSG_SELECTION_MENU_END))
                return FALSE;
        }
    }
    SelectionNode* node = nullptr;
    SelGetFirstEntry(window, nullptr, &node);
    if (node && node != (SelectionNode*)-1) SelGetNextEntry(window, nullptr, &node);
    auto second = node && node != (SelectionNode*)-1 ? (BackRecord)node->entry : 0;
    if (Usable(second) && editable && BackRecIsStored(second) && BackRecGetAccess(second) >= 3)
        return Bind(window, 4007, LinkSelectedEntries, PUMP_MSG_SELECTION_MENU_END);
    return TRUE;
}

}  // namespace

BOOL EntryFillSectionMenu(HWND window) {
    try {
        // The menu's items end on 5373 together with the focused entry's commands, and ending
        // those is the focus handler's: while an entry has the focus, the menu is the one the
        // focus handler built for it and stays, its commands bound (a page turn fills again).
        PumpFocusState* focus = PumpGetFocusState(window);
        if (focus && Usable((BackRecord)focus->focusEntry)) return TRUE;
        // Without one, only the last filling's items end on it: they go before the new ones
        // take their ids.
        if (!PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_MENU_END, 0, 0, nullptr, nullptr)) return FALSE;
        return FillSectionMenu(window, BookGetCurrentSection(window), 0);
    } catch (CTesException*) {
        return FALSE;
    }
}

int LinkEditMenuHandler(PumpMsg* msg, uintptr_t*) {
    try {
        return FocusChanged(msg->window);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EntryEditMenuHandler(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_SELECTION_MENU_END, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        SelectionNode* node = nullptr;
        SelGetFirstEntry(window, nullptr, &node);
        auto first = node && node != (SelectionNode*)-1 ? (BackRecord)node->entry : 0;
        if (!Usable(first)) return PUMP_CONTINUE;
        if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
        BOOL ok = FALSE;
        try {
            ok = BindSelection(window, first);
        } catch (CTesException*) {
            ok = FALSE;
        }
        // A refusal withdraws every registration made here.
        PumpEndEventGroup(window, ok);
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EntryOpenForEdit(HWND window, BackRecord entry, SectionInstance* view, bool idleOnRefusal) {
    BackRecAddRef(entry);
    int lockResult = 0;
    if (!BookLockEntry(window, (INT_PTR)entry, &lockResult)) {
        BackRecClose(entry, 0);
        return -1;
    }
    SectionOpenEntryRequest request{};
    request.section = view;
    request.entry = (uintptr_t)entry;
    // Refused because the section's dialog is open: that dialog's own end clears the mark.
    const bool busyBefore = SectSectionIsBusy(window, view);
    const int opened = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    // On 1 the dialog keeps the lock and the reference.
    if (opened != PUMP_CONTINUE) {
        if ((idleOnRefusal || opened == PUMP_FAIL) && !busyBefore)
            PumpRaiseEventEvent(window, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)view, nullptr, nullptr);
        if (BackRecIsLocked(entry)) BackRecUnlock(entry);
        BackRecClose(entry, 0);
    }
    return opened;
}

int EntryEditCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
        if (prepared != PUMP_CONTINUE) return prepared;
        PumpFocusState* focus = PumpGetFocusState(window);
        auto entry = focus ? (BackRecord)focus->focusEntry : 0;
        auto* view = Usable(entry) ? (SectionInstance*)EntryFindSectionView(window, entry) : nullptr;
        if (!view) return PUMP_FAIL;
        const int opened = EntryOpenForEdit(window, entry, view, true);
        if (opened < 0) return PUMP_FAIL;
        return opened ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int LinkSelectedEntries(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        const bool star = GetKeyState(VK_SHIFT) < 0;
        SelectionNode* node = nullptr;
        SelGetLastEntry(window, nullptr, &node);
        if (node == (SelectionNode*)-1) return PUMP_FAIL;
        if (!node) return PUMP_HANDLED;
        auto anchor = (BackRecord)node->entry;
        for (;;) {
            if (SelGetPrevEntry(window, nullptr, &node) == (SelectionNode*)-1) return PUMP_FAIL;
            // Done: linking changed the selection, whose handler bound this command afresh
            // behind us in the chain; going on would link the selection a second time.
            if (!node) return PUMP_HANDLED;
            auto entry = (BackRecord)node->entry;
            if (!LinkEntries(window, (INT_PTR)anchor, (INT_PTR)entry)) {
                const int code = UtilGetErrorCode();
                // A doubled link is told and the walk goes on; a refused one is passed over.
                if (code == 83) {
                    UtilReportError(window, UtilGetError(), 0);
                    UtilClearError();
                } else if (code == 84) {
                    UtilClearError();
                } else {
                    return PUMP_FAIL;
                }
            }
            if (!star) anchor = entry;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
