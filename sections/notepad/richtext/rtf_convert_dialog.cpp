// Convert for the selected object: the types registered as able to read the object's data
// are offered; a chosen other type becomes the object's class with that type's own name in
// its storage, and the object is loaded again as that type; the same type may change how
// it is shown (icon or content).
#include "rtf_private.h"

#include <string.h>

#include <string>
#include <vector>

#include "mrv_richedit.h"
#include "rtf_object_dialogs_res.h"
#include "tsutil.h"

namespace {

struct ConvertRequest {
    CLSID current;
    std::string formatName;        // the name of the object's data format ("" unknown)
    bool link;                     // a link shows in its source's type only
    bool asIcon;                   // in: shown as an icon now; out: as chosen
    std::vector<CLSID> offered;    // the current type first
    CLSID chosen;
};

std::string UserTypeName(REFCLSID clsid) {
    LPOLESTR wide = nullptr;
    std::string name;
    if (SUCCEEDED(OleRegGetUserType(clsid, USERCLASSTYPE_FULL, &wide)) && wide) {
        char text[256] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        name = text;
        CoTaskMemFree(wide);
    }
    return name;
}

std::string FormatName(CLIPFORMAT format) {
    if (!format) return std::string();
    char name[128] = "";
    if (GetClipboardFormatNameA(format, name, sizeof name) > 0) return name;
    return std::to_string((unsigned)format);
}

// The value of a class's conversion key, or "".
std::string ConversionList(HKEY classKey, const char* which) {
    char value[512] = "";
    LONG size = sizeof value;
    if (RegQueryValueA(classKey, which, value, &size) != ERROR_SUCCESS) return std::string();
    return value;
}

void ConvertInit(HWND dialog, ConvertRequest* request) {
    SetDlgItemTextA(dialog, IDC_RTF_CONVERT_CURRENT, UserTypeName(request->current).c_str());
    if (!request->link) {
        std::vector<CLSID> readers = RtfConvertCandidates(request->formatName.c_str());
        for (const CLSID& clsid : readers)
            if (!IsEqualCLSID(clsid, request->current)) request->offered.push_back(clsid);
    }
    for (size_t i = 0; i < request->offered.size(); ++i) {
        std::string name = UserTypeName(request->offered[i]);
        if (name.empty()) name = "?";
        const LRESULT at = SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_ADDSTRING, 0, (LPARAM)name.c_str());
        SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_SETITEMDATA, at, (LPARAM)i);
    }
    SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_SETCURSEL, 0, 0);
    // The list sorts by name: select the current type wherever it landed.
    const int count = (int)SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        if (SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_GETITEMDATA, i, 0) == 0)
            SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_SETCURSEL, i, 0);
    CheckDlgButton(dialog, IDC_RTF_CONVERT_ICON, request->asIcon ? BST_CHECKED : BST_UNCHECKED);
}

void ConvertOk(HWND dialog, ConvertRequest* request) {
    const LRESULT at = SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_GETCURSEL, 0, 0);
    size_t index = 0;
    if (at != LB_ERR) index = (size_t)SendDlgItemMessageA(dialog, IDC_RTF_CONVERT_LIST, LB_GETITEMDATA, at, 0);
    request->chosen = index < request->offered.size() ? request->offered[index] : request->current;
    request->asIcon = IsDlgButtonChecked(dialog, IDC_RTF_CONVERT_ICON) == BST_CHECKED;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK ConvertInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* request = (ConvertRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ConvertInit(dialog, (ConvertRequest*)lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) ConvertOk(dialog, request);
        else if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 2);
        else if (LOWORD(wParam) == IDC_RTF_CONVERT_LIST && HIWORD(wParam) == LBN_DBLCLK) ConvertOk(dialog, request);
        return TRUE;
    default: return UtilDefDialogProc(dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK ConvertOuter(HWND d, UINT m, WPARAM w, LPARAM l) { return UtilOuterDialogProc(d, m, w, l, ConvertInner); }

// Puts object in the place of the one the record describes, in the aspect, keeping the
// user's selection; the selection notifications are off meanwhile.
HRESULT ReplaceObject(CMrvRichEdit* editor, const REOBJECT* old, IOleObject* object, DWORD aspect) {
    IRichEditOle* ole = editor->RichEditOle();
    HWND control = editor->GetSafeHwnd();
    if (!ole || !control) return E_FAIL;
    CHARRANGE kept = {};
    SendMessageA(control, EM_EXGETSEL, 0, (LPARAM)&kept);
    const BOOL notify = editor->m_notifyOn;
    editor->m_notifyOn = FALSE;
    // The new one goes in before the old one, which is taken out only then: a failure leaves
    // the old object where it was.
    CHARRANGE at = { old->cp, old->cp };
    SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&at);
    REOBJECT put = *old;
    put.cbStruct = sizeof put;
    put.cp = REO_CP_SELECTION;
    put.poleobj = object;
    put.dvaspect = aspect;
    const HRESULT hr = ole->InsertObject(&put);
    if (SUCCEEDED(hr)) {
        CHARRANGE gone = { old->cp + 1, old->cp + 2 };
        SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&gone);
        SendMessageA(control, EM_REPLACESEL, TRUE, (LPARAM) "");
    }
    SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&kept);
    editor->m_notifyOn = notify;
    if (SUCCEEDED(hr)) SendMessageA(control, EM_SETMODIFY, TRUE, 0);
    return hr;
}

