// Paste: the program's own entry format is read into groups of records of the open book
// (calendar and card text through the data exchange's reader), and each record is copied
// into the section that receives the paste, then linked to its web addresses.
#include "entry_handlers.h"

#include "app_data.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "clipboard_guard.h"
#include "clipboard_private.h"
#include "rovuvo_serial.h"
#include "entry.h"
#include "exchange/calobj/calobj_import.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_error.h"

namespace {

// The formats besides our own that a paste can read: calendar and card objects, plain text.
const int kReadableObjects[] = {IMP_CF_VCARD30, IMP_CF_VCARD21, IMP_CF_ICAL20, IMP_CF_ICAL10, IMP_CF_VCALENDAR};

// What 5530 carries: a word of its own, then the list of groups it fills.
ImportObjectNode** GroupsOf(PumpMsg* msg) {
    auto* request = (uintptr_t*)msg->lParam;
    return request ? (ImportObjectNode**)&request[1] : nullptr;
}

// A block locked for reading, unlocked on every way out.
struct LockedBlock {
    HGLOBAL block;
    const BYTE* bytes;
    explicit LockedBlock(HGLOBAL b) : block(b), bytes(b ? (const BYTE*)GlobalLock(b) : nullptr) {}
    ~LockedBlock() {
        if (bytes) GlobalUnlock(block);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
};

ImportObjectNode* NewNode() {
    auto* node = (ImportObjectNode*)LocalAlloc(LPTR, sizeof(ImportObjectNode));
    if (!node) UtilRaiseError(3, (unsigned)sizeof(ImportObjectNode));
    return node;
}

// The section a paste goes to when the paste target named none: the one on the right page,
// else the left one when the right has no entry table, taken back to the section its
// divider stands before.
SectionInstance* PasteTarget(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return nullptr;
    SectionInstance* shown = data->RightSection;
    if (!shown || (!shown->leafWord && shown->sectionTable <= 0)) shown = data->LeftSection;
    for (SectionInstance* walk = shown; walk; walk = walk->prev) {
        if (!walk->leafWord) continue;
        const auto* leaf = (const SectionLeafData*)walk->ownerData;
        return leaf ? leaf->section : nullptr;
    }
    return nullptr;
}

// Frees every group with its record nodes (closing their records).
void FreeGroups(ImportObjectNode** groups) { ImpFreeResultList(groups); }

}  // namespace

int ClipboardCheckOwnFormats(PumpMsg* msg, uintptr_t*) {
    const int count = 1 + (int)(sizeof kReadableObjects / sizeof kReadableObjects[0]);
    UINT formats[count] = {CF_TEXT};
    for (int i = 1; i < count; ++i) formats[i] = ImpFormatId(kReadableObjects[i - 1]);
    BOOL held[count];
    ClipboardFormatsHeld(formats, held, count);
    bool present = false;
    for (int i = 0; i < count; ++i) present = present || held[i];
    if (!present) return PUMP_CONTINUE;
    if (!PumpAddTransientEventEvent(msg->window, PUMP_MSG_PASTE_OWN, PUMP_APPEND, nullptr, ImpPasteCalendarText,
                                    nullptr, PUMP_MSG_PASTE_CHECK_END))
        return PUMP_FAIL;
    if (msg->lParam) *(BOOL*)msg->lParam = TRUE;
    return PUMP_CONTINUE;
}

int ClipboardPasteOwnFormat(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    ImportObjectNode** groups = GroupsOf(msg);
    if (!groups) return PUMP_CONTINUE;
    ImportObjectNode* made = nullptr;  // the groups of this reading, handed over at the end
    try {
        AppData* data = AppGetData(window);
        BackFile file = data ? data->BookFile : 0;
        HGLOBAL block = (HGLOBAL)GetClipboardData(g_App.ClipboardFormats[APP_CF_ENTRIES]);
        if (!block || !file) {
            UtilRaiseError(1, "The clipboard holds no entries of this program.");
            return PUMP_FAIL;
        }
        LockedBlock locked(block);
        std::vector<ClipboardItem> items;
        if (!locked.bytes || !ClipboardParsePrivateBlock(locked.bytes, GlobalSize(block), &items)) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The clipboard's entry block cannot be read.");
            return PUMP_FAIL;
        }
        ImportObjectNode* group = nullptr;
        for (const ClipboardItem& item : items) {
            if (!group || item.group != 0) {
                group = NewNode();
                if (!group || !ImpListAppend(&made, nullptr, group)) {
                    if (group) LocalFree(group);
                    FreeGroups(&made);
                    return PUMP_FAIL;
                }
            }
            ImportObjectNode* node = NewNode();
            BackRecord record = node ? BackRecFromBuffer(file, locked.bytes + item.offset, (DWORD)item.size) : -1;
            if (!node || record <= 0) {
                if (node) LocalFree(node);
                FreeGroups(&made);
                return PUMP_FAIL;
            }
            node->payload = (uintptr_t)record;
            if (!ImpListAppend((ImportObjectNode**)&group->payload, nullptr, node)) {
                ImpFreeRecordNode(node);
                FreeGroups(&made);
                return PUMP_FAIL;
            }
        }
        // Only a whole reading is handed on.
        while (ImportObjectNode* g = made) {
            ImpListRemove(&made, g);
            if (!ImpListAppend(groups, nullptr, g)) {
                ImportObjectNode* lost = g;
                FreeGroups(&lost);
                FreeGroups(&made);
                return PUMP_FAIL;
            }
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        FreeGroups(&made);
        return PUMP_FAIL;
    }
}

int ClipboardCopyCommand(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    auto* node = (ImportObjectNode*)msg->lParam;
    if (!node) return PUMP_CONTINUE;
    BackRecord pasted = (BackRecord)node->payload;
    if (pasted <= 0) return PUMP_CONTINUE;
    try {
        SectionInstance* target = data && data[4] ? (SectionInstance*)data[4] : PasteTarget(window);
        if (!target) return PUMP_CONTINUE;
        EntryCopyRequest request = {};
        request.target = target;
        request.source = pasted;
        request.flags = 0;
        if (!EntryCopyToSection(window, &request)) return PUMP_FAIL;
        EntryCommitRequest commit = {};
        commit.entry = request.copy;
        commit.zero[0] = request.passOn[0];
        commit.zero[1] = request.passOn[1];
        int stored = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&commit, nullptr, nullptr);
        EntryCopyRequestRelease(&request);
        if (stored == PUMP_FAIL || !BackRecIsStored(request.copy)) {
            if (stored != PUMP_FAIL && !UtilIsErrorPending()) UtilRaiseError(1, "The section did not take the pasted entry.");
            BackRecClose(request.copy, 0);
            return PUMP_FAIL;
        }
        BackRecClose(pasted, 0);
        node->payload = (uintptr_t)request.copy;
        if (!ShowThruRefreshShowingViews(window, request.copy)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

// Ends the paste's write. When the book does not take it the user is told, and then the pages
// on show are built again from what the book holds (a page is not built while an error waits).
template <class Bracket> bool EndPasteWrite(HWND window, Bracket* bracket) {
    bool ended = false;
    try {
        ended = bracket->End();
    } catch (CTesException*) {
    }
    if (ended) return true;
    try {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "BackFileEndWrite");
    } catch (CTesException*) {
    }
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
    AppData* data = AppGetData(window);
    SectionInstance* shown[2] = {data ? data->LeftSection : nullptr, data ? data->RightSection : nullptr};
    for (int i = 0; i < 2; ++i) {
        if (!shown[i] || (i == 1 && shown[1] == shown[0])) continue;
        try {
            if (!PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)shown[i], nullptr, nullptr))
                UtilClearError();
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    return false;
}

}  // namespace

int ClipboardPasteCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    ImportObjectNode* groups = nullptr;
    try {
        ClipboardGuard clipboard(window);
        if (!clipboard.Open()) {
            UtilRaiseError(17);
            return PUMP_FAIL;
        }
        UtilWaitScope busy;
        // Whatever way the paste ends, what is left is freed and the paste target's handlers end.
        struct EndPaste {
            HWND window;
            ImportObjectNode** groups;
            bool ended = false;
            ~EndPaste() {
                ImpFreeResultList(groups);
                if (!ended) PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_END, 0, 0, nullptr, nullptr);
            }
        } end{window, &groups};
        if (PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_PREPARE, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        if (PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        uintptr_t request[2] = {0, 0};
        int read = PumpRaiseEventEvent(window, PUMP_MSG_PASTE_OWN, 0, (LPARAM)request, nullptr, nullptr);
        groups = (ImportObjectNode*)request[1];
        if (read == PUMP_FAIL) return PUMP_FAIL;
        // The entries go into the book in one write: a store write of its own for each
        // would make a long paste wait on the disk once per entry. Those pasted before a
        // failure stay.
        AppData* data = AppGetData(window);
        struct WriteBracket {
            BackFile file = 0;
            // Ends the write; false, with the store's error pending, when the book refused it.
            bool End() {
                const BackFile ending = file;
                file = 0;
                return !ending || BackFileEndWrite(ending, 1);
            }
            ~WriteBracket() {
                if (!file) return;
                try {
                    End();
                } catch (CTesException*) {
                    // Already failing: the paste reports the error that stopped it.
                }
            }
        } bracket;
        if (data && data->BookFile > 0) {
            if (!BackFileBeginWrite(data->BookFile)) return PUMP_FAIL;
            bracket.file = data->BookFile;
        }
        bool ok = true;
        while (ImportObjectNode* group = groups) {
            auto** records = (ImportObjectNode**)&group->payload;
            while (ImportObjectNode* node = *records) {
                if (ok) {
                    ok = PumpRaiseEventEvent(window, PUMP_MSG_INSERT_ENTRY, 0, (LPARAM)node, nullptr, nullptr) != PUMP_FAIL;
                    // Web addresses the pasted text named are linked once the entry is stored.
                    BackRecord stored = (BackRecord)node->payload;
                    if (ok && node->urls && stored > 0 && BackRecIsStored(stored) && !ImpLinkUrls(window, stored, node->urls))
                        ok = false;
                }
                ImpListRemove(records, node);
                ImpFreeRecordNode(node);
            }
            ImpListRemove(&groups, group);
            LocalFree(group);
            if (!ok) return PUMP_FAIL;
        }
        if (!EndPasteWrite(window, &bracket)) return PUMP_FAIL;
        end.ended = true;
        if (PumpRaiseEventEvent(window, CLIPBOARD_MSG_PASTE_END, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
