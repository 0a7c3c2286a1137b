// The view state of an Address section instance: made when the instance is made, with its
// options, measured page names and letter-tab alphabet, and freed with the instance.
#include "address_private.h"
#include "address_cards.h"

#include <string.h>

#include "render/stock.h"
#include "schema.h"
#include "section_instance.h"
#include "sections/listview/list_view.h"

using namespace addr;

namespace {

const UINT IDS_PAGE_NAME_FIRST = 1810;
const UINT IDS_CZECH_NEEDS_CODE_PAGE = 52081;
const int kPageNameFont = 49;

UINT SystemCodePage() { return UtilGetCodePage(); }
// The Czech check asks through this pointer, so the source of the code page can be exchanged.
AddrCodePageProc g_codePage = SystemCodePage;

// The page names in the selector's order: pages 0, 1, 6, 2, 3, 4, 5.
BOOL MeasurePageLabels(HWND window, AddrViewState* view) {
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return FALSE;
    }
    // Cleans up on every return: the old font is selected back before the context is released, as
    // the new one must not stay selected in it.
    struct DcRelease {
        HWND w;
        HDC dc;
        HGDIOBJ old = nullptr;
        ~DcRelease() {
            if (old) SelectObject(dc, old);
            ReleaseDC(w, dc);
        }
    } release{window, dc};
    HGDIOBJ font = BookGetStockObject(window, kPageNameFont, 0);
    if (font) release.old = SelectObject(dc, font);
    view->pageLabelsWidth = 0;
    view->pageLabelsHeight = 0;
    for (int i = 0; i < ADDR_PAGE_COUNT; ++i) {
        AddrPageLabel& label = view->pageLabels[i];
        label.page = i;
        lstrcpynA(label.text, LoadString(IDS_PAGE_NAME_FIRST + i).c_str(), sizeof label.text);
        SIZE size{};
        if (!GetTextExtentPoint32A(dc, label.text, lstrlenA(label.text), &size)) {
            UtilRaiseError(6, "GetTextExtentPoint32");
            return FALSE;
        }
        // Each label gets 8 extra in width and 2 in height. The labels form one row, so widths add
        // up while the height is that of the tallest.
        label.width = size.cx + 8;
        label.height = size.cy + 2;
        view->pageLabelsWidth += label.width;
        if (label.height > view->pageLabelsHeight) view->pageLabelsHeight = label.height;
    }
    return TRUE;
}

}  // namespace

// Null restores the system's code page; the previous source is returned so that a caller can put
// it back.
AddrCodePageProc AddrSetCodePageSource(AddrCodePageProc source) {
    AddrCodePageProc previous = g_codePage;
    g_codePage = source ? source : SystemCodePage;
    return previous;
}

AddrViewState* AddrGetViewState(SectionInstance* section) {
    // The type check must come before the cast, as another section type keeps other data in this
    // field.
    if (!section || section->type != ADDR_TABLE_TYPE) return nullptr;
    return (AddrViewState*)section->sectionData;
}

AddrViewState* AddrCreateViewState(HWND window, SectionInstance* section) {
    // Zero-filled memory leaves the lists and pointers null, so AddrFreeViewState can also take a
    // half-made state.
    auto* view = (AddrViewState*)LocalAlloc(LPTR, sizeof(AddrViewState));
    if (!view) {
        UtilRaiseError(3, (unsigned)sizeof(AddrViewState));
        return nullptr;
    }
    view->owner = section;
    view->lastLeftPage = -1;
    view->lastRightPage = 0;
    view->nameIndex = ADDR_F_LAST_NAME_INDEX;
    view->companyIndex = ADDR_F_COMPANY_INDEX;
    try {
        // A Czech book's letters exist only in the Central European code page.
        char language[20] = "";
        if (!BackFileGetLanguage(section->bookFile, language, sizeof language)) throw UtilGetError();
        // This refusal shows its own message and returns null; failures further down throw
        // instead.
        if (strcmp(language, "csy") == 0 && g_codePage() != 1250) {
            UtilMessageBox(GetActiveWindow() ? GetActiveWindow() : window, UtilGetResourceModule(), nullptr,
                           IDS_CZECH_NEEDS_CODE_PAGE, MB_ICONINFORMATION | MB_OK);
            AddrFreeViewState(view);
            return nullptr;
        }
        if (!AddrLoadViewOptions(view) || !MeasurePageLabels(window, view) ||
            !ConvGetLetterAlphabet(section->bookFile, view->alphabet)) {
            // A general error is raised only when the failing step left none, so a more exact one
            // is kept.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The Address view cannot be made.");
            throw UtilGetError();
        }
        view->linkPaneSort = 2;
    } catch (CTesException*) {
        // The state is not yet known to the caller, so it is freed here before the error is passed
        // on.
        AddrFreeViewState(view);
        throw;
    }
    return view;
}

// Also takes null. What the state holds goes first, including the open tab records, and the state
// itself last, because each step reads from it.
void AddrFreeViewState(AddrViewState* view) {
    if (!view) return;
    AddrFreeTabLists(view);
    AddrFreeViewLabels(view);
    if (view->listViewName) LocalFree(view->listViewName);
    AddrListViewDestroy(view->listView);
    AddrFreeWebPane(view);
    LocalFree(view);
}
