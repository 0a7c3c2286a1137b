// Links between entries: joining and breaking them, refreshing the markers that show them,
// following a link to its entry, file or web page, and describing linked records.
#include <windows.h>
#include <shellapi.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "url_open.h"
#include "book/book.h"
#include "bookfile/bookfile.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "links_res.h"
#include "sections/address/address.h"
#include "section_class.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// Used for both ends when two entries are linked.
const DWORD kEntryLink = 1;
// Records of these two table types are described with a label in front of their text; see
// LinkDescribeRecord.
const DWORD kTypeCostCode = 0xfefffff4u;
const DWORD kTypeCostCost = 0xfefffff3u;
const UINT kAddressCardType = 1128;
const DWORD kAddressTableType = 1024;

// Handles are refused both as 0 and as -1, since the calls used here answer with either when there
// is no object.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

// Carried through PumpWalkObjectsOfType as its untyped user pointer: the id goes in, the card
// comes out.
struct MarkerWalk {
    const void* id;
    PumpObject* found;  // address cards: the last card that shows the record
};

// Compares the ids in field 0 and not the handles, so two handles open on one record still match.
// An object without a usable entry never matches.
bool ShowsRecord(const struct PumpObjectAttributes* attr, const void* id) {
    BackRecord shown = attr ? (BackRecord)attr->entry : 0;
    if (!Usable(shown)) return false;
    const void* shownId = BackFieldGet(shown, 0, nullptr);
    return shownId && BackIdCompare(shownId, id) == 0;
}

// Whether an object under the page shows the record, its own entry or one of its children's.
bool PageShowsRecord(PumpObject* under, BackRecord record) {
    for (PumpObject* o = under ? under->firstChild : nullptr; o; o = o->next) {
        // The skip drops the removed object's children as well, since the recursion further down
        // is not reached for it.
        if (PumpIsObjectRemoved(o)) continue;
        if (PumpSameEntry(o->attributes->entry, (uintptr_t)record)) return true;
        if (PageShowsRecord(o, record)) return true;
    }
    return false;
}

// The pages that show the record are laid out again by their sections: an entry that had no
// links has no marker yet, and one whose last link went has a marker with nothing to show,
// so the marker objects alone cannot follow. Posted, as the link change may come in the middle
// of an event of the very page.
void RefreshPagesShowing(HWND window, BackRecord record) {
    AppData* app = AppGetData(window);
    if (!app) return;
    // Keeps a section that fills both pages from being refreshed twice. With the same section left
    // and right, the left side posts and the right side is skipped; if the left page does not show
    // the record, posted stays null and the right page is still searched.
    SectionInstance* posted = nullptr;
    const struct {
        PumpObject* page;
        SectionInstance* section;
    } sides[] = {{app->LeftPageObject, app->LeftSection}, {app->RightPageObject, app->RightSection}};
    for (const auto& side : sides) {
        if (!side.page || !side.section || side.section == posted) continue;
        if (!PageShowsRecord(side.page, record)) continue;
        PostMessageA(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)side.section);
        posted = side.section;
    }
}

// Answers 1 after a match too, so the walk goes on and a later card replaces an earlier one in
// found.
int FindCard(UINT, HWND, PumpObject* object, void* user) {
    auto* walk = (MarkerWalk*)user;
    if (ShowsRecord(object->attributes, walk->id)) walk->found = object;
    return 1;
}

// Rings both changed entries' menus.
BOOL AnnounceChange(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_FOCUS_CHANGED, 0, 0, nullptr, nullptr) &&
           PumpRaiseEventEvent(window, PUMP_MSG_SELECTION_CHANGED, 0, 0, nullptr, nullptr);
}

// Starts a file with the shell's default verb; the shell's answer.
INT_PTR ShellStart(HWND owner, const char* file, const char* parameters) {
    // The result is kept as a number because ShellExecuteA reports success by a value above 32 and
    // an error code otherwise. Empty parameters are passed as null.
    return (INT_PTR)ShellExecuteA(owner, nullptr, file, parameters && *parameters ? parameters : nullptr, nullptr,
                                  SW_SHOWNORMAL);
}

