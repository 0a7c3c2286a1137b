// The rich-text editor is not built yet: no editor can be made, so a rich-text field
// reads as having no text.
#include "pump.h"
#include "tsutil.h"

CMrvRichEdit* RtfCreateEditor(HWND, PumpObject*, int, HWND* window, int, uintptr_t, int, int, void*,
                              RtfEditorNode** node) {
    TES_NOT_YET_BUILT("RtfCreateEditor");
    if (window) *window = nullptr;
    if (node) *node = nullptr;
    return nullptr;
}

void RtfReleaseEditor(CMrvRichEdit*, void*) { TES_NOT_YET_BUILT("RtfReleaseEditor"); }
