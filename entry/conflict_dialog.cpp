// The conflicts dialog: every conflicted entry of the book (or one entry's group) with its
// competing versions beneath it; a version is shown, kept as an entry of its own, or deleted.
// The tree item of a version goes only once keeping or deleting it succeeded.
#include <windows.h>
#include <commctrl.h>

#include "conflicts.h"
#include "conflicts_res.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "links_res.h"

#include "app_data.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const int kHelpTopic = 7010;
const int kMaxRoots = 1024;
const int kTextChars = 260;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// One open dialog, keyed by its window.
struct ConflictDlgState {
    ConflictDlgState* prev;
    ConflictDlgState* next;
    uintptr_t key;
    HWND dialog;
    BackRecord entry;  // none: every conflicted entry of the book
};
ConflictDlgState* g_dialogs = nullptr;

// What a tree item stands for; it holds its record and link.
struct TreeNode {
    BackRecord record;  // none when missing
    BackLink link;      // the conflict link by which a version was found; none for a root
    int kind;
};

ConflictDlgState* FindState(HWND dialog) { return (ConflictDlgState*)EntryListFind(g_dialogs, (uintptr_t)dialog); }

HWND TreeOf(HWND dialog) { return GetDlgItem(dialog, IDC_CONFLICT_TREE); }

TreeNode* NodeOf(HWND tree, HTREEITEM item) {
    if (!item) return nullptr;
    TVITEMA info = {};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&info)) return nullptr;
    return (TreeNode*)info.lParam;
}

void FreeNode(TreeNode* node) {
    if (!node) return;
    if (Usable(node->record)) BackRecClose(node->record, 0);
    if (Usable(node->link)) BackLinkClose(node->link);
    LocalFree(node);
}

// Inserts an item that takes over the record and the link; none after an error (they are
// released then).
HTREEITEM Insert(HWND dialog, HTREEITEM parent, BackRecord record, BackLink link, int kind) {
    auto* node = (TreeNode*)LocalAlloc(LPTR, sizeof(TreeNode));
    if (!node) {
        if (Usable(record)) BackRecClose(record, 0);
        if (Usable(link)) BackLinkClose(link);
        UtilRaiseError(3, (unsigned)sizeof(TreeNode));
        return nullptr;
    }
    node->record = record;
    node->link = link;
    node->kind = kind;
    char text[kTextChars + 1] = "";
    if (kind == CONFLICT_ITEM_MISSING) {
        if (!LoadStringA(UtilGetResourceModule(), IDS_LINK_ROW_UNREADABLE, text, sizeof text)) {
            FreeNode(node);
            UtilRaiseError(41, IDS_LINK_ROW_UNREADABLE);
            return nullptr;
        }
    } else {
        ConflictEntryText(dialog, record, text, sizeof text);
    }
    int role = parent ? CONFLICT_ROLE_VERSION : CONFLICT_ROLE_MAIN;
    int image = ConflictImageIndex(LinkOwnerBook(dialog), role, record);
    if (image < 0) {
        FreeNode(node);
        return nullptr;
    }
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = text;
    insert.item.lParam = (LPARAM)node;
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    auto item = (HTREEITEM)SendMessageA(TreeOf(dialog), TVM_INSERTITEMA, 0, (LPARAM)&insert);
    if (!item) {
        FreeNode(node);
        UtilRaiseError(5, "TVM_INSERTITEM");
    }
    return item;
}

// The version a link leads to, or none when its record is missing; the error is cleared.
BackRecord OpenVersion(BackLink link) {
    BackRecord version = 0;
    try {
        UtilTrap missing(99);
        version = BackLinkOpenDestRecEx(link, 1);
    } catch (CTesException*) {
        version = 0;
    }
    if (!Usable(version)) {
        version = 0;
        UtilClearError();
    }
    return version;
}

// A root and its versions beneath it; the root's record goes to the tree.
bool AddGroup(HWND dialog, BackRecord root) {
    HTREEITEM rootItem = Insert(dialog, nullptr, root, 0, CONFLICT_ITEM_VERSION);
    if (!rootItem) return false;
    for (BackLink link = BackLinkOpenFirst(root, BACK_LINK_CONFLICT); link; link = BackLinkOpenNext(root)) {
        if (link == -1) return false;
        BackRecord version = OpenVersion(link);
        if (!Insert(dialog, rootItem, version, link, version ? CONFLICT_ITEM_VERSION : CONFLICT_ITEM_MISSING))
            return false;
    }
    SendMessageA(TreeOf(dialog), TVM_EXPAND, TVE_EXPAND, (LPARAM)rootItem);
    return true;
}

