// Look-ups of rich-text editor records by window or by owner object, over a list the
// caller names or the rich-text code's process-wide list. The Edit menu asks through
// PumpChildWindowCommand whether the editor with the focus can undo.
#include "pump_private.h"

#include "mrv_richedit.h"

RtfEditorNode* RtfEditorList = nullptr;

RtfEditorNode* PumpFindChildWindow(RtfEditorNode* list, HWND window) {
    for (RtfEditorNode* node = list; node; node = node->next)
        if (node->editor && node->editor->GetSafeHwnd() == window) return node;
    return nullptr;
}

RtfEditorNode* PumpFindChildWindowGlobal(HWND window) { return PumpFindChildWindow(RtfEditorList, window); }

RtfEditorNode* PumpFindChildWindowByObject(RtfEditorNode* list, PumpObject* object) {
    for (RtfEditorNode* node = list; node; node = node->next)
        if (node->owner == object) return node;
    return nullptr;
}

int PumpChildWindowCommand(HWND window) {
    RtfEditorNode* node = PumpFindChildWindowGlobal(window);
    return node && node->editor ? node->editor->CanUndo() : 0;
}