// False for a folder as well as for a path that cannot be read, so FollowFile never takes a folder
// for the program before a blank.
bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Turns the stored name into a platform path and starts it. Answers PUMP_HANDLED, or 0 with an
// error raised.
int FollowFile(HWND owner, BackRecord record) {
    VIRTUALFILE name = {};
    if (!LinkFileLinkName(record, &name)) return UtilRaiseError(1, ""), 0;
    char arguments[1024] = "";
    // The arguments are taken out and then blanked in the name, so that the path built from it
    // holds the file alone and the shell gets the two apart.
    GetVFComponent(&name, VF_ARGUMENTS, arguments, sizeof arguments);
    ChangeVFComponent(&name, VF_ARGUMENTS, "");
    char path[MAX_PATH + 1] = "";
    char* made = VFToPlatformFile(&name, 0, path);
    // The name's block is released before the result is tested, so the failing return needs no
    // release of its own. From here on only the local path is used.
    GlobalFree(name.block);
    if (!made) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return 0;
    }
    // Only the last part of the path is compared. A link to this name counts as followed, and
    // nothing is started.
    const char* base = strrchr(path, '\\');
    if (strcmp(base ? base + 1 : path, LINK_NULL_FILE) == 0) return PUMP_HANDLED;
    INT_PTR result = ShellStart(owner, path, arguments);
    if (result > 32) return PUMP_HANDLED;
    // A name stored with its options after a blank: only when the whole name is no file
    // and the part before the blank is one, so "C:\Program Files\x.exe" never runs "C:\Program".
    std::string whole = path;
    size_t blank = whole.find(' ');
    // For "C:\a.txt /x" the first blank is at 8: if the whole is no file but "C:\a.txt" is, that
    // file is started with "/x" as its parameters. Later blanks are not tried.
    if (blank != std::string::npos && !IsFile(whole) && IsFile(whole.substr(0, blank))) {
        result = ShellStart(owner, whole.substr(0, blank).c_str(), whole.substr(blank + 1).c_str());
        if (result > 32) return PUMP_HANDLED;
    }
    // Reports the code of the last attempt, which is the second one when the name was split.
    UtilRaiseError(38, path, (int)result);
    return 0;
}

// The message box is the whole report, so the answer is PUMP_HANDLED and no error is raised for
// the caller to show again.
int ShowUnreadable(HWND owner) {
    UtilMessageBox(owner, 0, nullptr, IDS_LINK_UNREADABLE, MB_OK | MB_ICONINFORMATION);
    return PUMP_HANDLED;
}

// Takes one of three ways: a record that has a section view is shown in this window; one without a
// view fails if it is in the open book; any other is opened through its own book file.
int FollowEntry(HWND owner, BackRecord record) {
    HWND book = LinkOwnerBook(owner);
    AppData* app = AppGetData(book);
    if (!app) return UtilRaiseError(1, ""), 0;
    if (EntrySectionView* view = EntryFindSectionView(book, record)) {
        // The whole show request: its keep-selection word too.
        uintptr_t request[3] = {(uintptr_t)view, (uintptr_t)record, 0};
        return PumpRaiseEventEvent(book, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)request, nullptr, nullptr) ? PUMP_HANDLED : 0;
    }
    // Opening another file would not help a record that already belongs to the open book, so this
    // is an error and not a reason to go on.
    BackTable table = BackRecGetTable(record);
    if (Usable(table) && BackTableGetFile(table) == app->BookFile) return UtilRaiseError(1, ""), 0;
    // A dialog that asked is ended first. EndDialog only marks it for closing, so a record owned
    // by its list is still open for the next call, which copies what it needs and posts the rest.
    if (owner != book) EndDialog(owner, IDCANCEL);
    return LinkOpenInOtherFile(book, record) ? PUMP_HANDLED : 0;
}

// Copies text into the request's buffer: cut to size - 4 characters and "..." when longer,
// each carriage return and line feed pair as two blanks.
void CopyDescription(EntryTextRequest* request, const char* text) {
    if (!request->text || request->size <= 0) return;
    std::string out = text;
    int size = request->size;
    // With size 20, a text of 30 characters keeps 16 and gets "...": 19 characters and the
    // terminator. Below size 4 there is no room for the dots and lstrcpynA just cuts. The blanks
    // put in next replace two characters by two, so the length stays right.
    if ((int)out.size() > size - 4 && size >= 4) out = out.substr(0, (size_t)(size - 4)) + "...";
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) out.replace(at, 2, "  ");
    lstrcpynA(request->text, out.c_str(), size);
}

