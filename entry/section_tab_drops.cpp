// Selected entries and outside data dropped on a section tab: entries are moved into the tab's
// section, copied with Ctrl, or with Shift become the links of one new entry there; data dropped
// from another program is imported into the tab's section.
#include "entry_handlers.h"

#include "section_class.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "book/tools_column_res.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_res.h"
#include "framework/section_instance.h"
#include "clipboard_private.h"
#include "entry.h"
#include "pump_msgs.h"
#include "sections/address/address.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const DWORD kAddressType = 1024;
const uintptr_t kCopyFlags = 1;
const uintptr_t kMoveFlags = 0x40001;
const UINT kProgramCaption = 1;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The section whose tab it is: the tab's divider names it.
SectionInstance* TabSection(struct PumpObjectAttributes* attr) {
    auto* leaf = attr ? (SectionInstance*)attr->kindWord : nullptr;
    if (!leaf || leaf->tag != SECTION_INSTANCE_TAG || !leaf->leafWord) return nullptr;
    const auto* state = (const SectionLeafData*)leaf->ownerData;
    return state ? state->section : nullptr;
}

bool Writable(HWND window, const SectionInstance* section) {
    if (!section || section->sectionTable <= 0) return false;
    BackFile file = section->bookFile;
    if (file <= 0) {
        AppData* data = AppGetData(window);
        file = data ? data->BookFile : 0;
    }
    return file > 0 && BackFileGetAccess(file) > 2;
}

struct LoadedText {
    char* text;
    explicit LoadedText(UINT id) : text(AppLoadString(UtilGetResourceModule(), id)) {
        if (!text) UtilRaiseError(41, id);
    }
    ~LoadedText() { LocalFree(text); }
    LoadedText(const LoadedText&) = delete;
    LoadedText& operator=(const LoadedText&) = delete;
};

