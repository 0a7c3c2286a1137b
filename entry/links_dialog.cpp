// The Links dialog: one entry's links, each line with its icon and description, in an order the
// user picks; from here a link is followed, walked on to the linked entry's own links, broken,
// moved up or down, described anew, or edited in the file and web link dialogs.
#include <windows.h>

#include <string>

#include "app_data.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "links_dialog_res.h"
#include "links_res.h"
#include "section_class.h"
#include "sections/address/address.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_draw.h"

namespace {

const int kHelpLinks = 5080;
const int kHelpBook = 31;
// The longest description handled. EntryText adds one more character for the terminator.
const int kTextChars = 4095;
const DWORD kEntryLink = 1;
const DWORD kAttachmentLink = 0x10001;
// A file link whose "Alternate Type" is at most this is edited in the plain file dialog, a higher
// one in the annotated file dialog.
const DWORD kPlainFileType = 4096;
// What TopLeftColour answers when no pixel can be read.
const COLORREF kNoKey = 0x2ffff00;
const char kDescriptionField[] = "Alternate Link Description";

// Tests for 0 and -1 alike. A line for a deleted destination holds 0, so most uses of a
// destination go through here.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

struct LinksDlgState {
    LinksDlgState* prev;
    LinksDlgState* next;
    HWND dialog;
    INT_PTR entry;       // the entry whose links are shown; the dialog holds a reference
    BOOL pending;        // the description box holds an edit not yet stored
    BOOL closeText;      // Cancel reads Close
    // The line the typed text belongs to. It has to be remembered, because by the time a selection
    // change arrives the list already points to the new line.
    int pendingIndex;
    BOOL settingText;    // the dialog itself is filling the description box
    int order;           // the order button checked when the fill began
};

// One line of the list: it owns its destination and its link.
struct LinkListItem {
    // 0 for a line whose destination is deleted, until DestinationOf manages to open it.
    INT_PTR destination;
    INT_PTR link;
    // The link's id, not the destination's; the oldest and newest orders compare it.
    BYTE id[8];
    int kind;
};

LinksDlgState* g_linksDialogs = nullptr;

// Null until Start has stored the window handle, so messages that come before WM_INITDIALOG must
// do without a state.
LinksDlgState* FindState(HWND dialog) { return (LinksDlgState*)EntryListFind(g_linksDialogs, (uintptr_t)dialog); }

HWND ListOf(HWND dialog) { return GetDlgItem(dialog, IDC_LINKS_LIST); }

// Null for no selection (LB_ERR is negative), for an index past the end and for a line whose item
// ClearList has already freed.
LinkListItem* ItemAt(HWND dialog, int index) {
    if (index < 0) return nullptr;
    LRESULT data = SendMessageA(ListOf(dialog), LB_GETITEMDATA, (WPARAM)index, 0);
    return data == LB_ERR ? nullptr : (LinkListItem*)data;
}

int Selected(HWND dialog) { return (int)SendMessageA(ListOf(dialog), LB_GETCURSEL, 0, 0); }

struct RecordHold {
    INT_PTR record = 0;
    ~RecordHold() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

// The one-line description that the record's section gives (empty for no record).
std::string EntryText(HWND book, INT_PTR record) {
    if (!Usable(record)) return "";
    // The view that shows this very record is preferred; otherwise one for its type can still
    // describe it.
    auto* view = EntryFindSectionView(book, record);
    if (!view) view = EntryFindSectionViewByType(book, record);
    // One character longer than the size given to the handlers and filled with zeros, so a
    // terminator is there even if they use the whole size.
    std::string text((size_t)kTextChars + 1, '\0');
    EntryTextRequest request = {};
    request.view = view;
    request.record = record;
    request.text = &text[0];
    request.size = kTextChars;
    request.format = 2;
    // The answer is not needed: when nobody writes a text, the zeroed buffer gives an empty
    // string.
    PumpRaiseEventEvent(book, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
    // Cuts the string from its full buffer length to the text actually written.
    text.resize(strlen(text.c_str()));
    return text;
}

// EN_CHANGE arrives while SetDlgItemTextA is still running. The flag makes OnCommand ignore it, so
// a text set by the dialog is not taken for the user's edit.
void SetBoxText(HWND dialog, LinksDlgState* state, int id, const std::string& text) {
    state->settingText = TRUE;
    SetDlgItemTextA(dialog, id, text.c_str());
    state->settingText = FALSE;
}

// Closes both handles with the item, so nothing may keep them after a refill. ShowLinksOf takes
// its own reference for that reason.
void FreeItem(LinkListItem* item) {
    if (!item) return;
    if (Usable(item->destination)) BackRecClose(item->destination, 0);
    if (Usable(item->link)) BackLinkClose(item->link);
    LocalFree(item);
}

void ClearList(HWND dialog, LinksDlgState* state) {
    SetBoxText(dialog, state, IDC_LINKS_DESCRIPTION, "");
    HWND list = ListOf(dialog);
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        FreeItem(ItemAt(dialog, i));
        // The list still has the line until LB_RESETCONTENT. With its data zeroed, a paint or
        // compare in between finds null, which DrawLine and CompareLines skip, and not a freed
        // item.
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)i, 0);
    }
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
}

