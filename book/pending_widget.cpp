// The widget-library context of the book window, until the hosting of embedded
// objects is built: the store offers no widget context yet, so none is kept.
#include "book_widget.h"

#include "tsutil.h"

namespace {
void* g_widgetContext = nullptr;
}

int BookWidgetContextInit(HINSTANCE) {
    TES_NOT_YET_BUILT("BookWidgetContextInit");
    // Nothing is hosted yet, so an empty context is the true state, not a failure.
    g_widgetContext = nullptr;
    return 1;
}

void BookWidgetContextTerm(void) {
    TES_NOT_YET_BUILT("BookWidgetContextTerm");
    g_widgetContext = nullptr;
}
