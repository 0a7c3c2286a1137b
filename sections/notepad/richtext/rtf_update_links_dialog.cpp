// The Update Links dialog: the automatic links of an editor brought up to date one after the
// other while the dialog shows how far it got; Stop ends it early.
#include "rtf_private.h"

#include <stdio.h>

#include "rtf_object_dialogs_res.h"
#include "tsutil.h"

namespace {

const UINT kNextLink = WM_APP + 40;

struct UpdateRun {
    const std::vector<IOleLink*>* links;
    const char* caption;
    size_t done;
    HRESULT failure;
};

void ShowProgress(HWND dialog, const UpdateRun* run) {
    char text[64];
    snprintf(text, sizeof text, "%u / %u", (unsigned)run->done, (unsigned)run->links->size());
    SetDlgItemTextA(dialog, IDC_RTF_UPDATE_PROGRESS, text);
}

INT_PTR CALLBACK UpdateInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = (UpdateRun*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        run = (UpdateRun*)lParam;
        if (run->caption) SetWindowTextA(dialog, run->caption);
        ShowProgress(dialog, run);
        PostMessageA(dialog, kNextLink, 0, 0);
        return TRUE;
    case kNextLink:
        // One link a step, so that the dialog paints and Stop is heard between them.
        if (run->done < run->links->size()) {
            const HRESULT hr = (*run->links)[run->done]->Update(nullptr);
            if (FAILED(hr) && SUCCEEDED(run->failure)) run->failure = hr;
            ++run->done;
            ShowProgress(dialog, run);
            PostMessageA(dialog, kNextLink, 0, 0);
        } else {
            EndDialog(dialog, SUCCEEDED(run->failure) ? 1 : 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 2);
        return TRUE;
    default: return UtilDefDialogProc(dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK UpdateOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, UpdateInner); }

} // namespace

HRESULT RtfRunUpdateLinksDialog(HWND owner, const char* caption, const std::vector<IOleLink*>& links) {
    if (links.empty()) return S_OK;
    UpdateRun run = { &links, caption, 0, S_OK };
    const INT_PTR result = UtilDialogBox(UtilGetResourceModule(), "UPDATELINKS", owner, UpdateOuter, (LPARAM)&run);
    if (result == -1) return E_FAIL;
    if (result == 2) return S_FALSE;
    return run.failure;
}