// The line for one link, or none when its destination cannot be read for another reason than
// being deleted. -1 fails the fill.
int AddLine(HWND dialog, BackLink link) {
    INT_PTR destination = 0;
    int missing = 0;
    try {
        // Error 99 means that the destination was deleted. Such a link still gets a line, so the
        // user can see it and break it.
        UtilTrap deleted(99);
        destination = BackLinkOpenDestRecEx(link, 1);
        if (!destination) missing = UtilGetErrorCode();
    } catch (CTesException*) {
        destination = 0;
        missing = UtilGetErrorCode();
    }
    if (destination == -1) return -1;
    if (!destination) {
        UtilClearError();
        // For any other reason the link is left out and the fill goes on with the next one.
        if (missing != 99) {
            BackLinkClose(link);
            return 0;
        }
    }
    auto* item = (LinkListItem*)LocalAlloc(LPTR, sizeof(LinkListItem));
    if (!item) {
        // No item owns the two handles yet, so they are closed one by one. Further down FreeItem
        // does it.
        if (destination) BackRecClose(destination, 0);
        BackLinkClose(link);
        UtilRaiseError(3, (unsigned)sizeof(LinkListItem));
        return -1;
    }
    item->destination = destination;
    item->link = link;
    const void* id = BackLinkGetId(link);
    if (!id) {
        FreeItem(item);
        return -1;
    }
    memcpy(item->id, id, sizeof item->id);
    // The missing case comes first, because the later tests need an open record. An attachment is
    // told by the kind of its link, the others by their destination.
    if (!destination) item->kind = LINK_ITEM_MISSING;
    else if (BackLinkGetKind(link) == kAttachmentLink) item->kind = LINK_ITEM_ATTACHMENT;
    else if (BackRecIsFileLink(destination)) item->kind = LINK_ITEM_FILE;
    else if (BackRecIsWebLink(destination)) item->kind = LINK_ITEM_WEB;
    else item->kind = LINK_ITEM_ENTRY;
    // The list keeps the item's pointer as the line's data. A sorted list compares the new line
    // during this call, so the id, kind and destination must be set before it.
    LRESULT at = SendMessageA(ListOf(dialog), LB_ADDSTRING, 0, (LPARAM)item);
    if (at == LB_ERR || at == LB_ERRSPACE) {
        FreeItem(item);
        return -1;
    }
    return 1;
}

