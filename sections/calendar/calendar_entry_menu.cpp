// The Calendar's items of an appointment's context menu: make it a meeting (when the in-tray
// can schedule one), and the two flags the user sets by hand, no double booking and
// pencilled in, each with its help id and check mark, bound for the life of the menu.
#include "calendar.h"

#include <vector>

#include "appointments/appointments.h"
#include "appointments/appt_fields.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "calendar_res.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "tsutil.h"

using namespace appt;

namespace {

// Adds items to an entry's context menu and carries out the flag commands behind them.
// CalBindEntryCommands works inside one event group: each item takes the next id from the shared
// build record, gets a help answer and, if enabled, a command handler, all bound with the build's
// end message. A chosen flag item arrives in ToggleField, which reads the check mark back from the
// menu and applies the opposite to the selected appointments. The caller words stored at binding
// time link the two halves, so their order must agree on both sides.
const int kMinWriteAccess = 3;

// One row describes a flag item completely, so AddFlagItem needs no knowledge of which flag it
// adds.
struct FlagItem {
    UINT text;
    UINT help;
    int field;
    PumpHandlerProc command;
};

static const FlagItem kFlagItems[] = {
    {IDS_CAL_MENU_NO_DOUBLE, 15416, CAL_FIELD_NO_DOUBLE_BOOK, CalToggleNoDoubleBooking},
    {IDS_CAL_MENU_PENCILLED, 15417, CAL_FIELD_PENCILLED, CalTogglePencilledIn},
};
const UINT kMeetingHelp = 15415;

// A text id of 0 means no label, as separators need.
BOOL Append(HMENU menu, UINT flags, UINT id, UINT text) {
    char label[256] = "";
    if (text) LoadStringA(UtilGetResourceModule(), text, label, sizeof label);
    if (!AppendMenuA(menu, flags, id, text ? label : nullptr)) {
        UtilRaiseError(5, "AppendMenu");
        return FALSE;
    }
    return TRUE;
}

BOOL AnswerHelp(HWND window, const ContextMenuBuild* build, UINT id, UINT help) {
    // Words 3 and 4 carry the item's id and its help id for AppToolbarQuery.
    const uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, id, help};
    return PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, words, AppToolbarQuery, nullptr,
                                      build->endMessage) != 0;
}

// Gives back the reference AddMeetingItem took for its command; it is bound as that event's
// release procedure.
int ReleaseEntry(HWND, uintptr_t* data) {
    if (Usable((BackRecord)data[0])) BackRecClose((BackRecord)data[0], 0);
    return 1;
}

// The meeting item: its command schedules the meeting for the entry (caller word 0).
BOOL AddMeetingItem(HWND window, ContextMenuBuild* build, BackRecord entry, bool enabled) {
    UINT id = build->nextId++;
    // Help is bound before the enabled test, so a greyed item can still be explained.
    if (!AnswerHelp(window, build, id, kMeetingHelp)) return FALSE;
    if (!Append(build->menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id,
                KindIs(entry, "3") ? IDS_CAL_MENU_MEETING_EDIT : IDS_CAL_MENU_MEETING))
        return FALSE;
    if (enabled) {
        // The bound command keeps the entry in its words after this function returns, so it needs
        // a reference of its own.
        BackRecAddRef(entry);
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)entry, 0, 0, id, 0};
        if (!PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, CalScheduleMeetingCommand, ReleaseEntry,
                                          build->endMessage)) {
            // No event was bound, so ReleaseEntry will not run for it and the reference has to be
            // dropped here.
            BackRecClose(entry, 0);
            return FALSE;
        }
    }
    return Append(build->menu, MF_SEPARATOR, 0, 0);
}

BOOL AddFlagItem(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord entry, bool enabled,
                 const FlagItem& item) {
    UINT id = build->nextId++;
    if (!AnswerHelp(window, build, id, item.help)) return FALSE;
    UINT flags = MF_STRING | (enabled ? 0 : MF_GRAYED) | (GetInt(entry, item.field) ? MF_CHECKED : 0);
    if (!Append(build->menu, flags, id, item.text)) return FALSE;
    if (!enabled) return TRUE;
    // ToggleField reads the menu from word 1 and the id from word 2.
    const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)build->menu, id, 0, 0};
    return PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, item.command, nullptr, build->endMessage) != 0;
}

