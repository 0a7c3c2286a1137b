// Rich-text editors over store records: made, shared by record and released through the
// process-wide editor list. One record has one editor, since the record's object storage
// and its list of objects are one per record and two editors would overwrite each other's.
#include "rtf_private.h"

#include <new>

#include "app_data.h"
#include "mrv_richedit.h"
#include "render/stock.h"
#include "rovuvo.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

const COLORREF kDefaultBackground = 0x02FFFFFF;
const COLORREF kDefaultText = 0x02000000;

// The default character format from one of the book's stock fonts.
void SetDefaultFont(HWND window, HWND control, int fontIndex) {
    HFONT font = (HFONT)BookGetStockObject(window, fontIndex, 0);
    const TEXTMETRICA* metrics = BookGetFontMetrics(window, fontIndex);
    LOGFONTA logical = {};
    if (!font || !metrics || !GetObjectA(font, sizeof logical, &logical)) return;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE | CFM_COLOR;
    lstrcpynA(format.szFaceName, logical.lfFaceName, LF_FACESIZE);
    format.bCharSet = logical.lfCharSet;
    format.bPitchAndFamily = logical.lfPitchAndFamily;
    if (metrics->tmWeight > FW_NORMAL) format.dwEffects |= CFE_BOLD;
    if (logical.lfItalic) format.dwEffects |= CFE_ITALIC;
    if (logical.lfUnderline) format.dwEffects |= CFE_UNDERLINE;
    format.yHeight = 20 * MulDiv(72, metrics->tmHeight - metrics->tmInternalLeading, dpi);
    format.crTextColor = kDefaultText;
    SendMessageA(control, EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
}

void Unlink(RtfEditorNode* node) {
    if (node->prev) node->prev->next = node->next;
    else if (RtfEditorList == node) RtfEditorList = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

// Undoes a creation: the container and the window go with the editor.
void Discard(CMrvRichEdit* editor, RtfEditorNode* node, bool oleStarted) {
    delete editor;
    if (oleStarted) OleUninitialize();
    LocalFree(node);
}

} // namespace

RtfEditorNode* RtfFindNodeByRecord(uintptr_t record) {
    if (!record) return nullptr;
    for (RtfEditorNode* node = RtfEditorList; node; node = node->next)
        if (node->record == record) return node;
    return nullptr;
}

RtfEditorNode* RtfFindNodeByEditor(const CMrvRichEdit* editor) {
    for (RtfEditorNode* node = RtfEditorList; node; node = node->next)
        if (node->editor == editor) return node;
    return nullptr;
}

CMrvRichEdit* RtfCreateEditor(HWND window, HWND existing, DWORD style, const RECT* rect, UINT controlId,
                              uintptr_t record, int fieldId, int fontIndex, PumpObject* owner,
                              const COLORREF* background) {
    if (!RtfLoadRichEditLibrary()) return nullptr;
    if (RtfEditorNode* shared = RtfFindNodeByRecord(record)) {
        // The record's editor shows one field: another field of it would show that text
        // and save into the wrong field.
        if (shared->fieldId != fieldId) {
            UtilRaiseError(1, "The entry's rich text is open in another field.");
            return nullptr;
        }
        ++shared->editor->m_refCount;
        return shared->editor;
    }
    auto* node = (RtfEditorNode*)LocalAlloc(LPTR, sizeof(RtfEditorNode));
    if (!node) {
        UtilRaiseError(3, (int)sizeof(RtfEditorNode));
        return nullptr;
    }
    auto* editor = new (std::nothrow) CMrvRichEdit();
    if (!editor) {
        LocalFree(node);
        UtilRaiseError(3, (int)sizeof(CMrvRichEdit));
        return nullptr;
    }
    const bool oleStarted = SUCCEEDED(OleInitialize(nullptr));
    try {
        if (!existing) {
            HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
            if (!editor->CreateRichEditWindow(window, controlId, instance, style ? style : RTF_DEFAULT_STYLE, "")) {
                UtilRaiseError(1, "Window creation failure");
                Discard(editor, node, oleStarted);
                return nullptr;
            }
            if (rect)
                SetWindowPos(editor->GetSafeHwnd(), nullptr, rect->left, rect->top, rect->right - rect->left,
                             rect->bottom - rect->top, SWP_NOACTIVATE | SWP_NOZORDER);
        }
        HRESULT hr = editor->SetOleCallback(window, nullptr, RtfPasteEntryList, existing);
        if (FAILED(hr)) {
            UtilRaiseError(114, (int)hr);
            Discard(editor, node, oleStarted);
            return nullptr;
        }
        HWND control = editor->GetSafeHwnd();
        SendMessageA(control, EM_AUTOURLDETECT, TRUE, 0);
        SendMessageA(control, EM_EXLIMITTEXT, 0, RTF_TEXT_LIMIT);
        editor->SetWordWrap(TRUE);
        if (fontIndex) SetDefaultFont(window, control, fontIndex);
        PARAFORMAT tabs = {};
        tabs.cbSize = sizeof tabs;
        tabs.dwMask = PFM_TABSTOPS;
        SendMessageA(control, EM_SETPARAFORMAT, 0, (LPARAM)&tabs);
        if (record) {
            if (IStorage* storage = BackRecGetObjectStorage((BackRecord)record, 1)) {
                if (FAILED(editor->SetRootStorage(storage))) {
                    storage->Release();
                    BackRecReleaseObjectStorage((BackRecord)record);
                    UtilRaiseError(114, 0);
                    Discard(editor, node, oleStarted);
                    return nullptr;
                }
            }
        }
        SendMessageA(control, EM_SETBKGNDCOLOR, 0, background && *background ? *background : kDefaultBackground);
        RtfSetHostNames(window, owner, editor);
        if (record) {
            // A page's own editor shows its text's beginning first.
            const BOOL loaded = !existing && owner ? RtfLoadFieldShownFirst(window, editor, (INT_PTR)record, fieldId)
                                                   : RtfLoadField(window, editor, (INT_PTR)record, fieldId, 1);
            if (!loaded) {
                delete editor;
                BackRecReleaseObjectStorage((BackRecord)record);
                if (oleStarted) OleUninitialize();
                LocalFree(node);
                return nullptr;
            }
            node->record = record;
            node->fieldId = fieldId;
            BackRecAddRef((BackRecord)record);
        }
        SendMessageA(control, EM_SETMODIFY, FALSE, 0);
    } catch (...) {
        delete editor;
        if (record) BackRecReleaseObjectStorage((BackRecord)record);
        if (oleStarted) OleUninitialize();
        LocalFree(node);
        throw;
    }
    node->editor = editor;
    node->owner = owner;
    node->next = RtfEditorList;
    if (RtfEditorList) RtfEditorList->prev = node;
    RtfEditorList = node;
    return editor;
}

int RtfReleaseEditor(CMrvRichEdit* editor, uintptr_t) {
    RtfEditorNode* node = editor ? RtfFindNodeByEditor(editor) : nullptr;
    if (!node) return 1;
    if (--editor->m_refCount > 0) return 1;
    // The editor goes: the rest of a text it holds only the beginning of is not read.
    RtfForgetPrefix(editor->GetSafeHwnd());
    editor->ShutdownActiveObjects();
    // A window that goes with the editor takes its text with it at once; emptying it first
    // would cost the control seconds for a long text.
    if (!editor->OwnsWindow()) RtfClearText(editor->GetSafeHwnd());
    Unlink(node);
    // The editor holds the record's storage as its root: it goes first, then the record
    // takes its storage back and the reference creation took is dropped.
    delete editor;
    OleUninitialize();
    if (node->record) {
        BackRecReleaseObjectStorage((BackRecord)node->record);
        BackRecClose((BackRecord)node->record, 0);
    }
    if (UtilIsErrorPending()) UtilClearError();
    LocalFree(node);
    return 1;
}

BOOL RtfFieldPlainText(HWND window, uintptr_t record, int fieldId, int fontIndex, std::string* out) {
    const COLORREF background = 0;
    // A window of no width would wrap after every character, which costs the control dearly.
    const RECT page = { 0, 0, 640, 480 };
    CMrvRichEdit* editor = RtfCreateEditor(window ? window : HWND_MESSAGE, nullptr, 0, &page, 0, record, fieldId,
                                           window ? fontIndex : 0, nullptr, &background);
    if (!editor) return FALSE;
    out->clear();
    RtfEnsureFullText(editor);
    if (HWND control = editor->GetSafeHwnd()) {
        out->assign((size_t)GetWindowTextLengthA(control) + 1, '\0');
        out->resize((size_t)GetWindowTextA(control, &(*out)[0], (int)out->size()));
    }
    RtfReleaseEditor(editor, 0);
    return TRUE;
}