// Lists the record's links (kind 1, or every kind) and selects the first line as the user
// would. False when the fill failed; the lines added so far stay.
bool FillList(HWND dialog, INT_PTR record, bool allKinds) {
    // Every line added is compared with a dozen others: the order is read once per fill.
    if (LinksDlgState* state = FindState(dialog))
        state->order = UtilGetCheckedRadio(dialog, IDC_LINKS_SORT_NONE, IDC_LINKS_SORT_NEWEST);
    BackLink link = BackLinkOpenFirst(record, allKinds ? (DWORD)-1 : kEntryLink);
    if (link == -1) return false;
    if (!link) {
        // No link of the wanted kind is not an error in itself. Error 122 is raised only when the
        // record claims to have links and none could be opened; otherwise false comes back with
        // nothing pending, and Refill shows an empty list.
        if (BackRecHasLinks(record, kEntryLink)) UtilRaiseError(122);
        return false;
    }
    // One repaint when the list is whole, not one per line.
    HWND list = ListOf(dialog);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    bool filled = true;
    while (link) {
        // From this call on the link belongs to AddLine, and the loop must not use it again.
        if (AddLine(dialog, link) < 0) {
            filled = false;
            break;
        }
        // The next link is asked of the record, so it does not matter that AddLine may have closed
        // the last one.
        link = BackLinkOpenNext(record);
        if (link == -1) {
            filled = false;
            break;
        }
    }
    // Turned on again after a failed fill too, or the list would stay frozen.
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    if (!filled) return false;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand. It fills the
    // description box and sets the edit buttons for the first line.
    SendMessageA(ListOf(dialog), LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LINKS_LIST, LBN_SELCHANGE), (LPARAM)ListOf(dialog));
    return true;
}

// Empties the list and fills it again; an entry left without links shows an empty list.
void Refill(HWND dialog, LinksDlgState* state) {
    // Frees every item, so pointers from ItemAt are dead after this call.
    ClearList(dialog, state);
    if (!FillList(dialog, state->entry, IsDlgButtonChecked(dialog, IDC_LINKS_ALL_KINDS) == BST_CHECKED) &&
        UtilIsErrorPending())
        LinkReportPending(dialog);
}

// Called after a change has been stored, which Cancel would not take back. closeText makes it
// happen once.
void SetCloseText(HWND dialog, LinksDlgState* state) {
    if (state->closeText) return;
    char text[128] = "";
    if (!LoadStringA(UtilGetResourceModule(), IDS_LINKS_CLOSE, text, sizeof text)) {
        UtilRaiseError(41, IDS_LINKS_CLOSE);
        return;
    }
    SetDlgItemTextA(dialog, IDCANCEL, text);
    state->closeText = TRUE;
}

// Stores the description typed for a line before anything else happens; false leaves the
// dialog as it is and stops the action that asked.
bool SavePendingText(HWND dialog, LinksDlgState* state) {
    if (!state->pending) return true;
    // Uses the remembered line and not the selected one, which may already be another.
    LinkListItem* item = ItemAt(dialog, state->pendingIndex);
    if (!item || !Usable(item->destination)) {
        // With no record to write to, the edit is dropped and the caller's action goes on.
        state->pending = FALSE;
        return true;
    }
    INT_PTR destination = item->destination;
    int field = BackFieldFind(BackRecGetTable(destination), kDescriptionField);
    // A table without the description field cannot store the text; the edit is dropped and the
    // search error cleared.
    if (field == -1) {
        UtilClearError();
        state->pending = FALSE;
        return true;
    }
    // Anything but 1 means the lock was not won. The edit stays pending, and the false answer
    // stops the action that asked.
    if (BackRecLock(destination) != 1) {
        if (!UtilIsErrorPending()) UtilRaiseError(15100);
        return false;
    }
    std::string text = LinkDialogText(dialog, IDC_LINKS_DESCRIPTION, kTextChars);
    bool stored = false;
    try {
        stored = BackFieldSet(destination, field, text.c_str(), -1) && BackRecWrite(destination, 1);
    } catch (CTesException*) {
        // The lock must not outlive the exception. It is tested first here and below, as the write
        // may already have released it.
        if (BackRecIsLocked(destination)) BackRecUnlock(destination);
        throw;
    }
    if (BackRecIsLocked(destination)) BackRecUnlock(destination);
    if (!stored) return false;
    // Cleared as soon as the text is stored, so a pane that then fails to refresh does not cause a
    // second write.
    state->pending = FALSE;
    if (!AddrRefreshLinkPane(LinkOwnerBook(dialog), state->entry)) return false;
    SetCloseText(dialog, state);
    return true;
}