bool Fill(HWND dialog, ConflictDlgState* state) {
    SendMessageA(TreeOf(dialog), TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)ConflictImageList());
    if (Usable(state->entry)) {
        BackRecord root = 0;
        if (BackLinkCount(state->entry, &root) < 0 || !Usable(root)) return false;
        return AddGroup(dialog, root);
    }
    AppData* app = AppGetData(LinkOwnerBook(dialog));
    if (!app || !app->BookFile) return UtilRaiseError(1, ""), false;
    BackRecord* roots = BackFileListConflicts(app->BookFile, kMaxRoots);
    if (roots == (BackRecord*)-1) return false;
    bool filled = true;
    for (BackRecord* at = roots; at && *at && filled; ++at) {
        if (*at == -1) continue;
        BackRecord root = *at;
        *at = -1;  // the tree holds it now
        filled = AddGroup(dialog, root);
    }
    BackRecListFree(roots);
    return filled;
}

void UpdateButtons(HWND dialog, HTREEITEM selected) {
    TreeNode* node = NodeOf(TreeOf(dialog), selected);
    // Only a competing version can be kept or deleted, never the main version.
    BOOL version = node && Usable(node->record) && ConflictRole(node->record) == CONFLICT_ROLE_VERSION;
    EnableWindow(GetDlgItem(dialog, IDC_CONFLICT_KEEP), version);
    EnableWindow(GetDlgItem(dialog, IDC_CONFLICT_DELETE), version);
}

HTREEITEM Selected(HWND dialog) {
    return (HTREEITEM)SendMessageA(TreeOf(dialog), TVM_GETNEXTITEM, TVGN_CARET, 0);
}

void ShowSelected(HWND dialog) {
    TreeNode* node = NodeOf(TreeOf(dialog), Selected(dialog));
    if (!node) return;
    ConflictShowVersion(dialog, node->record, node->kind);
}

// Keep (301) or delete (302) the selected version; its item goes once that succeeded.
void SettleSelected(HWND dialog, int command) {
    HWND tree = TreeOf(dialog);
    HTREEITEM item = Selected(dialog);
    HTREEITEM parent = item ? (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)item) : nullptr;
    TreeNode* node = NodeOf(tree, item);
    TreeNode* main = NodeOf(tree, parent);
    if (!node || !main) return;
    BOOL settled = command == IDC_CONFLICT_DELETE ? ConflictDeleteVersion(dialog, node->record, main->record)
                                                  : ConflictKeepVersion(dialog, node->record, main->record);
    if (!settled) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return;
    }
    SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)item);
}

void Close(HWND dialog, int code) {
    SendMessageA(TreeOf(dialog), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    ConflictDestroyImageList();
    EndDialog(dialog, code);
}

void OnCommand(HWND dialog, int id) {
    switch (id) {
    case IDC_CONFLICT_SHOW: ShowSelected(dialog); break;
    case IDC_CONFLICT_KEEP:
    case IDC_CONFLICT_DELETE: SettleSelected(dialog, id); break;
    case IDOK:
    case IDCANCEL: Close(dialog, id); break;
    default: break;
    }
}

INT_PTR OnNotify(HWND dialog, const NMHDR* header) {
    if (!header || header->idFrom != IDC_CONFLICT_TREE) return 0;
    switch (header->code) {
    case TVN_SELCHANGEDA: UpdateButtons(dialog, ((const NMTREEVIEWA*)header)->itemNew.hItem); break;
    case TVN_DELETEITEMA: FreeNode((TreeNode*)((const NMTREEVIEWA*)header)->itemOld.lParam); break;
    default: break;
    }
    return 0;
}

// A tree that cannot be filled ends the dialog: its error, raised or answered, is left for the
// runner, and no half-filled tree is offered.
void Start(HWND dialog, ConflictDlgState* state) {
    state->dialog = dialog;
    state->key = (uintptr_t)dialog;
    bool filled = false;
    try {
        UpdateButtons(dialog, nullptr);
        filled = Fill(dialog, state);
    } catch (CTesException*) {
        filled = false;
    }
    if (!filled) {
        if (!UtilIsErrorPending()) {
            UtilTrap trap(1);
            UtilRaiseError(1, "");
        }
        SendMessageA(TreeOf(dialog), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        ConflictDestroyImageList();
        EndDialog(dialog, -1);
    }
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    switch (message) {
    case WM_INITDIALOG: Start(dialog, (ConflictDlgState*)lParam); return TRUE;
    case WM_NOTIFY: return OnNotify(dialog, (const NMHDR*)lParam);
    case WM_COMMAND:
        if (FindState(dialog)) {
            OnCommand(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // The items still hold their records.
        SendMessageA(TreeOf(dialog), TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

} // namespace

int ConflictRunDialogForEntry(HWND window, BackRecord entry) {
    auto* state = (ConflictDlgState*)EntryListAdd(&g_dialogs, sizeof(ConflictDlgState), 0);
    if (!state) return 0;
    if (Usable(entry)) {
        BackRecAddRef(entry);
        state->entry = entry;
    }
    INT_PTR ended = -1;
    try {
        ended = UtilDialogBox(nullptr, "REPLICATIONCONFLICT", window, Outer, (LPARAM)state);
    } catch (CTesException*) {
        ended = -1;
    }
    if (Usable(state->entry)) BackRecClose(state->entry, 0);
    EntryListRemove(&g_dialogs, state);
    if (ended == -1) return 0;
    return ended == IDCANCEL ? 2 : 1;
}
