// Settling conflicting versions: which side of its group a record stands on, its text, and
// the commands that show, keep or delete a version; the per-book registration of the dialog.
#include <string.h>

#include "conflicts.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "links_res.h"

#include "app_data.h"
#include "command_ids.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "pump_group.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// Works out a record's side in its conflict group and carries out the commands on a version.
// ConflictRole is the basis: it compares the record with the root of its links, and
// ConflictMissingRole derives the opposite side from it. Deleting and keeping share one path, in
// which RemoveLinks runs inside a write bracket on the version's file and the pages are refreshed
// once that succeeds. ConflictShowVersion picks between a view in this book, another book and a
// message, and ConflictRegisterHandler ties the dialog command to the window.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

bool SameRecord(BackRecord a, BackRecord b) {
    if (!Usable(a) || !Usable(b)) return false;
    // Compared by the ids in field 0, since two handles can differ and still stand for the same
    // record; a record without an id matches nothing.
    const void* idA = BackFieldGet(a, 0, nullptr);
    const void* idB = BackFieldGet(b, 0, nullptr);
    return idA && idB && BackIdCompare(idA, idB) == 0;
}

// Both pages show again what the change left.
void RefreshPages(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return;
    if (app->LeftSection) BookRefreshSectionPage(window, app->LeftSection, -1);
    if (app->RightSection && app->RightSection != app->LeftSection)
        BookRefreshSectionPage(window, app->RightSection, -1);
}

bool RemoveLinks(BackRecord version, BackRecord main) {
    return BackLinkRemove(version, main, BACK_LINK_CONFLICT) && BackLinkRemove(main, version, BACK_LINK_CONFLICT);
}

} // namespace

int ConflictRole(BackRecord record) {
    if (!Usable(record) || !BackRecHasLinks(record, BACK_LINK_CONFLICT)) return CONFLICT_ROLE_NONE;
    BackRecord root = 0;
    if (BackLinkCount(record, &root) < 0 || !Usable(root)) return CONFLICT_ROLE_NONE;
    int role = SameRecord(root, record) ? CONFLICT_ROLE_MAIN : CONFLICT_ROLE_VERSION;
    BackRecClose(root, 0);
    return role;
}

int ConflictMissingRole(BackRecord entry) {
    return ConflictRole(entry) == CONFLICT_ROLE_VERSION ? CONFLICT_ROLE_MAIN : CONFLICT_ROLE_VERSION;
}

void ConflictEntryText(HWND window, BackRecord record, char* text, int size) {
    if (!text || size <= 0) return;
    text[0] = 0;
    if (!Usable(record)) return;
    HWND book = LinkOwnerBook(window);
    EntryTextRequest request = {};
    request.view = EntryFindSectionView(book, record);
    if (!request.view) request.view = EntryFindSectionViewByType(book, record);
    request.record = record;
    request.text = text;
    // One byte is kept back for the terminator set below: a buffer of 261 asks for at most 260 and
    // ends at text[260].
    request.size = size - 1;
    request.format = 2;
    PumpRaiseEventEvent(book, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    text[size - 1] = 0;
}

BOOL ConflictDeleteVersion(HWND window, BackRecord version, BackRecord main) {
    if (!Usable(version) || !Usable(main)) return UtilRaiseError(1, ""), FALSE;
    HWND book = LinkOwnerBook(window);
    // Our own reference for the lock and the deletion: the caller's handle stays its own. The
    // lock comes first, so that a version in use loses nothing.
    BackRecAddRef(version);
    struct Hold {
        BackRecord record;
        ~Hold() {
            // Runs on each return below, so a failed bracket leaves neither the lock nor the extra
            // reference behind. The unlock comes before the close, while the handle is still held.
            if (BackRecIsLocked(record)) BackRecUnlock(record);
            BackRecClose(record, 0);
        }
    } hold{version};
    if (BackRecLock(version) != 1) {
        if (!UtilIsErrorPending()) UtilRaiseError(85);
        return FALSE;
    }
    // The links and the version go together or not at all.
    struct Pair {
        BackRecord version, main;
    } pair{version, main};
    // The callback captures nothing, so the two records travel through its context pointer. The
    // deletion is tried only after both links are gone, since && stops at the first failure.
    bool deleted = LinkInWriteBracket(LinkRecordFile(version), [](void* context) {
        auto* p = (Pair*)context;
        return RemoveLinks(p->version, p->main) && BackRecDelete(p->version) != FALSE;
    }, &pair);
    if (!deleted) return FALSE;
    RefreshPages(book);
    return TRUE;
}

BOOL ConflictKeepVersion(HWND window, BackRecord version, BackRecord main) {
    if (!Usable(version) || !Usable(main)) return UtilRaiseError(1, ""), FALSE;
    struct Pair {
        BackRecord version, main;
    } pair{version, main};
    // No lock or extra reference is taken as in the deletion: both records stay, and only the
    // links between them go.
    bool kept = LinkInWriteBracket(LinkRecordFile(version), [](void* context) {
        auto* p = (Pair*)context;
        return RemoveLinks(p->version, p->main);
    }, &pair);
    if (!kept) return FALSE;
    RefreshPages(LinkOwnerBook(window));
    return TRUE;
}

int ConflictShowVersion(HWND owner, BackRecord record, int kind) {
    switch (kind) {
    case CONFLICT_ITEM_VERSION: {
        if (!Usable(record)) return UtilRaiseError(1, ""), 0;
        HWND book = LinkOwnerBook(owner);
        AppData* app = AppGetData(book);
        if (!app) return UtilRaiseError(1, ""), 0;
        if (EntrySectionView* view = EntryFindSectionView(book, record)) {
            uintptr_t request[3] = {(uintptr_t)view, (uintptr_t)record, 0};
            return PumpRaiseEventEvent(book, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)request, nullptr, nullptr) ? 2 : 0;
        }
        BackTable table = BackRecGetTable(record);
        // No view shows the record, yet it belongs to this book's own file: there is no other book
        // to open, so this is an error.
        if (Usable(table) && BackTableGetFile(table) == app->BookFile) return UtilRaiseError(1, ""), 0;
        // The version lives in another book: that book opens and shows it.
        if (owner != book) EndDialog(owner, IDCANCEL);
        return LinkOpenInOtherFile(book, record) ? 2 : 0;
    }
    case CONFLICT_ITEM_MISSING:
        UtilMessageBox(owner, 0, nullptr, IDS_LINK_UNREADABLE, MB_OK | MB_ICONINFORMATION);
        return 2;
    default: UtilRaiseError(86, ""); return 0;
    }
}

int ConflictRunDialog(PumpMsg* msg, uintptr_t*) {
    if (!msg) return PUMP_FAIL;
    try {
        // Entry 0 asks for the whole book. OK (1) and Cancel (2) both count as handled; 0 is a
        // failure.
        return ConflictRunDialogForEntry(msg->window, 0) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ConflictRegisterHandler(PumpMsg* msg, uintptr_t*) {
    if (!msg) return PUMP_FAIL;
    HWND window = msg->window;
    PumpGroupScope group(window);
    if (!group.IsOpen()) return PUMP_FAIL;
    // The command lasts until the file is detached; the group is ended with the outcome of this
    // registration.
    bool ok = PumpAddTransientCommandEvent(window, CMD_FILE_CONFLICTS, PUMP_APPEND, nullptr, ConflictRunDialog,
                                           nullptr, PUMP_MSG_FILE_DETACHED) != 0;
    group.End(ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