// An Address entry moved into an Address section that names its people differently goes only
// when the user says so; group cards go as they are.
bool UserKeepsAddressEntry(HWND window, BackRecord entry, SectionInstance* target) {
    if (BackRecGetTableType(entry) != kAddressType || target->type != kAddressType) return true;
    if (AddrUsesAltLayout(entry)) return true;
    SectionInstance* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!view || view == target || AddrIsSameEntryName(view, target)) return true;
    LoadedText caption(IDS_MOVE_ADDRESS_CAPTION);
    return UtilMessageBox(window, nullptr, caption.text, IDS_MOVE_ADDRESS_NAMES, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// A group card whose members cannot go with it goes without them only when the user says so;
// *strip says the copy's member links are to be removed.
bool UserKeepsGroup(HWND window, BackRecord entry, bool* strip) {
    *strip = false;
    if (BackRecGetTableType(entry) != kAddressType || !AddrUsesAltLayout(entry)) return true;
    int count = 0;
    if (AddrCountGroupLinks(window, entry, &count)) return true;
    if (UtilIsErrorPending()) throw UtilGetError();
    LoadedText caption(kProgramCaption);
    if (UtilMessageBox(window, nullptr, caption.text, IDS_ADDR_GROUP_LINKS_STAY, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    *strip = true;
    return true;
}

// Copies one entry into the tab's section; a move then has the source's own section delete
// it, once the copy is stored.
bool PutEntry(HWND window, BackRecord entry, SectionInstance* target, bool copy, bool strip) {
    const bool group = BackRecGetTableType(entry) == kAddressType && AddrUsesAltLayout(entry);
    EntryCopyRequest put = {};
    put.target = target;
    put.source = entry;
    put.flags = (!copy || group) ? kMoveFlags : kCopyFlags;
    if (!EntryCopyToSection(window, &put)) return false;
    EntryCommitRequest commit = {};
    commit.entry = put.copy;
    commit.zero[0] = put.passOn[0];
    commit.zero[1] = put.passOn[1];
    const int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
    EntryCopyRequestRelease(&put);
    bool kept = put.copy && BackRecIsStored(put.copy);
    if (stored != PUMP_FAIL && kept && strip)
        kept = AddrRemoveGroupLinks(window, put.copy) && BackRecWrite(put.copy, 1);
    if (put.copy) BackRecClose(put.copy, 0);
    if (stored == PUMP_FAIL || (strip && !kept)) return false;
    if (copy || !kept) return true;
    EntryDeleteRequest remove = {(EntrySectionView*)target, entry, TRUE, 0};
    return PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&remove, nullptr, nullptr) != PUMP_FAIL;
}

int DropSelection(HWND window, SectionInstance* target) {
    const int leave = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (leave == PUMP_FAIL) return PUMP_FAIL;
    if (leave == PUMP_HANDLED) return PUMP_HANDLED;
    if (PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
    UtilWaitScope busy;
    const bool copy = KeyDown(VK_CONTROL);
    if (KeyDown(VK_SHIFT)) {
        if (copy) return PUMP_CONTINUE;
        return EntryCreateLinkedEntry(window, target) ? PUMP_HANDLED : PUMP_FAIL;
    }
    {
        LoadedText caption(copy ? IDS_COPY_REPEATING_CAPTION : IDS_MOVE_REPEATING_CAPTION);
        LoadedText text(copy ? IDS_COPY_REPEATING_TEXT : IDS_MOVE_REPEATING_TEXT);
        const int asked = RepeatChangeSelected(window, caption.text, 0, text.text);
        if (asked == 0) return PUMP_FAIL;
        if (asked == 2) return PUMP_HANDLED;
    }
    if (!SelMarkAllEntries(window, nullptr)) return PUMP_FAIL;
    // The marks go on every way out, so that the sections' removals take effect.
    struct ClearMarks {
        HWND window;
        ~ClearMarks() {
            try {
                SelClear(window, nullptr);
            } catch (CTesException*) {
                UtilClearError();
            }
        }
    } clear{window};
    SelectionNode* node = nullptr;
    SelGetLastEntry(window, nullptr, &node);
    if (node && BackGetStoreMode() == 1) {
        const int level = BackRecGetAccessEx((BackRecord)node->entry);
        if (level == 0) return PUMP_CONTINUE;
        if (level < 3) {
            UtilRaiseError(44, level, 3);
            return PUMP_FAIL;
        }
    }
    while (node) {
        SelectionNode* current = node;
        SelGetPrevEntry(window, nullptr, &node);
        BackRecord entry = (BackRecord)current->entry;
        if (BackRecTestFlag(entry, 0)) {
            // Another session took the entry away: it cannot go anywhere.
            LoadedText caption(kProgramCaption);
            UtilMessageBox(window, nullptr, caption.text, IDS_SECT_ROW_IN_USE, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (!copy && BackRecGetTable(entry) == target->sectionTable) continue;
        if (!UserKeepsAddressEntry(window, entry, target)) continue;
        bool strip = false;
        if (!UserKeepsGroup(window, entry, &strip)) continue;
        if (!PutEntry(window, entry, target, copy, strip)) return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

}  // namespace

// The selection dragged over a tab.
int EntryDeleteUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    try {
        SectionInstance* target = TabSection(attr);
        if ((ctrl && shift) || !Writable(window, target)) return PUMP_CONTINUE;
        SelectionNode* first = nullptr;
        if (SelGetFirstEntry(window, nullptr, &first) == (SelectionNode*)-1) return PUMP_FAIL;
        if (!first) return PUMP_CONTINUE;
        // A section's entries dropped on its own tab would only go onto themselves.
        const bool own = BackRecGetTable((BackRecord)first->entry) == target->sectionTable;
        if (own && !ctrl && !shift) return PUMP_HANDLED;
        HCURSOR cursor = BookSelectionDragCursor(window, target->sectionClass, ctrl);
        if (!cursor && UtilIsErrorPending()) return PUMP_FAIL;
        msg->result = (LRESULT)object;
        msg->wParam = (WPARAM)cursor;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The selection dropped on a tab.
int EntryDeleteCommand(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        SectionInstance* target = TabSection(attr);
        if (!Writable(window, target)) return PUMP_CONTINUE;
        return DropSelection(window, target);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// A tab takes data from other programs.
int EntryCommandUpdate(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (!Writable(msg->window, TabSection(attr))) return PUMP_CONTINUE;
    if (auto* accept = (BOOL*)msg->lParam) *accept = TRUE;
    return PUMP_HANDLED;
}

// Data from another program dropped on a tab is imported into the tab's section.
int EntryObjectCommand(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        SectionInstance* section = TabSection(attr);
        if (!Writable(window, section)) return PUMP_CONTINUE;
        const uintptr_t target[PUMP_CALLER_WORDS] = {0, 0, 0, 0, (uintptr_t)section};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, target, ClipboardCopyCommand,
                                        nullptr, CLIPBOARD_MSG_PASTE_END) ||
            !PumpAddTransientEventEvent(window, CLIPBOARD_MSG_PASTE_PREPARE, PUMP_FRONT, nullptr, BookEventHandled,
                                        nullptr, CLIPBOARD_MSG_PASTE_END)) {
            PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_END, 0, 0, nullptr, nullptr);
            if (!UtilIsErrorPending()) UtilRaiseError(5, "registering the tab's import");
            return PUMP_FAIL;
        }
        int imported;
        {
            UtilWaitScope busy;
            imported = PumpRaiseEventEvent(window, PUMP_MSG_DROP_URL, msg->wParam, msg->lParam, &msg->pt, msg);
        }
        // An import that never pasted leaves the tab's handlers behind otherwise.
        PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_END, 0, 0, nullptr, nullptr);
        return imported == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
