// The book window's destruction takes the in-place editor's shared control with it.
#include "render.h"

#include "field_edit.h"

int AppCloseModelessDialogs(HWND window) {
    FieldEditDestroySharedEditor(window);
    return 1;
}
