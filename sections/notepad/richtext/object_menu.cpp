// The menu the control shows for a right click on an object selected alone: the Edit items,
// the object's verbs with Convert, and the rich-text items Font, Bullet and Paragraph.
#include "rtf_private.h"

#include <oledlg.h>

#include "app_data.h"
#include "entry/entry.h"
#include "mrv_richedit.h"
#include "tsutil.h"
#include "util_late.h"

namespace {

// The menu bar's object menu comes with a selection notification: the object is selected
// again, through nothing, with notifications on.
void ReselectForObjectMenu(CMrvRichEdit* editor, HWND window, IOleObject* object) {
    AppData* app = AppGetData(window);
    if (!app || app->OleMenuItemAdded) return;
    REOBJECT selected = {};
    if (!editor->GetSelectedObject(&selected)) return;
    if (selected.poleobj == object || !object) {
        HWND control = editor->GetSafeHwnd();
        editor->m_notifyOn = TRUE;
        SendMessageA(control, EM_SETSEL, selected.cp, selected.cp);
        SendMessageA(control, EM_SETSEL, selected.cp, selected.cp + 1);
    }
    if (selected.poleobj) selected.poleobj->Release();
    if (selected.pstg) selected.pstg->Release();
    if (selected.polesite) selected.polesite->Release();
}

} // namespace

HMENU RtfObjectContextMenu(CMrvRichEdit* editor, IOleObject* object) {
    UTIL_LATE(OleUIAddVerbMenuA, "oledlg.dll");
    HWND control = editor ? editor->GetSafeHwnd() : nullptr;
    HWND window = control ? GetParent(control) : nullptr;
    if (!window || !object) return nullptr;
    HMENU popup = CreatePopupMenu();
    if (!popup) return nullptr;
    ContextMenuBuild build = { popup, RTF_VERB_FIRST, RTF_MSG_END_OBJECT_MENU };
    bool built = false;
    try {
        built = EntryMenuAddEditItems(window, &build, nullptr, 0) && EntryMenuAppendSeparator(popup);
        if (built && Late_OleUIAddVerbMenuA) {
            HMENU verbs = nullptr;
            // A server without verbs leaves its one greyed item: the menu keeps its shape.
            Late_OleUIAddVerbMenuA(object, nullptr, popup, (UINT)GetMenuItemCount(popup), RTF_VERB_FIRST,
                                   RTF_VERB_LAST, TRUE, RTF_CONVERT_COMMAND, &verbs);
        }
        built = built && EntryMenuAddObjectItems(window, &build);
    } catch (CTesException*) {
        built = false;
    }
    if (!built) {
        DestroyMenu(popup);
        if (UtilIsErrorPending()) UtilClearError();
        return nullptr;
    }
    ReselectForObjectMenu(editor, window, object);
    return popup;
}
