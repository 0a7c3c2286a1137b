// Modal class dialogs: created from a template, run in the library's own modal loop
// so the command-update rows run whenever the dialog is idle, and driven through the
// utility library's outer dialog procedure so no error leaves a dialog procedure.
#include "tesclass.h"

#include <commctrl.h>

namespace {

// When an update handler raises, the dialog reports it like any handler error.
void ReportAndClear(HWND dialog) {
    CTesException* err = UtilGetError();
    if (err) UtilReportError(dialog, err, -1);
    UtilClearError();
}

}  // namespace

CTesDialog::CTesDialog(const char* templateName, HWND parent)
    : m_helpTopic(0), m_parent(parent), m_template(templateName), m_modal(FALSE), m_ended(FALSE), m_result(-1) {}

CTesDialog::CTesDialog(UINT templateId, HWND parent) : CTesDialog(MAKEINTRESOURCEA(templateId), parent) {}

CTesDialog::~CTesDialog() {
    if (m_hWnd) {
        HWND window = Detach();
        if (IsWindow(window)) ::DestroyWindow(window);
    }
}

namespace {

// While a modal dialog runs its owner is disabled; whatever way the run ends, the
// owner comes back before the dialog goes, so activation returns to it.
class ModalRun {
public:
    ModalRun(CTesDialog* dlg, HWND owner) : m_dlg(dlg), m_owner(owner) {
        m_reenable = owner && IsWindowEnabled(owner);
        if (m_reenable) ::EnableWindow(owner, FALSE);
    }
    ~ModalRun() {
        if (m_reenable) ::EnableWindow(m_owner, TRUE);
        if (m_dialog && IsWindow(m_dialog)) {
            if (m_owner && GetActiveWindow() == m_dialog) SetActiveWindow(m_owner);
            m_dlg->Detach();
            ::DestroyWindow(m_dialog);
        }
    }
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;
    HWND m_dialog = nullptr;
private:
    CTesDialog* m_dlg;
    HWND m_owner;
    bool m_reenable;
};

}  // namespace

INT_PTR CTesDialog::DoModal() {
    HWND owner = m_parent;
    if (!owner && TesGetApp() && TesGetApp()->m_pMainWnd) owner = TesGetApp()->m_pMainWnd->m_hWnd;
    ModalRun run(this, owner);
    m_modal = TRUE;
    m_ended = FALSE;
    m_result = -1;
    // The common controls a template may name load with the first dialog, not at start.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    HWND dialog = CreateDialogParamA(TesGetResourceHandle(), m_template, owner, OuterProc, (LPARAM)this);
    run.m_dialog = dialog;
    if (dialog) {
        if (!m_ended) ::ShowWindow(dialog, SW_SHOW);
        bool idle = true;
        MSG msg;
        while (!m_ended && IsWindow(dialog)) {
            if (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                try {
                    UpdateDialogControls();
                } catch (CTesException*) {
                    ReportAndClear(dialog);
                }
                idle = false;
                continue;
            }
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                // The program is quitting: end the dialog and leave WM_QUIT for the main loop.
                if (got == 0) PostQuitMessage((int)msg.wParam);
                if (!m_ended) m_result = IDCANCEL;
                break;
            }
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // Any message may have changed what the controls should show; painting and
            // the caret blink cannot.
            if (msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */) idle = true;
        }
    }
    m_modal = FALSE;
    return dialog ? m_result : -1;
}

void CTesDialog::EndDialog(INT_PTR result) {
    m_result = result;
    m_ended = TRUE;
    if (m_hWnd) PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
}

BOOL CTesDialog::UpdateData(BOOL save) {
    CTesDataExchange dx(this, save);
    DoDataExchange(&dx);
    return !dx.m_failed;
}

void CTesDialog::UpdateDialogControls() {
    if (!m_hWnd) return;
    const UpdateRow* rows = GetUpdateTable();
    for (const UpdateRow* row = rows; row && row->id; ++row) {
        CTesCmdUI ui;
        ui.m_nID = row->id;
        ui.m_control = ::GetDlgItem(m_hWnd, row->id);
        if (ui.m_control && row->handler) row->handler(this, &ui);
    }
}

BOOL CTesDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CTesDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CTesDialog::OnCancel() { EndDialog(IDCANCEL); }

void CTesDialog::DoDataExchange(CTesDataExchange*) {}

BOOL CTesDialog::OnCommand(WPARAM, LPARAM) { return FALSE; }

BOOL CTesDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

const CTesDialog::UpdateRow* CTesDialog::GetUpdateTable() const { return nullptr; }

INT_PTR CALLBACK CTesDialog::OuterProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, msg, wParam, lParam, InnerProc);
}

INT_PTR CALLBACK CTesDialog::InnerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    CTesDialog* self;
    if (msg == WM_INITDIALOG) {
        self = (CTesDialog*)lParam;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)self);
        self->Attach(dialog);
    } else {
        self = (CTesDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
    }
    if (!self || self->m_hWnd != dialog) return UtilDefDialogProc(dialog, msg, wParam, lParam);
    try {
        return self->Handle(msg, wParam, lParam);
    } catch (CTesClassException* e) {
        // Reported by the outer procedure like any error of a handler; the object is ours to delete.
        char text[512];
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        UtilRaiseError(86, text);
        return 0;
    }
}

INT_PTR CTesDialog::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND dialog = m_hWnd;
    LRESULT result = 0;
    if (OnMessage(msg, wParam, lParam, &result)) return result;
    if (msg == UtilGetHelpMessage() && m_helpTopic) {
        UtilHelpRequest* request = (UtilHelpRequest*)lParam;
        if (request) {
            request->module = (uintptr_t)TesGetResourceHandle();
            request->helpFile = 21;
        }
        return m_helpTopic;
    }
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return 0;
        case IDCANCEL: OnCancel(); return 0;
        default:
            if (OnCommand(wParam, lParam)) return 0;
            break;
        }
        break;
    case WM_NCDESTROY:
        Detach();
        m_ended = TRUE;
        break;
    }
    return UtilDefDialogProc(dialog, msg, wParam, lParam);
}
