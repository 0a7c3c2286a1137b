// The "PROMPTFILTERS" dialog: a filter value that asks the user is answered here, once for
// each apply; the filter's name is the title and the rest of the stored value the question.
#include "filters.h"

#include "filters_res.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// One running prompt. It lives on FilterPrompt's stack, so it is valid only until that call
// returns; title and buffer stay the caller's.
struct PromptDialog {
    PromptDialog* prev;
    PromptDialog* next;
    HWND dialog;
    const char* title;
    char* buffer;  // the question on entry, the answer on OK
    int size;
};

// Newest first: FilterPrompt links each node at the head, so a prompt opened while another runs
// gets its own entry.
PromptDialog* g_prompts = nullptr;

PromptDialog* Find(HWND dialog) {
    for (PromptDialog* walk = g_prompts; walk; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Until WM_INITDIALOG stores the handle, Find has nothing to match, so the node comes in
    // lParam. Messages that arrive earlier find no node and go to the default handling.
    PromptDialog* node = message == WM_INITDIALOG ? (PromptDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!node) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        node->dialog = dialog;
        SetWindowTextA(dialog, node->title);
        SetDlgItemTextA(dialog, IDC_FILTER_PROMPT, node->buffer);
        SetDlgItemTextA(dialog, IDC_FILTER_ANSWER, "");
        return TRUE;
    case WM_COMMAND:
        if (!node) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            // Overwrites the question, cut to size - 1 characters; after a Cancel the buffer still
            // holds the question.
            GetDlgItemTextA(dialog, IDC_FILTER_ANSWER, node->buffer, node->size);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

int FilterPrompt(HWND owner, const char* title, char* buffer, int size) {
    if (!buffer || size < 1) return 0;
    PromptDialog node = {nullptr, g_prompts, nullptr, title ? title : "", buffer, size};
    if (g_prompts) g_prompts->prev = &node;
    g_prompts = &node;
    INT_PTR result = UtilDialogBox(nullptr, "PROMPTFILTERS", owner, Outer, (LPARAM)&node);
    // The node must leave the list before this frame ends, or Find would walk into dead stack
    // memory.
    if (node.prev) node.prev->next = node.next;
    else g_prompts = node.next;
    if (node.next) node.next->prev = node.prev;
    if (result == IDOK) return 1;
    if (result == IDCANCEL) return 2;
    // Any other result, such as -1 from WM_INITDIALOG, counts as not started.
    return 0;
}