// The selected entries that a calendar shows, each with a reference of its own.
std::vector<BackRecord> SelectedAppointments(HWND window) {
    // The caller must close every record in the returned list.
    std::vector<BackRecord> out;
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
        auto entry = (BackRecord)node->entry;
        if (!Usable(entry)) continue;
        auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
        // The year view stands before its calendar and shows the same table.
        if (!view || (view->type != CAL_SECTION_TYPE && view->type != CAL_YEAR_VIEW_TYPE)) continue;
        BackRecAddRef(entry);
        out.push_back(entry);
    }
    return out;
}

// Sets the field of every selected appointment to the opposite of the item's check mark and
// has its calendar store it.
int ToggleField(PumpMsg* msg, uintptr_t* data, int field) {
    HWND window = msg->window;
    auto menu = (HMENU)data[1];
    UINT id = (UINT)data[2];
    // Raised before any entry is touched, and before references are taken, so failing here leaves
    // nothing to release.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    // One value serves the whole selection: if the item is ticked, all selected entries get 0,
    // even those already at 0. GetMenuState gives -1 for an item it cannot find, which counts as
    // not ticked.
    int32_t value = (state != (UINT)-1 && (state & MF_CHECKED)) ? 0 : 1;
    std::vector<BackRecord> entries = SelectedAppointments(window);
    int result = PUMP_HANDLED;
    // Declared outside the try block so that the handler can tell which entry was in work and may
    // still be locked.
    size_t done = 0;
    try {
        for (; done < entries.size(); ++done) {
            BackRecord entry = entries[done];
            int lockResult = 0;
            if (!BookLockEntry(window, (INT_PTR)entry, &lockResult)) {
                result = PUMP_FAIL;
                break;
            }
            EntryCommitRequest request = {};
            request.entry = entry;
            if (!BackFieldSet(entry, field, &value, 1) ||
                !PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr)) {
                // The lock is tested first, since the failed store may already have released it.
                if (BackRecIsLocked(entry)) BackRecUnlock(entry);
                result = PUMP_FAIL;
                // Stops at the first failure; entries stored before it keep their new value.
                break;
            }
        }
    } catch (CTesException*) {
        if (done < entries.size() && BackRecIsLocked(entries[done])) BackRecUnlock(entries[done]);
        result = PUMP_FAIL;
    }
    // Reached after success, failure and a caught exception alike, so the references are closed on
    // each of these paths.
    for (BackRecord entry : entries) BackRecClose(entry, 0);
    return result;
}

}  // namespace

int CalBindEntryCommands(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryMenuRequest*)msg->lParam;
    if (!section || !request || request->section != section || !request->build || !request->build->menu)
        return PUMP_CONTINUE;
    auto entry = (BackRecord)request->entry;
    if (!Usable(entry)) return PUMP_CONTINUE;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    BOOL ok = FALSE;
    try {
        ContextMenuBuild* build = request->build;
        // An entry not yet stored, or with access below 3, still shows the items, but greyed and
        // without commands.
        bool enabled = BackRecIsStored(entry) && BackRecGetAccess(entry) >= kMinWriteAccess;
        // A separator is put in only when the menu already has items, so it never comes first.
        ok = GetMenuItemCount(build->menu) <= 0 || Append(build->menu, MF_SEPARATOR, 0, 0);
        if (ok && CalQueryMailSection(window, section, (INT_PTR)entry))
            ok = AddMeetingItem(window, build, entry, enabled);
        // Once one step has failed, the remaining flag items are skipped.
        for (const FlagItem& item : kFlagItems)
            if (ok) ok = AddFlagItem(window, build, section, entry, enabled, item);
    } catch (CTesException*) {
        ok = FALSE;
    }
    if (ok) msg->result = 1;
    // The group is closed on failure and after an exception too, and is told whether everything
    // was bound.
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

int CalToggleNoDoubleBooking(PumpMsg* msg, uintptr_t* data) { return ToggleField(msg, data, CAL_FIELD_NO_DOUBLE_BOOK); }
int CalTogglePencilledIn(PumpMsg* msg, uintptr_t* data) { return ToggleField(msg, data, CAL_FIELD_PENCILLED); }
