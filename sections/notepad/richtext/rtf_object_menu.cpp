// The selected object's menu: while one object alone is selected in the focused editor, the
// book window's menu bar carries its verbs at position 8 (with copies of the Edit commands
// above them and Convert below), and its verb commands run it; any other selection takes
// the menu away again.
#include "rtf_private.h"

#include <oledlg.h>
#include <stdlib.h>

#include "app_data.h"
#include "mrv_richedit.h"
#include "tsutil.h"
#include "util_late.h"

namespace {

const UINT kObjectMenuPosition = 8;
const UINT kEditCopies[] = { 2005, 2004, 2003, 2002 };          // inserted at the top in this order
const UINT kEditCopyTexts[] = { 25532, 25520, 25531, 25530 };   // Clear, Paste, Copy, Cut
const int kSeparatorPosition = 4;

CMrvRichEdit* EditorOf(const uintptr_t* data) { return (CMrvRichEdit*)data[1]; }
RtfObjectMenuRecord* RecordOf(const uintptr_t* data) { return (RtfObjectMenuRecord*)data[3]; }

void ReleaseObject(REOBJECT* r) {
    if (r->poleobj) r->poleobj->Release();
    if (r->pstg) r->pstg->Release();
    if (r->polesite) r->polesite->Release();
    r->poleobj = nullptr;
    r->pstg = nullptr;
    r->polesite = nullptr;
}

void FreeRecord(RtfObjectMenuRecord* record) {
    if (!record) return;
    ReleaseObject(&record->object);
    LocalFree(record);
}

// The clean-up of Convert, the last registration of a selected object: it owns the record.
int OnObjectMenuEnd(HWND, uintptr_t* data) {
    FreeRecord(RecordOf(data));
    data[3] = 0;
    return PUMP_CONTINUE;
}

// A verb runs the object in the rectangle it occupies in the editor's window.
int OnVerb(PumpMsg* msg, uintptr_t* data) {
    RtfObjectMenuRecord* record = RecordOf(data);
    CMrvRichEdit* editor = EditorOf(data);
    if (!record || !editor || !record->object.poleobj) return PUMP_CONTINUE;
    const REOBJECT& r = record->object;
    if (r.dwFlags & REO_STATIC) return PUMP_HANDLED;
    UtilTrap linked(110), embedded(112);
    HWND control = editor->GetSafeHwnd();
    POINTL at = {};
    SendMessageA(control, EM_POSFROMCHAR, (WPARAM)&at, r.cp);
    HDC dc = GetDC(control);
    HDC screen = nullptr;
    if (!dc || !GetDeviceCaps(dc, LOGPIXELSX)) screen = GetDC(nullptr);
    HDC measure = screen ? screen : dc;
    RECT place = { at.x, at.y, at.x + MulDiv(r.sizel.cx, GetDeviceCaps(measure, LOGPIXELSX), 2540),
                   at.y + MulDiv(r.sizel.cy, GetDeviceCaps(measure, LOGPIXELSY), 2540) };
    if (screen) ReleaseDC(nullptr, screen);
    if (dc) ReleaseDC(control, dc);
    const LONG verb = (LONG)(LOWORD(msg->wParam) - RTF_VERB_FIRST);
    const HRESULT hr = r.poleobj->DoVerb(verb, nullptr, r.polesite, 0, control, &place);
    if (FAILED(hr)) {
        UtilRaiseError((r.dwFlags & REO_LINK) ? 110 : 112, (int)hr);
        UtilReportError(msg->window, UtilGetError(), -1);
        UtilClearError();
    }
    // The verb's id may also be another command of the program's: the object's verb wins.
    return PUMP_HANDLED;
}

int OnConvert(PumpMsg* msg, uintptr_t* data) {
    RtfObjectMenuRecord* record = RecordOf(data);
    if (!record) return PUMP_CONTINUE;
    return RtfConvertObject(msg->window, EditorOf(data), &record->object);
}

// Removes the object menu from the menu bar when it is there.
void ClearObjectMenu(HWND window) {
    AppData* app = AppGetData(window);
    if (!app || !app->OleMenuItemAdded) return;
    if (HMENU bar = GetMenu(window)) DeleteMenu(bar, kObjectMenuPosition, MF_BYPOSITION);
    DrawMenuBar(window);
    app->OleMenuItemAdded = FALSE;
    OutputDebugStringA("Clearing OLE menu\n");
}

// The short user type name of the object in the code page of the menus, or none.
char* ShortTypeName(IOleObject* object) {
    LPOLESTR wide = nullptr;
    if (FAILED(object->GetUserType(USERCLASSTYPE_SHORT, &wide)) || !wide) return nullptr;
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    char* text = size > 0 ? (char*)malloc((size_t)size) : nullptr;
    if (text) WideCharToMultiByte(CP_ACP, 0, wide, -1, text, size, nullptr, nullptr);
    CoTaskMemFree(wide);
    return text;
}

// The menu bar's Edit commands, copied to the top of the verb menu with their states.
bool CopyEditCommands(HMENU bar, HMENU verbs) {
    for (size_t i = 0; i < sizeof kEditCopies / sizeof *kEditCopies; ++i) {
        UINT state = GetMenuState(bar, kEditCopies[i], MF_BYCOMMAND);
        state = state == (UINT)-1 ? MF_GRAYED : state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        char text[128] = "";
        LoadStringA(UtilGetResourceModule(), kEditCopyTexts[i], text, sizeof text);
        if (!InsertMenuA(verbs, 0, MF_BYPOSITION | MF_STRING | state, kEditCopies[i], text)) return false;
    }
    return InsertMenuA(verbs, kSeparatorPosition, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr) != 0;
}

bool RegisterVerbs(HWND window, HMENU verbs, const uintptr_t* data) {
    const int count = GetMenuItemCount(verbs);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(verbs, i);
        if (id == (UINT)-1 || id < RTF_VERB_FIRST || id > RTF_VERB_LAST) continue;
        if (!PumpAddTransientCommandEvent(window, id, PUMP_FRONT, data, OnVerb, nullptr, RTF_MSG_END_OBJECT_MENU))
            return false;
    }
    return true;
}