// The object saved into its storage under the new class and that class's own name, then
// loaded again from there as the new class. On failure the storage names the old class again.
HRESULT ConvertStored(CMrvRichEdit* editor, const REOBJECT* object, REFCLSID to, DWORD aspect) {
    IStorage* storage = object->pstg;
    if (!storage || !object->poleobj) return E_INVALIDARG;
    IPersistStorage* persist = nullptr;
    HRESULT hr = object->poleobj->QueryInterface(IID_IPersistStorage, (void**)&persist);
    if (FAILED(hr)) return hr;
    hr = OleSave(persist, storage, TRUE);
    persist->SaveCompleted(nullptr);
    persist->Release();
    if (FAILED(hr)) return hr;
    CLIPFORMAT format = 0;
    LPOLESTR oldName = nullptr;
    ReadFmtUserTypeStg(storage, &format, &oldName);
    LPOLESTR newName = nullptr;
    OleRegGetUserType(to, USERCLASSTYPE_FULL, &newName);
    hr = WriteClassStg(storage, to);
    if (SUCCEEDED(hr)) hr = WriteFmtUserTypeStg(storage, format, newName);
    if (SUCCEEDED(hr)) hr = SetConvertStg(storage, TRUE);
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
    IOleObject* loaded = nullptr;
    if (SUCCEEDED(hr)) hr = OleLoad(storage, IID_IOleObject, object->polesite, (void**)&loaded);
    if (SUCCEEDED(hr)) {
        REOBJECT converted = *object;
        converted.clsid = to;
        hr = ReplaceObject(editor, &converted, loaded, aspect);
        loaded->Release();
    }
    if (FAILED(hr)) {
        WriteClassStg(storage, object->clsid);
        WriteFmtUserTypeStg(storage, format, oldName);
        SetConvertStg(storage, FALSE);
        storage->Commit(STGC_DEFAULT);
    }
    CoTaskMemFree(oldName);
    CoTaskMemFree(newName);
    return hr;
}

} // namespace

bool RtfFormatListed(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    const size_t length = strlen(name);
    const char* at = list;
    while (*at) {
        while (*at == ' ') ++at;
        const char* end = strchr(at, ',');
        size_t size = end ? (size_t)(end - at) : strlen(at);
        while (size && at[size - 1] == ' ') --size;
        if (size == length && _strnicmp(at, name, length) == 0) return true;
        if (!end) break;
        at = end + 1;
    }
    return false;
}

std::vector<CLSID> RtfConvertCandidates(const char* formatName) {
    std::vector<CLSID> classes;
    HKEY root = nullptr;
    if (!formatName || !*formatName || RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &root) != ERROR_SUCCESS)
        return classes;
    char name[81];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(root, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        const bool reads = RtfFormatListed(ConversionList(key, "Conversion\\Readable\\Main").c_str(), formatName) ||
                           RtfFormatListed(ConversionList(key, "Conversion\\ReadWritable\\Main").c_str(), formatName);
        RegCloseKey(key);
        WCHAR wide[81];
        CLSID clsid;
        MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 81);
        if (reads && SUCCEEDED(CLSIDFromString(wide, &clsid))) classes.push_back(clsid);
    }
    RegCloseKey(root);
    return classes;
}

int RtfConvertObject(HWND window, CMrvRichEdit* editor, REOBJECT* object) {
    if (!editor || !object || !object->poleobj) return PUMP_CONTINUE;
    ConvertRequest request;
    request.current = object->clsid;
    request.link = (object->dwFlags & REO_LINK) != 0;
    request.asIcon = object->dvaspect == DVASPECT_ICON;
    request.offered.push_back(object->clsid);
    request.chosen = object->clsid;
    if (object->pstg) {
        CLIPFORMAT format = 0;
        LPOLESTR name = nullptr;
        if (SUCCEEDED(ReadFmtUserTypeStg(object->pstg, &format, &name))) request.formatName = FormatName(format);
        CoTaskMemFree(name);
    }
    const INT_PTR result = UtilDialogBox(UtilGetResourceModule(), "CONVERT", window, ConvertOuter, (LPARAM)&request);
    SetFocus(editor->GetSafeHwnd());
    if (result == -1) return PUMP_FAIL;
    if (result != 1) return PUMP_HANDLED;
    const DWORD aspect = request.asIcon ? DVASPECT_ICON : DVASPECT_CONTENT;
    HRESULT hr = S_OK;
    if (!IsEqualCLSID(request.chosen, object->clsid)) {
        hr = ConvertStored(editor, object, request.chosen, aspect);
    } else if (aspect != object->dvaspect) {
        hr = editor->RichEditOle()->SetDvaspect(object->cp, aspect);
        // The system's control may not switch aspects itself: the object is put back shown so.
        if (hr == E_NOTIMPL) hr = ReplaceObject(editor, object, object->poleobj, aspect);
    }
    if (FAILED(hr)) {
        UtilRaiseError((object->dwFlags & REO_LINK) ? 110 : 112, (int)hr);
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