// Sets the box and three buttons from the line's kind. A null item switches them all off.
void EnableEdits(HWND dialog, const LinkListItem* item) {
    EnableWindow(GetDlgItem(dialog, IDC_LINKS_DESCRIPTION), item && Usable(item->destination));
    EnableWindow(GetDlgItem(dialog, IDC_LINKS_EDIT_WEB), item && item->kind == LINK_ITEM_WEB);
    bool file = item && item->kind == LINK_ITEM_ATTACHMENT;
    bool annotated = false;
    if (item && item->kind == LINK_ITEM_FILE) {
        // Stays 0 when the field is missing or empty, which counts as a plain file. A type of 4096
        // enables the file button, 4097 the annotated one.
        DWORD type = 0;
        int field = BackFieldFind(BackRecGetTable(item->destination), "Alternate Type");
        const void* value = field == -1 ? nullptr : BackFieldGet(item->destination, field, nullptr);
        if (field == -1) UtilClearError();
        if (value) memcpy(&type, value, 4);
        file = type <= kPlainFileType;
        annotated = !file;
    }
    EnableWindow(GetDlgItem(dialog, IDC_LINKS_EDIT_FILE), file);
    EnableWindow(GetDlgItem(dialog, IDC_LINKS_EDIT_ANNOTATED), annotated);
}

void SelectionChanged(HWND dialog, LinksDlgState* state) {
    if (state->pending) {
        // The typed text belongs to the line just left. If it cannot be stored, the box keeps it
        // and the new line is not loaded.
        if (!SavePendingText(dialog, state)) return;
        // The stored description may be the text of a visible line, so the lines are drawn again.
        InvalidateRect(ListOf(dialog), nullptr, TRUE);
    }
    LinkListItem* item = ItemAt(dialog, Selected(dialog));
    SetBoxText(dialog, state, IDC_LINKS_DESCRIPTION, item ? EntryText(LinkOwnerBook(dialog), item->destination) : "");
    state->pending = FALSE;
    EnableEdits(dialog, item);
}

void Move(HWND dialog, LinksDlgState* state, bool up) {
    if (!SavePendingText(dialog, state)) return;
    int at = Selected(dialog);
    int count = (int)SendMessageA(ListOf(dialog), LB_GETCOUNT, 0, 0);
    // Covers no selection, the first line going up and the last going down.
    if (at < 0 || (up && at == 0) || (!up && at >= count - 1)) return;
    LinkListItem* selected = ItemAt(dialog, at);
    LinkListItem* other = ItemAt(dialog, up ? at - 1 : at + 1);
    if (!selected || !other) return;
    if (!(up ? BackLinkSwap(selected->link, other->link) : BackLinkSwap(other->link, selected->link))) return;
    SetCloseText(dialog, state);
    Refill(dialog, state);
    // Refill has selected the first line, so the selection is put back on the moved link, and the
    // notification loads its text.
    SendMessageA(ListOf(dialog), LB_SETCURSEL, (WPARAM)(up ? at - 1 : at + 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LINKS_LIST, LBN_SELCHANGE), (LPARAM)ListOf(dialog));
}

// The selected line's destination, opened now for a line that has none; none stops.
INT_PTR DestinationOf(LinkListItem* item) {
    if (!item) return 0;
    if (!Usable(item->destination)) {
        INT_PTR opened = BackLinkOpenDestRecEx(item->link, 0);
        if (!Usable(opened)) return 0;
        // The item now owns the opened record and FreeItem will close it. The kind stays as it
        // was.
        item->destination = opened;
    }
    return item->destination;
}

void ShowLinksOf(HWND dialog, LinksDlgState* state) {
    if (!SavePendingText(dialog, state)) return;
    INT_PTR destination = DestinationOf(ItemAt(dialog, Selected(dialog)));
    if (!destination) return;
    // The dialog takes its own reference first, because Refill frees the item that holds this one.
    // Only then is the former entry let go.
    BackRecAddRef(destination);
    BackRecClose(state->entry, 0);
    state->entry = destination;
    SetBoxText(dialog, state, IDC_LINKS_ENTRY, EntryText(LinkOwnerBook(dialog), destination));
    Refill(dialog, state);
}