// The date is cleared first, so a record with no date field, or with one too short to hold a
// TesDateTime, leaves an empty date and not the caller's old one.
void CopyDate(EntryTextRequest* request, BackRecord record) {
    UtilClearDateTime(&request->when);
    const void* date = BackFieldGet(record, 2, nullptr);
    if (date && BackFieldGetSize(record, 2) >= (int)sizeof(TesDateTime)) memcpy(&request->when, date, sizeof(TesDateTime));
}

} // namespace

// FALSE means the record has no usable handle or id. A record that is not on screen still gives
// TRUE, so the chains in LinkEntries and LinkBreak go on.
BOOL LinkUpdateEntryMarkers(HWND window, INT_PTR record) {
    if (!Usable(record)) return FALSE;
    const void* id = BackFieldGet(record, 0, nullptr);
    if (!id) return FALSE;
    MarkerWalk walk = {id, nullptr};
    RefreshPagesShowing(window, record);
    BackTable table = BackRecGetTable(record);
    // Only records of the address table are looked for among the cards, which saves walking the
    // window's objects for others.
    if (Usable(table) && BackTableGetType(table) == kAddressTableType) {
        PumpWalkObjectsOfType(window, nullptr, kAddressCardType, FindCard, &walk);
        // The card's link pane is shown again; a card without one keeps its look.
        if (walk.found) AddrRebuildLinkIcon(window, walk.found, walk.found->attributes);
    }
    return TRUE;
}

// The undo step is recorded first, and without it no link is made. The chain then creates the
// link, refreshes both ends and announces the change, and stops at the first step that fails.
BOOL LinkEntries(HWND window, INT_PTR first, INT_PTR second) {
    if (!BookSetUndoLink(window, first, second, kEntryLink, 0)) return FALSE;
    // A refused or doubled link is the caller's to judge.
    UtilTrap refused(84), doubled(83);
    return BackLinkCreate(first, second, kEntryLink, kEntryLink) && LinkUpdateEntryMarkers(window, first) &&
           LinkUpdateEntryMarkers(window, second) && AnnounceChange(window);
}

// The same order as in LinkEntries, run while the link still exists when its undo step is
// recorded. Both records must be open, as their markers are refreshed after the removal.
BOOL LinkBreak(HWND window, INT_PTR first, INT_PTR second, DWORD kind) {
    return BookSetUndoUnlink(window, first, second, kind, 0) && BackLinkRemove(first, second, kind) &&
           LinkUpdateEntryMarkers(window, first) && LinkUpdateEntryMarkers(window, second) && AnnounceChange(window);
}

// Answers PUMP_HANDLED when the link was followed or the user was told why not, otherwise 0. The
// destination and link stay the caller's to close.
int LinkFollow(HWND owner, INT_PTR destination, INT_PTR link, int itemKind) {
    switch (itemKind) {
    case LINK_ITEM_FILE: return Usable(destination) ? FollowFile(owner, destination) : (UtilRaiseError(1, ""), 0);
    case LINK_ITEM_MISSING:
        // Such a line may come without an open destination, so it is tried once more through the
        // link. The record opened here is closed here; one the caller passed is not.
        if (!Usable(destination)) {
            BackRecord record = Usable(link) ? BackLinkOpenDestRecEx(link, 0) : 0;
            if (!Usable(record)) return 0;
            int followed = FollowEntry(owner, record);
            BackRecClose(record, 0);
            return followed;
        }
        return FollowEntry(owner, destination);
    case LINK_ITEM_ENTRY: return Usable(destination) ? FollowEntry(owner, destination) : (UtilRaiseError(1, ""), 0);
    case LINK_ITEM_WEB: {
        // Field 4 of a web link record is its address, the same field that the web link dialog
        // edits.
        const char* url = Usable(destination) ? (const char*)BackFieldGet(destination, 4, nullptr) : nullptr;
        if (!url) return UtilRaiseError(1, ""), 0;
        return AppOpenUrl(owner, url) ? PUMP_HANDLED : 0;
    }
    case LINK_ITEM_ATTACHMENT: {
        char path[MAX_PATH] = "";
        // The attachment is reached through its link, not its destination. If the shell cannot
        // start the file, the user gets the message box and the link counts as followed.
        if (!BackAttachmentGetFile(0, link, 1, path, MAX_PATH)) return 0;
        if (ShellStart(owner, path, "") > 32) return PUMP_HANDLED;
        return ShowUnreadable(owner);
    }
    case LINK_ITEM_UNREADABLE: return ShowUnreadable(owner);
    default: UtilRaiseError(86, ""); return 0;
    }
}

