// The Notepad's item on a page's context menu (5491): the page appearance dialog, offered for
// a stored page the user may change and greyed otherwise.
#include "note_private.h"

#include "refresh.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "note_requests_res.h"

namespace {

// Appends one item and a separator to a context menu that is being built, then binds the item's
// help and, when the item is enabled, its command until the menu's end message. The command's
// words carry the section and the page, and the binding keeps its own reference on that page.
// Choosing the item reads both back, runs the appearance dialog and queues a refresh of the
// sections that show the page.
const int kMinWriteAccess = 3;
const uintptr_t kItemHelp = 15423;

// The item's command holds the page until the menu's bindings end.
int ReleasePage(HWND, uintptr_t* data) {
    // Word 1 is zeroed after the close, so a second run would find nothing to release.
    if (auto page = (BackRecord)data[1]; page > 0) BackRecClose(page, 0);
    data[1] = 0;
    return 1;
}

}  // namespace

int NoteOnEditAppearance(PumpMsg* msg, uintptr_t* data) {
    auto* own = (SectionInstance*)data[0];
    auto page = (BackRecord)data[1];
    if (!own || page <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // The page's own section view answers, when the book shows it.
        auto* view = (SectionInstance*)EntryFindSectionView(window, page);
        SectionInstance* pages = view && NoteGetState(view) ? view : own;
        const int answer = NoteEditAppearance(window, pages, page, 1);
        if (answer == 0) return PUMP_FAIL;
        // Any answer but 0 refreshes the pages section and, where there is one, its contents
        // section.
        AppQueueEntryRefresh(window, pages);
        if (SectionInstance* contents = NoteContentsOf(pages)) AppQueueEntryRefresh(window, contents);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int NoteOnContextMenu(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EntryMenuRequest*)msg->lParam;
    if (!NoteGetState(section) || !request || request->section != section || !request->build ||
        !request->build->menu)
        return PUMP_CONTINUE;
    auto page = (BackRecord)request->entry;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    bool ok = false;
    try {
        ContextMenuBuild* build = request->build;
        const bool enabled = page > 0 && BackRecIsStored(page) && BackRecGetAccess(page) >= kMinWriteAccess;
        const UINT id = build->nextId++;
        char label[256] = "";
        LoadStringA(UtilGetResourceModule(), IDS_NOTE_MENU_APPEARANCE, label, sizeof label);
        ok = AppendMenuA(build->menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id, label) &&
             AppendMenuA(build->menu, MF_SEPARATOR, 0, nullptr);
        if (!ok) UtilRaiseError(5, "AppendMenu");
        const uintptr_t help[PUMP_CALLER_WORDS] = {0, 0, 0, id, kItemHelp};
        // Testing ok again keeps a failed item from being bound even if UtilRaiseError returns.
        // Help is bound for a greyed item too, the command is not.
        ok = ok && PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, help, AppToolbarQuery,
                                              nullptr, build->endMessage);
        if (ok && enabled) {
            const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)page, id, 0, 0};
            ok = PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, NoteOnEditAppearance, ReleasePage,
                                              build->endMessage) != 0;
            // The reference is taken once the binding exists, so ReleasePage has exactly one to
            // close and a failed bind leaves the page's count as it was.
            if (ok) BackRecAddRef(page);
        }
    } catch (CTesException*) {
        // No return here: the group begun above must still be ended, with ok false.
        ok = false;
    }
    if (ok) msg->result = 1;
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