void BreakLink(HWND dialog, LinksDlgState* state) {
    // An unsaved description is thrown away and not stored, since its link is about to go.
    SetBoxText(dialog, state, IDC_LINKS_DESCRIPTION, "");
    state->pending = FALSE;
    LinkListItem* item = ItemAt(dialog, Selected(dialog));
    INT_PTR destination = DestinationOf(item);
    if (!destination) return;
    HWND book = LinkOwnerBook(dialog);
    if (!PumpRaiseEventEvent(book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return;
    // Read before the removal and used after it to choose which ends are refreshed. An
    // attachment's destination gets no marker update.
    const bool attachment = item->kind == LINK_ITEM_ATTACHMENT;
    const DWORD kind = attachment ? kAttachmentLink : kEntryLink;
    // Undo is recorded while the link still exists, and without it the link is not broken.
    if (!BookSetUndoUnlink(book, state->entry, destination, kind, 0)) return;
    if (!BackLinkRemove(state->entry, destination, kind)) return;
    LinkUpdateEntryMarkers(book, state->entry);
    if (!attachment) LinkUpdateEntryMarkers(book, destination);
    SetCloseText(dialog, state);
    Refill(dialog, state);
}

void EditLink(HWND dialog, LinksDlgState* state, int command) {
    LinkListItem* item = ItemAt(dialog, Selected(dialog));
    if (!item) return;
    // Mode 1 with the shown entry: the dialogs must link to the entry listed here, which may not
    // be the focused one after ShowLinksOf. The target stays 0 until a fitting record is found.
    LinkTargetArgs args = {0, 0, 0, 1, state->entry};
    PumpMsg msg = {};
    msg.window = dialog;
    int answer = PUMP_HANDLED;
    INT_PTR destination = item->destination;
    if (command == IDC_LINKS_EDIT_FILE) {
        // An attachment has no file link record to edit, so this button saves it to a file
        // instead.
        if (BackLinkGetKind(item->link) == kAttachmentLink) {
            answer = LinkSaveAttachmentAs(dialog, 0, item->link, 0);
        } else {
            if (Usable(destination) && BackRecIsFileLink(destination)) args.target = destination;
            answer = LinkFileDialog(&msg, (uintptr_t*)&args);
        }
    } else if (command == IDC_LINKS_EDIT_ANNOTATED) {
        if (!Usable(destination) || !BackRecIsFileLink(destination)) return;
        args.target = destination;
        int field = BackFieldFind(BackRecGetTable(destination), "Alternate Type");
        const void* value = field == -1 ? nullptr : BackFieldGet(destination, field, nullptr);
        DWORD type = 0;
        if (value) memcpy(&type, value, 4);
        // The same limit as in EnableEdits decides between the two dialogs.
        answer = type <= kPlainFileType ? LinkFileDialog(&msg, (uintptr_t*)&args)
                                        : LinkAnnotatedFileDialog(&msg, (uintptr_t*)&args);
    } else {
        if (Usable(destination) && BackRecIsWebLink(destination)) args.target = destination;
        answer = LinkInternetDialog(&msg, (uintptr_t*)&args);
    }
    if (answer == PUMP_FAIL) LinkReportPending(dialog);
    // PUMP_HANDLED means nothing in the list has changed, as after Cancel. Any other answer but
    // failure means a record was replaced, so the lines are read again.
    if (answer == PUMP_FAIL || answer == PUMP_HANDLED) return;
    SetCloseText(dialog, state);
    Refill(dialog, state);
}

void Close(HWND dialog, LinksDlgState* state, int command) {
    // Cancel drops the typed text, so the save below has nothing to do and cannot keep the dialog
    // open.
    if (command == IDCANCEL) state->pending = FALSE;
    if (!SavePendingText(dialog, state)) return;
    // Done while the list still exists. WM_DESTROY calls it again and then finds no lines.
    ClearList(dialog, state);
    EndDialog(dialog, command);
}

void OnCommand(HWND dialog, LinksDlgState* state, int id, int code) {
    switch (id) {
    case IDOK:
    case IDCANCEL: Close(dialog, state, id); return;
    case IDC_LINKS_LIST:
        if (code == LBN_SELCHANGE) SelectionChanged(dialog, state);
        return;
    case IDC_LINKS_DESCRIPTION:
        if (code != EN_CHANGE || state->settingText) return;
        // Each keystroke notes the line it belongs to. With no line selected there is nothing to
        // save, so pending stays false.
        state->pendingIndex = Selected(dialog);
        state->pending = state->pendingIndex >= 0;
        return;
    case IDC_LINKS_UP: Move(dialog, state, true); return;
    case IDC_LINKS_DOWN: Move(dialog, state, false); return;
    case IDC_LINKS_GOTO:
        // Following may end this dialog, so the typed text is stored first.
        if (!SavePendingText(dialog, state)) return;
        if (LinkListItem* item = ItemAt(dialog, Selected(dialog)))
            LinkFollow(dialog, item->destination, item->link, item->kind);
        return;
    case IDC_LINKS_SHOW: ShowLinksOf(dialog, state); return;
    case IDC_LINKS_SORT_NONE:
    case IDC_LINKS_SORT_OLDEST:
    case IDC_LINKS_SORT_TEXT:
    case IDC_LINKS_SORT_NEWEST:
        if (code != BN_CLICKED || !SavePendingText(dialog, state)) return;
        // The list sorts lines as they are added, so a new order needs a new fill; FillList reads
        // the button just checked.
        Refill(dialog, state);
        return;
    case IDC_LINKS_BREAK: BreakLink(dialog, state); return;
    case IDC_LINKS_EDIT_FILE:
    case IDC_LINKS_EDIT_ANNOTATED:
    case IDC_LINKS_EDIT_WEB: EditLink(dialog, state, id); return;
    }
}

void Start(HWND dialog, LinksDlgState* state) {
    // Must come first: FillList finds the state through this handle to note the order.
    state->dialog = dialog;
    // Newest first is the starting order, and it has to be checked before the fill reads it.
    CheckRadioButton(dialog, IDC_LINKS_SORT_NONE, IDC_LINKS_SORT_NEWEST, IDC_LINKS_SORT_NEWEST);
    for (int id : {IDC_LINKS_EDIT_WEB, IDC_LINKS_EDIT_FILE, IDC_LINKS_EDIT_ANNOTATED})
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    if (!FillList(dialog, state->entry, false)) {
        // An entry without links ends here as well, and LinksDialogRun then answers 0.
        EndDialog(dialog, -1);
        return;
    }
    SetBoxText(dialog, state, IDC_LINKS_ENTRY, EntryText(LinkOwnerBook(dialog), state->entry));
}

// ---- drawing, measuring and sorting the owner-drawn lines

struct GdiHold {
    HGDIOBJ object = nullptr;
    ~GdiHold() {
        if (object) DeleteObject(object);
    }
};

// The list font in normal weight; error 6 when it cannot be made.
HFONT NormalFont(HWND control) {
    HFONT font = (HFONT)SendMessageA(control, WM_GETFONT, 0, 0);
    LOGFONTA face = {};
    // WM_GETFONT answers null for a control that uses the system font, so the default GUI font
    // stands in. The caller must delete the font it gets.
    if (!GetObjectA(font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face)) {
        UtilRaiseError(6, "GetObjectA");
        return nullptr;
    }
    face.lfWeight = FW_NORMAL;
    HFONT made = CreateFontIndirectA(&face);
    if (!made) UtilRaiseError(6, "CreateFontIndirectA");
    return made;
}

// The bitmap a line shows: the kind's own, or for an entry the one its section registered.
HBITMAP LineBitmap(HWND book, const LinkListItem* item) {
    UINT id = 0;
    HMODULE module = UtilGetResourceModule();
    switch (item->kind) {
    case LINK_ITEM_MISSING: id = IDB_LINKS_MISSING; break;
    case LINK_ITEM_FILE: id = IDB_LINKS_FILE; break;
    case LINK_ITEM_WEB: id = IDB_LINKS_WEB; break;
    case LINK_ITEM_ATTACHMENT: id = IDB_LINKS_ATTACHMENT; break;
    default: {
        auto* view = (SectionInstance*)EntryFindSectionView(book, item->destination);
        if (!view) view = (SectionInstance*)EntryFindSectionViewByType(book, item->destination);
        const SectionClass* kind = view ? view->sectionClass : nullptr;
        if (!kind) return nullptr;
        // The first id that is set and loads wins. Null just means a line without a picture, and
        // the caller deletes the bitmap it gets.
        for (UINT candidate : {kind->resourceId, kind->secondStringId}) {
            if (!candidate) continue;
            if (HBITMAP bitmap = UtilLoadBitmap(kind->resourceModule, candidate, 0)) return bitmap;
        }
        return nullptr;
    }
    }
    return UtilLoadBitmap(module, id, 0);
}

COLORREF TopLeftColour(HBITMAP bitmap) {
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) return kNoKey;
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF key = GetPixel(memory, 0, 0);
    // The bitmap is taken out before the context goes, because DrawLine draws it and deletes it
    // afterwards.
    SelectObject(memory, old);
    DeleteDC(memory);
    return key == CLR_INVALID ? kNoKey : key;
}

void DrawLine(HWND dialog, const DRAWITEMSTRUCT* draw) {
    // An empty list asks for item -1 to be drawn, and there is no data behind it.
    if (draw->itemID == (UINT)-1) return;
    HDC dc = draw->hDC;
    RECT rect = draw->rcItem;
    if (draw->itemAction == ODA_FOCUS) {
        // DrawFocusRect inverts, so the same call draws the frame and, the next time, takes it
        // away. Nothing else may be painted when only the focus moved.
        DrawFocusRect(dc, &rect);
        return;
    }
    const auto* item = (const LinkListItem*)draw->itemData;
    // A missing line is the one kind that may be drawn without a destination.
    if (!item || (item->kind != LINK_ITEM_MISSING && !Usable(item->destination))) return;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    // An unselected line asks the dialog for the list's own background, so it matches the empty
    // area below the lines; the window colour stands in if there is no brush.
    HBRUSH back = selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                           : (HBRUSH)SendMessageA(dialog, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)draw->hwndItem);
    FillRect(dc, &rect, back ? back : GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    HWND book = LinkOwnerBook(dialog);
    std::string text;
    if (item->kind == LINK_ITEM_MISSING) {
        char missing[256] = "";
        LoadStringA(UtilGetResourceModule(), IDS_LINK_ROW_MISSING, missing, sizeof missing);
        text = missing;
    } else {
        text = EntryText(book, item->destination);
    }
    RECT place = rect;
    place.left += 2;
    GdiHold picture;
    picture.object = LineBitmap(book, item);
    if (picture.object) {
        BITMAP info = {};
        GetObjectA(picture.object, sizeof info, &info);
        // Centres the picture: in a line from 40 to 60, a bitmap 16 high goes from 42 to 58. If it
        // is 16 wide, the text then starts 21 from the left edge.
        RECT at = {place.left, rect.top + (rect.bottom - rect.top - info.bmHeight) / 2, place.left + info.bmWidth, 0};
        at.bottom = at.top + info.bmHeight;
        // The bitmap's top left pixel gives the colour to be left transparent.
        UtilDrawTransparentBitmap(dc, &at, (HBITMAP)picture.object, 0, TopLeftColour((HBITMAP)picture.object));
        place.left += info.bmWidth + 3;
    }
    GdiHold font;
    font.object = NormalFont(draw->hwndItem);
    if (!font.object) return;
    HGDIOBJ old = SelectObject(dc, font.object);
    DrawTextA(dc, text.c_str(), -1, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    // Drawn last, as the background fill has wiped out the earlier frame.
    if (draw->itemState & ODS_FOCUS) DrawFocusRect(dc, &rect);
}

void MeasureLine(HWND dialog, MEASUREITEMSTRUCT* measure) {
    HWND list = ListOf(dialog);
    HDC dc = GetDC(list ? list : dialog);
    if (!dc) {
        UtilRaiseError(5, "GetDC");
        return;
    }
    // The list is measured while it is made, before it has a font: the dialog's is the one.
    HFONT font = (HFONT)SendMessageA(list ? list : dialog, WM_GETFONT, 0, 0);
    if (!font) font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    // Without any font the context keeps its own, and old stays null so that nothing is selected
    // back.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    if (old) SelectObject(dc, old);
    ReleaseDC(list ? list : dialog, dc);
    int height = metrics.tmHeight + metrics.tmExternalLeading;
    GdiHold line;
    line.object = UtilLoadBitmap(UtilGetResourceModule(), IDB_LINKS_LINE, 0);
    if (line.object) {
        BITMAP info = {};
        GetObjectA(line.object, sizeof info, &info);
        // Leaves one pixel above and below the picture: text 14 high with a bitmap of 16 gives a
        // line of 18.
        if (info.bmHeight + 2 > height) height = info.bmHeight + 2;
    }
    measure->itemHeight = (UINT)height;
    RECT client = {};
    if (list) GetClientRect(list, &client);
    measure->itemWidth = (UINT)(client.right - client.left);
}

INT_PTR CompareLines(HWND dialog, const COMPAREITEMSTRUCT* compare) {
    const auto* first = (const LinkListItem*)compare->itemData1;
    const auto* second = (const LinkListItem*)compare->itemData2;
    // A line whose item has been freed has null data, so nothing is read from it.
    if (!first || !second) return -1;
    LinksDlgState* state = FindState(dialog);
    // Uses the order noted when the fill began, and asks the buttons only when no state is found.
    switch (state ? state->order : UtilGetCheckedRadio(dialog, IDC_LINKS_SORT_NONE, IDC_LINKS_SORT_NEWEST)) {
    case IDC_LINKS_SORT_NONE: return -1;
    case IDC_LINKS_SORT_OLDEST: return BackIdCompare(first->id, second->id);
    case IDC_LINKS_SORT_TEXT: {
        HWND book = LinkOwnerBook(dialog);
        // Each comparison asks the sections for two descriptions, which makes this the costliest
        // order.
        return lstrcmpA(EntryText(book, first->destination).c_str(), EntryText(book, second->destination).c_str());
    }
    // The oldest order with its arguments swapped.
    case IDC_LINKS_SORT_NEWEST: return BackIdCompare(second->id, first->id);
    }
    UtilRaiseError(1, "Unexpected case");
    return 0;
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = kHelpBook;
        }
        // A dialog procedure's answer to such a message goes through DWLP_MSGRESULT; the nonzero
        // return value says that it was handled.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, kHelpLinks);
        return kHelpLinks;
    }
    switch (message) {
    case WM_INITDIALOG: Start(dialog, (LinksDlgState*)lParam); return TRUE;
    case WM_MEASUREITEM: MeasureLine(dialog, (MEASUREITEMSTRUCT*)lParam); return TRUE;
    case WM_DRAWITEM: DrawLine(dialog, (const DRAWITEMSTRUCT*)lParam); return TRUE;
    // WM_COMPAREITEM is one of the messages whose result a dialog procedure returns directly, so
    // DWLP_MSGRESULT is not set.
    case WM_COMPAREITEM: return CompareLines(dialog, (const COMPAREITEMSTRUCT*)lParam);
    case WM_DESTROY:
        // Ended from outside (following an entry into another book ends it), or after a failed
        // fill: the lines still own their handles.
        if (LinksDlgState* state = FindState(dialog)) ClearList(dialog, state);
        break;
    case WM_COMMAND:
        // Notifications that arrive before Start has stored the handle find no state and get the
        // default handling.
        if (LinksDlgState* state = FindState(dialog)) {
            OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
            return 0;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

// Answers 0 when the dialog failed or had no links to show, 1 when it was closed with OK and 2
// when it was cancelled.
int LinksDialogRun(HWND owner, INT_PTR record) {
    if (!Usable(record)) return 0;
    auto* state = (LinksDlgState*)EntryListAdd(&g_linksDialogs, sizeof(LinksDlgState), 0);
    if (!state) return 0;
    // ShowLinksOf closes the entry it leaves, so the dialog needs a reference of its own and the
    // caller's stays good.
    BackRecAddRef(record);
    state->entry = record;
    INT_PTR ended = -1;
    try {
        ended = UtilDialogBox(nullptr, "LINKS", owner, Outer, (LPARAM)state);
    } catch (CTesException*) {
        // A thrown error counts as a failed dialog, so the reference and the state are still
        // released below.
        ended = -1;
    }
    // The shown entry may have changed on the way: the reference is on the last one.
    if (Usable(state->entry)) BackRecClose(state->entry, 0);
    EntryListRemove(&g_linksDialogs, state);
    if (ended == -1) return 0;
    return ended == IDCANCEL ? 2 : 1;
}

int LinksDialogCommand(PumpMsg* msg, uintptr_t*) {
    try {
        INT_PTR entry = LinkFocusedEntry(msg->window);
        if (!Usable(entry)) return PUMP_FAIL;
        int ended = LinksDialogRun(msg->window, entry);
        // OK and Cancel both count as handled; only 0 is a failure.
        if (!ended) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