// Gives the description a user has typed for a link, when there is one. PUMP_CONTINUE means that
// this handler has no text to offer.
int LinkDescribeAlternate(PumpMsg* msg, uintptr_t*) {
    auto* request = msg ? (EntryTextRequest*)msg->lParam : nullptr;
    if (!request || !Usable(request->record)) return PUMP_CONTINUE;
    BackRecord record = request->record;
    WORD format = (WORD)request->format;
    bool target = BackRecIsWebLink(record) || BackRecIsFileLink(record);
    // Format 2 is answered for any record, format 5 only for web and file links.
    if (format != 2 && !(format == 5 && target)) return PUMP_CONTINUE;
    // Set before the text is looked up, so the request has its date even when the answer is
    // PUMP_CONTINUE.
    CopyDate(request, record);
    int field = BackFieldFind(BackRecGetTable(record), "Alternate Link Description");
    // A table without this field is normal, so the failed search must not stay behind as a pending
    // error.
    if (field == -1) {
        UtilClearError();
        return PUMP_CONTINUE;
    }
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    if (!text) return PUMP_FAIL;
    // An empty description counts as none, and the request's text is left alone.
    if (!*text) return PUMP_CONTINUE;
    CopyDescription(request, text);
    return PUMP_HANDLED;
}

// Writes the standard text of a record. It answers PUMP_CONTINUE even after writing, and PUMP_FAIL
// only when the label or the table's name cannot be read.
int LinkDescribeRecord(PumpMsg* msg, uintptr_t*) {
    auto* request = msg ? (EntryTextRequest*)msg->lParam : nullptr;
    if (!request || !request->text || request->size <= 0) return PUMP_CONTINUE;
    WORD format = (WORD)request->format;
    // Emptied before the format and the record are checked, so a request that gets no text from
    // here does not keep old characters.
    request->text[0] = 0;
    if (format != 1 && format != 2 && format != 5) return PUMP_CONTINUE;
    BackRecord record = request->record;
    if (!Usable(record)) return PUMP_CONTINUE;
    if (BackRecIsWebLink(record)) {
        CopyDate(request, record);
        const char* text = (const char*)BackFieldGet(record, 3, nullptr);
        UtilFormat(request->text, request->size, "%s", text ? text : "");
        return PUMP_CONTINUE;
    }
    DWORD type = BackRecGetTableType(record);
    // The label and field 3 are joined: a label "Rate" and a text "Travel" give "Rate : Travel".
    if (type == kTypeCostCode || type == kTypeCostCost) {
        char label[128] = "";
        if (!LoadStringA(UtilGetResourceModule(), type == kTypeCostCode ? IDS_LINK_COST_CODE : IDS_LINK_COST_RATE,
                         label, sizeof label))
            return UtilRaiseError(41, type == kTypeCostCode ? IDS_LINK_COST_CODE : IDS_LINK_COST_RATE), PUMP_FAIL;
        const char* text = (const char*)BackFieldGet(record, 3, nullptr);
        UtilFormat(request->text, request->size, "%s : %s", label, text ? text : "");
        return PUMP_CONTINUE;
    }
    char table[129] = "";
    // Any other record is named by its table and number: record 42 of a table "Notes" reads
    // "Notes:42".
    if (!BackTableGetName(BackRecGetTable(record), table, sizeof table)) return PUMP_FAIL;
    UtilFormat(request->text, request->size, "%s:%lu", table, (unsigned long)BackRecGetId(record));
    return PUMP_CONTINUE;
}

namespace {

// The record to show once another book is open: its id, its table's name (kept whole) and
// its book's file name.
struct OtherFileMemo {
    BYTE id[8];
    std::string table;
    std::string file;
};
// There is one memo, filled by LinkOpenInOtherFile and read by EntryOpenRecordCommand. A second
// request made before the first is carried out replaces it.
OtherFileMemo g_memo;

} // namespace