int InstallObjectMenu(HWND window, CMrvRichEdit* editor, PumpObject* owner) {
    auto* record = (RtfObjectMenuRecord*)LocalAlloc(LPTR, sizeof(RtfObjectMenuRecord));
    if (!record) {
        UtilRaiseError(3, (int)sizeof(RtfObjectMenuRecord));
        return PUMP_FAIL;
    }
    if (!editor->GetSelectedObject(&record->object)) {
        LocalFree(record);
        ClearObjectMenu(window);
        return PUMP_CONTINUE;
    }
    AppData* app = AppGetData(window);
    HMENU bar = GetMenu(window);
    if (!app || !bar) {
        FreeRecord(record);
        return PUMP_CONTINUE;
    }
    // The verb-menu builder fills a plain item at the position: the last object's menu gives
    // way to one (the builder of the system's dialogs library adds beside a pop-up).
    if (app->OleMenuItemAdded) DeleteMenu(bar, kObjectMenuPosition, MF_BYPOSITION);
    app->OleMenuItemAdded = FALSE;
    if (!InsertMenuA(bar, kObjectMenuPosition, MF_BYPOSITION | MF_STRING | MF_GRAYED, 0, "")) {
        FreeRecord(record);
        return PUMP_FAIL;
    }
    app->OleMenuItemAdded = TRUE;
    const int placed = GetMenuItemCount(bar);
    UTIL_LATE(OleUIAddVerbMenuA, "oledlg.dll");
    char* typeName = ShortTypeName(record->object.poleobj);
    HMENU verbs = nullptr;
    const BOOL built = Late_OleUIAddVerbMenuA &&
                       Late_OleUIAddVerbMenuA(record->object.poleobj, typeName, bar, kObjectMenuPosition,
                                              RTF_VERB_FIRST, RTF_VERB_LAST, TRUE, RTF_CONVERT_COMMAND, &verbs);
    free(typeName);
    // A builder that put its menu before the plain item instead of in its place leaves the
    // plain item behind it.
    if (GetMenuItemCount(bar) > placed && !GetSubMenu(bar, kObjectMenuPosition + 1) &&
        GetMenuItemID(bar, kObjectMenuPosition + 1) == 0)
        DeleteMenu(bar, kObjectMenuPosition + 1, MF_BYPOSITION);
    const uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)editor->GetSafeHwnd(), (uintptr_t)editor,
                                                (uintptr_t)owner, (uintptr_t)record, 0 };
    bool ok = true;
    if (verbs) ok = CopyEditCommands(bar, verbs) && RegisterVerbs(window, verbs, data);
    else if (built && !(record->object.dwFlags & REO_STATIC))
        ok = PumpAddTransientCommandEvent(window, RTF_VERB_FIRST, PUMP_FRONT, data, OnVerb, nullptr,
                                          RTF_MSG_END_OBJECT_MENU) != 0;
    if (ok)
        ok = PumpAddTransientCommandEvent(window, RTF_CONVERT_COMMAND, PUMP_APPEND, data, OnConvert, OnObjectMenuEnd,
                                          RTF_MSG_END_OBJECT_MENU) != 0;
    if (!ok) {
        // The verb commands already made end with the record they point at.
        PumpRaiseEventEvent(window, RTF_MSG_END_OBJECT_MENU, 0, 0, nullptr, nullptr);
        FreeRecord(record);
        return PUMP_FAIL;
    }
    DrawMenuBar(window);
    return PUMP_CONTINUE;
}

} // namespace

int RtfObjectMenuOnSelChange(HWND window, CMrvRichEdit* editor, PumpObject* owner) {
    PumpRaiseEventEvent(window, RTF_MSG_END_OBJECT_MENU, 0, 0, nullptr, nullptr);
    REOBJECT probe = {};
    probe.cbStruct = sizeof probe;
    if (!editor->GetSelectedObject(&probe)) {
        ClearObjectMenu(window);
        return PUMP_CONTINUE;
    }
    ReleaseObject(&probe);
    return InstallObjectMenu(window, editor, owner);
}
