// The names OLE servers show for an editor's objects (the application and the book with
// the entry's title), and the deferred update of linked objects after loads.
#include "rtf_private.h"

#include <stdio.h>
#include <string.h>

#include "app_data.h"
#include "app_state.h"
#include "mrv_richedit.h"
#include "rovuvo.h"
#include "tsutil.h"

namespace {

const UINT kProductName = 1;
const UINT kUntitledName = 3;
const UINT kServerAppName = 6;
const UINT kEntryDocumentName = 1080;

// Frees its string at the end of the scope, so a pointer taken from text must not be kept any
// longer than the holder.
struct LoadedString {
    explicit LoadedString(UINT id) : text(AppLoadString(UtilGetResourceModule(), id)) {}
    ~LoadedString() { free(text); }
    char* text;
};

// Brings the editor's automatic links up to date under the Update Links dialog; a failure
// is the link's.
HRESULT UpdateLinks(HWND window, CMrvRichEdit* editor, const char* caption) {
    IRichEditOle* ole = editor->RichEditOle();
    const int count = editor->ObjectCount();
    std::vector<IOleLink*> links;
    for (int i = 0; ole && i < count; ++i) {
        REOBJECT r = {};
        r.cbStruct = sizeof r;
        // A fetched object arrives with a reference of its own, released at the end of the turn;
        // an object that cannot be fetched is passed over.
        if (FAILED(ole->GetObject(i, &r, REO_GETOBJ_POLEOBJ)) || !r.poleobj) continue;
        IOleLink* link = nullptr;
        // QueryInterface adds a reference for the link itself, so a link kept in the list outlives
        // the release of its object below. A link that is not automatic gives that reference back
        // at once.
        if ((r.dwFlags & REO_LINK) && SUCCEEDED(r.poleobj->QueryInterface(IID_IOleLink, (void**)&link))) {
            DWORD option = OLEUPDATE_ONCALL;
            if (SUCCEEDED(link->GetUpdateOptions(&option)) && option == OLEUPDATE_ALWAYS) links.push_back(link);
            else link->Release();
        }
        r.poleobj->Release();
    }
    HRESULT hr = S_OK;
    if (!links.empty()) {
        HWND focus = GetFocus();
        // The window takes no input while the dialog runs. It is enabled again before the focus
        // goes back, because a disabled window cannot take the focus; IsWindow covers a focus
        // window destroyed in the meantime.
        EnableWindow(window, FALSE);
        hr = RtfRunUpdateLinksDialog(focus ? focus : window, caption, links);
        EnableWindow(window, TRUE);
        if (focus && IsWindow(focus)) SetFocus(focus);
    }
    for (IOleLink* link : links) link->Release();
    return hr;
}

} // namespace

// Starts from the book's title, or the untitled name for an unsaved book, and replaces it with
// entry title and document together when the owner supplies a title. A missing piece still returns
// TRUE; without the interface, the application name or the book, the host names stay as they were.
BOOL RtfSetHostNames(HWND window, PumpObject* owner, CMrvRichEdit* editor) {
    if (!editor || !editor->RichEditOle()) return TRUE;
    LoadedString app(kServerAppName);
    AppData* data = AppGetData(window);
    if (!app.text || !data || !data->BookFile) return TRUE;
    char document[MAX_PATH + 1] = "";
    if (data->UntitledFile) {
        LoadedString untitled(kUntitledName);
        if (untitled.text) lstrcpynA(document, untitled.text, sizeof document);
    } else {
        int length = 0;
        GetVFTitle(&data->BookFileName, document, MAX_PATH, &length);
    }
    char name[600];
    lstrcpynA(name, document, sizeof name);
    if (owner) {
        char title[256] = "";
        if (!PumpEventCountedRaise(window, RTF_MSG_OWNER_TITLE, sizeof title, (LPARAM)title, owner, nullptr))
            return TRUE;
        // The title is read as a string below, so it is ended here however much of the buffer was
        // filled.
        title[sizeof title - 1] = 0;
        LoadedString format(kEntryDocumentName);
        // The loaded string is itself the format: it must take exactly two strings, the entry's
        // title first and then the document. A longer result is cut to fit name.
        if (title[0] && format.text) snprintf(name, sizeof name, format.text, title, document);
    }
    editor->RichEditOle()->SetHostNames(app.text, name);
    return TRUE;
}

int RtfRefreshHostNames(PumpMsg* msg, uintptr_t*) {
    for (RtfEditorNode* node = RtfEditorList; node; node = node->next)
        RtfSetHostNames(msg->window, node->owner, node->editor);
    return PUMP_CONTINUE;
}

// Stops at the first editor whose update fails. RtfLinksUpdatePending is cleared only after the
// whole list has gone through, so a failure leaves it as it was.
int RtfUpdateAllLinks(PumpMsg* msg, uintptr_t*) {
    UtilTrap trap(109);
    LoadedString caption(kProductName);
    for (RtfEditorNode* node = RtfEditorList; node; node = node->next) {
        HRESULT hr = UpdateLinks(msg->window, node->editor, caption.text);
        if (FAILED(hr)) {
            UtilRaiseError(109, (int)hr);
            return PUMP_FAIL;
        }
    }
    RtfLinksUpdatePending = 0;
    return PUMP_CONTINUE;
}