// Copies the id, table name and path instead of keeping the handle, because LinkFollow may close
// the record before the posted message arrives. The memo is written only after every lookup has
// succeeded, so a failed call leaves the former one whole.
BOOL LinkOpenInOtherFile(HWND window, INT_PTR record) {
    if (!Usable(record)) return FALSE;
    const void* id = BackFieldGet(record, 0, nullptr);
    BackTable table = BackRecGetTable(record);
    if (!id || !Usable(table)) return FALSE;
    char name[256] = "";
    if (!BackTableGetName(table, name, sizeof name)) return FALSE;
    const VIRTUALFILE* file = BackFileGetVF(BackTableGetFile(table));
    char path[MAX_PATH + 1] = "";
    if (!file || !VFToPlatformFile(file, 0, path)) return FALSE;
    memcpy(g_memo.id, id, sizeof g_memo.id);
    g_memo.table = name;
    g_memo.file = path;
    // TRUE says only that the message was posted, not that the book was opened.
    return PostMessageA(window, PUMP_MSG_OPEN_RECORD, 0, 0);
}

// The second half of LinkOpenInOtherFile: opens the remembered book in this window, finds the
// record by its id and shows it. An empty file name means that nothing was ever remembered.
int EntryOpenRecordCommand(PumpMsg* msg, uintptr_t*) {
    if (!msg || g_memo.file.empty()) return PUMP_FAIL;
    HWND window = msg->window;
    VIRTUALFILE name = {};
    if (!PlatformFileToVF(&name, 0, g_memo.file.c_str())) return PUMP_FAIL;
    FileOpenRequest request = {};
    request.name = &name;
    // The open command gets a copy of the message with both parameters zeroed, so it does not take
    // this command's values for its own.
    PumpMsg open = *msg;
    open.wParam = 0;
    open.lParam = 0;
    int opened = FileOpenIntoBook(&open, (uintptr_t*)&request);
    // Released before the answer is looked at, so each return below is free of it.
    GlobalFree(name.block);
    if (opened == PUMP_FAIL) return PUMP_FAIL;
    // Fetched only now, since opening changes which book file the window has.
    AppData* app = AppGetData(window);
    // Cancelled, or the book that opened is another: the record is not shown.
    if (opened == PUMP_HANDLED || !app || !app->BookFile) return PUMP_HANDLED;
    BackTable table = BackTableOpen(app->BookFile, g_memo.table.c_str());
    if (!Usable(table)) {
        UtilClearError();
        return PUMP_FAIL;
    }
    // The handle from the old book means nothing here, so the record is looked up again by its
    // remembered eight-byte id.
    BackRecord record = BackRecFind(table, 0, g_memo.id, 1);
    int result = PUMP_FAIL;
    if (Usable(record)) {
        // The same three words that FollowEntry sends: view, record and the keep-selection word.
        uintptr_t show[3] = {(uintptr_t)EntryFindSectionView(window, record), (uintptr_t)record, 0};
        result = PumpRaiseEventEvent(window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)show, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                   : PUMP_FAIL;
        BackRecClose(record, 0);
    } else {
        // A record that is no longer in the book gives PUMP_FAIL without leaving an error pending.
        UtilClearError();
    }
    BackTableClose(table, 0);
    return result;
}

// Walks from record to record along the first link of the given kind and returns the last one: A
// to B to C gives C, and a record without such a link gives itself. The caller must close the
// result; its own reference on from is untouched. On failure it returns 0 with an error pending.
INT_PTR LinkFollowToEnd(INT_PTR from, DWORD kind, const char* brokenText) {
    // The loop closes each record it leaves, the first one too. This extra reference is the one it
    // gives up for from.
    BackRecAddRef(from);
    BackRecord at = from;
    // The bound ends a walk through links that run in a circle, such as A to B to A.
    for (int guard = 0; guard < 100000; ++guard) {
        BackLink link = BackLinkOpenFirst(at, kind);
        // -1 is a failure and leaves for the error below; 0 means there is no further link, so the
        // record reached is the end.
        if (link == -1) break;
        if (!link) return at;
        BackRecord next = 0;
        try {
            next = BackLinkOpenDestRec(link);
        } catch (CTesException*) {
            // A destination that throws is treated like one that gives no handle, so the link and
            // the current record are still closed below.
            next = 0;
        }
        BackLinkClose(link);
        BackRecClose(at, 0);
        if (!Usable(next)) {
            // Whatever the failed opening left pending is replaced by the caller's own text.
            UtilClearError();
            UtilRaiseError(1, brokenText);
            return 0;
        }
        at = next;
    }
    // Reached when a link could not be opened or the bound ran out. An error from the failed
    // opening is kept.
    BackRecClose(at, 0);
    if (!UtilIsErrorPending()) UtilRaiseError(1, brokenText);
    return 0;
}
