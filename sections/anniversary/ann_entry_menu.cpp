// The Anniversary's item on an entry's context menu (5491): "repeated yearly", checked for a
// yearly entry, grey for an entry with a repeat rule, and grey without a command for an entry
// that cannot be written; its command sets or clears the mark of every selected anniversary.
#include <vector>

#include "anniversary_res.h"
#include "ann_private.h"
#include "refresh.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"

namespace {

// Two handlers share the work, joined by the words that the first one registers for the second.
// AnnOnContextMenu appends the item to the menu being built and registers ToggleYearly with the
// section, the menu and the item's id as its words. When the command arrives, ToggleYearly reads
// the check mark back from that menu rather than from an entry, so what the user saw decides what
// is written. The mark goes to the anniversaries in the selection, not just to the entry the menu
// was built for.
const int kMinWriteAccess = 3;
const UINT kItemHelp = 15426;

// Both 0 and -1 stand for "no record" here, so the two are ruled out before a record is used.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

// A field without a value reads as 0, so an entry that lacks the field counts as not yearly or not
// repeating.
int32_t GetInt(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    return value ? *(const int32_t*)value : 0;
}

// Sets field 19 of every selected anniversary to the opposite of the item's check mark and
// has its section store it.
int ToggleYearly(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    // Words 1 and 2 are the menu and the id in the order AnnOnContextMenu stores them; the two
    // places must change together.
    auto menu = (HMENU)data[1];
    const UINT id = (UINT)data[2];
    const int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (prepared == PUMP_FAIL) return PUMP_FAIL;
    if (prepared == PUMP_HANDLED) return PUMP_HANDLED;
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    // One value is worked out for the whole selection: a checked item gives 0, an unchecked one
    // gives 1, so a mixed selection ends up uniform. GetMenuState answers (UINT)-1 for an item it
    // can't find; that has all bits set and would pass for checked without the first test.
    const int32_t value = (state != (UINT)-1 && (state & MF_CHECKED)) ? 0 : 1;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    std::vector<BackRecord> entries;
    SelectionNode* node = nullptr;
    // The selection is walked to its end before anything is written, and each kept entry gets a
    // reference of its own, so the later loop doesn't depend on the selection nodes. Entries of
    // other section types are passed over.
    for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
        auto entry = (BackRecord)node->entry;
        auto* view = Usable(entry) ? (SectionInstance*)EntryFindSectionView(window, entry) : nullptr;
        if (!view || view->type != ANN_SECTION_TYPE) continue;
        BackRecAddRef(entry);
        entries.push_back(entry);
    }
    int result = PUMP_CONTINUE;
    try {
        for (BackRecord entry : entries) {
            auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
            if (view) AppQueueEntryRefresh(window, view);
            // The first entry that can't be locked, set or stored ends the loop with PUMP_FAIL;
            // the entries before it have already been sent to be stored.
            if (!BookLockEntry(window, (INT_PTR)entry, nullptr)) {
                result = PUMP_FAIL;
                break;
            }
            EntryCommitRequest request = {};
            request.entry = entry;
            if (!BackFieldSet(entry, ANN_F_YEARLY, &value, 1) ||
                PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL) {
                if (BackRecIsLocked(entry)) BackRecUnlock(entry);
                result = PUMP_FAIL;
                break;
            }
            if (BackRecIsLocked(entry)) BackRecUnlock(entry);
        }
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    // Gives back the references taken while collecting, also after a failure or a caught
    // exception.
    for (BackRecord entry : entries) BackRecClose(entry, 0);
    return result;
}

}  // namespace

int AnnOnContextMenu(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryMenuRequest*)msg->lParam;
    if (!section || !request || request->section != section || !request->build || !request->build->menu)
        return PUMP_CONTINUE;
    auto entry = (BackRecord)request->entry;
    if (!Usable(entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    bool ok = false;
    try {
        ContextMenuBuild* build = request->build;
        const bool enabled = BackRecIsStored(entry) && BackRecGetAccess(entry) >= kMinWriteAccess;
        // A separator goes in only when the menu already has items. GetMenuItemCount gives -1 on
        // error, which is treated like an empty menu.
        ok = GetMenuItemCount(build->menu) <= 0 || AppendMenuA(build->menu, MF_SEPARATOR, 0, nullptr);
        if (!ok) UtilRaiseError(5, "AppendMenu");
        // Taking the id from the shared counter and advancing it keeps later items of this menu
        // from getting the same id.
        const UINT id = build->nextId++;
        const uintptr_t help[PUMP_CALLER_WORDS] = {0, 0, 0, id, kItemHelp};
        ok = ok && PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, help, AppToolbarQuery,
                                              nullptr, build->endMessage);
        char label[256] = "";
        LoadStringA(UtilGetResourceModule(), IDS_ANN_MENU_YEARLY, label, sizeof label);
        // An entry with the yearly field 1 and no repeat rule is checked and can be chosen; with a
        // repeat rule as well, it stays checked but turns grey.
        const UINT flags = MF_STRING | (GetInt(entry, ANN_F_YEARLY) ? MF_CHECKED : 0) |
                           (!enabled || GetInt(entry, ANN_F_REPEAT) ? MF_GRAYED : 0);
        if (ok && !AppendMenuA(build->menu, flags, id, label)) {
            UtilRaiseError(5, "AppendMenu");
            ok = false;
        }
        if (ok && enabled) {
            const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)build->menu, id, 0, 0};
            ok = PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, ToggleYearly, nullptr, build->endMessage) != 0;
        }
    } catch (CTesException*) {
        ok = false;
    }
    if (ok) msg->result = 1;
    // The group is closed on success and failure alike, since the catch falls through to here; ok
    // tells it which of the two it was.
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
