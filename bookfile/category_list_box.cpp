// List-box reading and selecting for the category dialogs, their running-dialog lists, and
// the small dialog chores both share.
#include "category_dialog_private.h"

#include "app_data.h"
#include "app_state.h"
#include "book_settings_res.h"
#include "tsutil.h"
#include "util_dialog.h"

// Keeps running dialogs in a doubly linked list whose head pointer belongs to the caller, and
// reads or changes list-box selections through window messages. A node without neighbours counts
// as linked when it is the head, which is how linking twice and unlinking twice are told apart
// from valid calls. The selection functions look at the control's style first, because single and
// multiple selection boxes answer to different messages. CatListItems joins the name and selection
// readers into one snapshot, and CatListSelectOnly is built from clearing followed by selecting.
void CatDialogLink(CatDialogNode** head, CatDialogNode* node) {
    if (node->prev || node->next || *head == node) {
        UtilRaiseError(69);
        return;
    }
    node->next = *head;
    if (*head) (*head)->prev = node;
    *head = node;
}

void CatDialogUnlink(CatDialogNode** head, CatDialogNode* node) {
    if (!node->prev && !node->next && *head != node) {
        UtilRaiseError(69);
        return;
    }
    if (node->prev) node->prev->next = node->next;
    else *head = node->next;
    if (node->next) node->next->prev = node->prev;
    // Cleared links let the same node be linked again.
    node->prev = node->next = nullptr;
}

CatDialogNode* CatDialogFind(CatDialogNode* head, HWND dialog) {
    for (CatDialogNode* walk = head; walk && dialog; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

std::string CatListItemName(HWND list, int item) {
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)item, 0);
    if (length == LB_ERR || length <= 0) return std::string();
    // The extra byte takes the terminator that LB_GETTEXT writes: for "abc" the length is 3, the
    // buffer 4, and the resize cuts it back to 3.
    std::string name((size_t)length + 1, '\0');
    LRESULT got = SendMessageA(list, LB_GETTEXT, (WPARAM)item, (LPARAM)&name[0]);
    name.resize(got == LB_ERR ? 0 : (size_t)got);
    return name;
}

static bool IsMultiple(HWND list) { return (GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

std::vector<int> CatListSelected(HWND list) {
    std::vector<int> items;
    if (!IsMultiple(list)) {
        LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at != LB_ERR) items.push_back((int)at);
        return items;
    }
    LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (count <= 0 || count == LB_ERR) return items;
    items.resize((size_t)count);
    LRESULT got = SendMessageA(list, LB_GETSELITEMS, (WPARAM)count, (LPARAM)items.data());
    items.resize(got == LB_ERR ? 0 : (size_t)got);
    return items;
}

std::vector<CatListItem> CatListItems(HWND list) {
    std::vector<CatListItem> items;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // A failed LB_GETCOUNT gives -1, so the loop does not run and the result is empty.
    for (int i = 0; i < (int)count; ++i) items.push_back({CatListItemName(list, i), false});
    for (int i : CatListSelected(list))
        if (i >= 0 && i < (int)items.size()) items[(size_t)i].selected = true;
    return items;
}

void CatListSelect(HWND list, int item, bool on) {
    if (IsMultiple(list)) SendMessageA(list, LB_SETSEL, on ? TRUE : FALSE, (LPARAM)item);
    else if (on) SendMessageA(list, LB_SETCURSEL, (WPARAM)item, 0);
    else if (SendMessageA(list, LB_GETCURSEL, 0, 0) == item) SendMessageA(list, LB_SETCURSEL, (WPARAM)-1, 0);
}

void CatListClearSelection(HWND list) {
    // With LB_SETSEL the index -1 addresses all items at once.
    if (IsMultiple(list)) SendMessageA(list, LB_SETSEL, FALSE, (LPARAM)-1);
    else SendMessageA(list, LB_SETCURSEL, (WPARAM)-1, 0);
}

void CatListSelectOnly(HWND list, int item) {
    CatListClearSelection(list);
    CatListSelect(list, item, true);
    if (IsMultiple(list)) SendMessageA(list, LB_SETCARETINDEX, (WPARAM)item, FALSE);
}

// Returns the lowest matching index, or -1.
int CatListFind(HWND list, const char* name, bool caseless) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < (int)count; ++i) {
        const std::string item = CatListItemName(list, i);
        if (caseless ? lstrcmpiA(item.c_str(), name) == 0 : item == name) return i;
    }
    return -1;
}

// LB_SETSEL and LB_SETCURSEL send no LBN_SELCHANGE, so a selection made by code is announced to
// the dialog here.
void CatListNotifySelection(HWND dialog, int listId) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, listId));
}

std::string CatDialogText(HWND dialog, int id, int limit) {
    std::string text((size_t)limit + 1, '\0');
    int got = GetDlgItemTextA(dialog, id, &text[0], limit + 1);
    text.resize(got > 0 ? (size_t)got : 0);
    return text;
}

void CatRelabelCancel(HWND dialog) {
    char* close = AppLoadString(UtilGetResourceModule(), IDS_CUST_CLOSE);
    if (!close) {
        // Without the text the button keeps its label, and the load error is dropped.
        UtilClearError();
        return;
    }
    SetWindowTextA(GetDlgItem(dialog, IDCANCEL), close);
    LocalFree(close);
}

