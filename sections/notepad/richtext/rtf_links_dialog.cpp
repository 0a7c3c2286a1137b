// The Links dialog of the focused editor: every linked object of its text with its source,
// updated automatically or on request, brought up to date, its source opened, or the link
// broken (the object becomes a picture of itself in the same place).
#include "rtf_private.h"

#include <string>
#include <vector>

#include "mrv_richedit.h"
#include "rtf_object_dialogs_res.h"
#include "tsutil.h"

namespace {

struct LinkRow {
    REOBJECT object;  // references held on its object, storage and site
    IOleLink* link;
    std::string source;
};

struct LinksRequest {
    CMrvRichEdit* editor;
    std::vector<LinkRow> rows;
};

void DropRows(std::vector<LinkRow>* rows) {
    for (LinkRow& row : *rows) {
        if (row.link) row.link->Release();
        if (row.object.poleobj) row.object.poleobj->Release();
        if (row.object.pstg) row.object.pstg->Release();
        if (row.object.polesite) row.object.polesite->Release();
    }
    rows->clear();
}

std::string SourceName(IOleLink* link) {
    LPOLESTR wide = nullptr;
    std::string name;
    if (SUCCEEDED(link->GetSourceDisplayName(&wide)) && wide) {
        char text[MAX_PATH * 2] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        name = text;
        CoTaskMemFree(wide);
    }
    return name;
}

// The linked objects of the editor's text, in text order; false when one could not be read.
bool CollectLinks(CMrvRichEdit* editor, std::vector<LinkRow>* rows) {
    IRichEditOle* ole = editor->RichEditOle();
    const int count = editor->ObjectCount();
    for (int i = 0; ole && i < count; ++i) {
        LinkRow row = {};
        row.object.cbStruct = sizeof row.object;
        if (FAILED(ole->GetObject(i, &row.object, REO_GETOBJ_ALL_INTERFACES))) return false;
        if (!(row.object.dwFlags & REO_LINK) || !row.object.poleobj ||
            FAILED(row.object.poleobj->QueryInterface(IID_IOleLink, (void**)&row.link))) {
            std::vector<LinkRow> one = { row };
            DropRows(&one);
            continue;
        }
        row.source = SourceName(row.link);
        rows->push_back(row);
    }
    return true;
}

LinkRow* Selected(HWND dialog, LinksRequest* request) {
    const LRESULT at = SendDlgItemMessageA(dialog, IDC_RTF_LINKS_LIST, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR || (size_t)at >= request->rows.size()) return nullptr;
    return &request->rows[(size_t)at];
}

void ShowOptions(HWND dialog, LinksRequest* request) {
    LinkRow* row = Selected(dialog, request);
    DWORD option = OLEUPDATE_ONCALL;
    if (row) row->link->GetUpdateOptions(&option);
    CheckRadioButton(dialog, IDC_RTF_LINKS_AUTOMATIC, IDC_RTF_LINKS_MANUAL,
                     option == OLEUPDATE_ALWAYS ? IDC_RTF_LINKS_AUTOMATIC : IDC_RTF_LINKS_MANUAL);
    for (int id : { IDC_RTF_LINKS_AUTOMATIC, IDC_RTF_LINKS_MANUAL, IDC_RTF_LINKS_UPDATE, IDC_RTF_LINKS_OPEN,
                    IDC_RTF_LINKS_BREAK })
        EnableWindow(GetDlgItem(dialog, id), row != nullptr);
}

void Fill(HWND dialog, LinksRequest* request) {
    SendDlgItemMessageA(dialog, IDC_RTF_LINKS_LIST, LB_RESETCONTENT, 0, 0);
    for (const LinkRow& row : request->rows)
        SendDlgItemMessageA(dialog, IDC_RTF_LINKS_LIST, LB_ADDSTRING, 0, (LPARAM)row.source.c_str());
    SendDlgItemMessageA(dialog, IDC_RTF_LINKS_LIST, LB_SETCURSEL, 0, 0);
    ShowOptions(dialog, request);
}

void Report(HWND dialog, int code, HRESULT hr) {
    UtilTrap trap(code);
    UtilRaiseError(code, (int)hr);
    UtilReportError(dialog, UtilGetError(), -1);
    UtilClearError();
}

// The link's object becomes a picture of itself at its place; the user's selection stays.
HRESULT BreakLink(CMrvRichEdit* editor, LinkRow* row) {
    IDataObject* data = nullptr;
    HRESULT hr = row->object.poleobj->QueryInterface(IID_IDataObject, (void**)&data);
    if (FAILED(hr)) return hr;
    HWND control = editor->GetSafeHwnd();
    CHARRANGE kept = {};
    SendMessageA(control, EM_EXGETSEL, 0, (LPARAM)&kept);
    const BOOL notify = editor->m_notifyOn;
    editor->m_notifyOn = FALSE;
    // The picture goes in before the link and only then is the link taken out, so that a
    // failure leaves the link where it was.
    CHARRANGE at = { row->object.cp, row->object.cp };
    SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&at);
    hr = editor->InsertFromData(data, CMrvRichEdit::CREATE_STATIC, row->object.dvaspect, FALSE);
    if (hr == S_FALSE) hr = E_FAIL;
    data->Release();
    if (SUCCEEDED(hr)) {
        CHARRANGE link = { row->object.cp + 1, row->object.cp + 2 };
        SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&link);
        SendMessageA(control, EM_REPLACESEL, TRUE, (LPARAM) "");
    }
    SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&kept);
    // The link lay outside the user's selection: its notifications stay off as the control
    // reports the replaced character.
    const bool inside = row->object.cp >= kept.cpMin && row->object.cp < kept.cpMax;
    editor->m_notifyOn = inside ? notify : FALSE;
    return hr;
}

