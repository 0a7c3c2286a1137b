// The menu the control shows for a right click on an object selected alone: the Edit items,
// the object's verbs with Convert, and the rich-text items Font, Bullet and Paragraph.
#include "rtf_private.h"

#include <oledlg.h>

#include "entry/entry.h"
#include "mrv_richedit.h"
#include "tsutil.h"
#include "util_late.h"

namespace {

// The verbs' commands: verb n is command 2020 + n; Convert is 2019.
enum : UINT { kFirstVerb = 2020, kLastVerb = 2099, kConvert = 2019 };

} // namespace

HMENU RtfObjectContextMenu(CMrvRichEdit* editor, IOleObject* object) {
    UTIL_LATE(OleUIAddVerbMenuA, "oledlg.dll");
    HWND control = editor ? editor->GetSafeHwnd() : nullptr;
    HWND window = control ? GetParent(control) : nullptr;
    if (!window || !object) return nullptr;
    HMENU popup = CreatePopupMenu();
    if (!popup) return nullptr;
    ContextMenuBuild build = { popup, kFirstVerb, RTF_MSG_END_OBJECT_MENU };
    bool built = false;
    try {
        built = EntryMenuAddEditItems(window, &build, nullptr, 0) && EntryMenuAppendSeparator(popup);
        if (built && Late_OleUIAddVerbMenuA) {
            HMENU verbs = nullptr;
            // A server without verbs leaves its one greyed item: the menu keeps its shape.
            Late_OleUIAddVerbMenuA(object, nullptr, popup, (UINT)GetMenuItemCount(popup), kFirstVerb, kLastVerb,
                                   TRUE, kConvert, &verbs);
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
    return popup;
}