void OnCommand(HWND dialog, LinksRequest* request, WPARAM wParam) {
    LinkRow* row = Selected(dialog, request);
    switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dialog, 1); return;
    case IDCANCEL: EndDialog(dialog, 2); return;
    case IDC_RTF_LINKS_LIST:
        if (HIWORD(wParam) == LBN_SELCHANGE) ShowOptions(dialog, request);
        return;
    case IDC_RTF_LINKS_AUTOMATIC:
    case IDC_RTF_LINKS_MANUAL:
        if (row)
            row->link->SetUpdateOptions(LOWORD(wParam) == IDC_RTF_LINKS_AUTOMATIC ? OLEUPDATE_ALWAYS
                                                                                  : OLEUPDATE_ONCALL);
        ShowOptions(dialog, request);
        return;
    case IDC_RTF_LINKS_UPDATE:
        if (row) {
            const HRESULT hr = row->link->Update(nullptr);
            if (FAILED(hr)) Report(dialog, 109, hr);
        }
        return;
    case IDC_RTF_LINKS_OPEN:
        if (row) {
            const HRESULT hr = row->object.poleobj->DoVerb(OLEIVERB_SHOW, nullptr, row->object.polesite, 0,
                                                           request->editor->GetSafeHwnd(), nullptr);
            if (FAILED(hr)) Report(dialog, 110, hr);
        }
        return;
    case IDC_RTF_LINKS_BREAK:
        if (row) {
            const HRESULT hr = BreakLink(request->editor, row);
            if (FAILED(hr)) {
                Report(dialog, 115, hr);
                return;
            }
            std::vector<LinkRow> gone = { *row };
            request->rows.erase(request->rows.begin() + (row - request->rows.data()));
            DropRows(&gone);
            Fill(dialog, request);
        }
        return;
    }
}

INT_PTR CALLBACK LinksInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* request = (LinksRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, "OLE Links");
        Fill(dialog, (LinksRequest*)lParam);
        return TRUE;
    case WM_COMMAND: OnCommand(dialog, request, wParam); return TRUE;
    default: return UtilDefDialogProc(dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK LinksOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, LinksInner); }

} // namespace

int RtfLinkCount(CMrvRichEdit* editor) {
    // Counted from the objects' flags: the system's control may not count its links itself.
    IRichEditOle* ole = editor ? editor->RichEditOle() : nullptr;
    const int count = editor ? editor->ObjectCount() : 0;
    int links = 0;
    for (int i = 0; ole && i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        if (SUCCEEDED(ole->GetObject(i, &r, REO_GETOBJ_NO_INTERFACES)) && (r.dwFlags & REO_LINK)) ++links;
    }
    return links;
}

int RtfLinksCommand(PumpMsg* msg, uintptr_t* data) {
    auto* editor = (CMrvRichEdit*)data[1];
    LinksRequest request;
    request.editor = editor;
    if (!editor || !CollectLinks(editor, &request.rows)) {
        DropRows(&request.rows);
        UtilRaiseError(108, (int)E_FAIL);
        return PUMP_FAIL;
    }
    const INT_PTR result = UtilDialogBox(UtilGetResourceModule(), "OLELINKS", msg->window, LinksOuter, (LPARAM)&request);
    DropRows(&request.rows);
    HWND control = editor->GetSafeHwnd();
    SetFocus(control);
    if (result == 1 || result == 2) {
        // The links' options and sources live in the objects: the next save writes them.
        SendMessageA(control, EM_SETMODIFY, TRUE, 0);
        return PUMP_CONTINUE;
    }
    UtilRaiseError(111, (int)E_FAIL);
    return PUMP_FAIL;
}
