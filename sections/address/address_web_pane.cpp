// The web page pane: an entry's attached web page shown on the Address pages through the
// embedded browser container, made on first use and kept by the view state. The pane object
// moves the container's window over itself when painted; closing the pane hides the window,
// forgets the page and turns back to where the book was before a web page spread.
#include "address_handlers.h"

#include <new>
#include <string>

#include "address_cards.h"
#include "book/book_handlers.h"
#include "net/web_container.h"
#include "section_instance.h"

// The view state's holder of the pane's browser container.
struct AddrWebPane {
    HWND book;
    AddrViewState* view;
    CTesIEContainer* container;
};

namespace {

const DWORD kAttachedPage = 0x200000;   // link kind of an entry's attached web page
const int kWebLinkUrl = 4;              // a web link's address
const DWORD kPaneFlags = 0x2000000;
const int kTurnBack = 4104;

CTesIEContainer* ContainerOf(const AddrViewState* view) {
    return view && view->webPane ? view->webPane->container : nullptr;
}

void HideContainer(CTesIEContainer* container) {
    if (!container) return;
    container->ClosePage();
    if (container->Window()) ShowWindow(container->Window(), SW_HIDE);
}

}  // namespace

std::string AddrAttachedWebAddress(BackRecord entry) {
    std::string url;
    if (entry <= 0 || !BackRecHasLinks(entry, kAttachedPage)) return url;
    BackLink link = BackLinkOpenFirst(entry, kAttachedPage);
    if (!link || link == (BackLink)-1) return url;
    BackRecord page = BackLinkOpenDestRecEx(link, 1);
    if (page > 0) {
        const char* text = (const char*)BackFieldGet(page, kWebLinkUrl, nullptr);
        if (text) url = text;
        BackRecClose(page, 0);
    }
    BackLinkClose(link);
    return url;
}

BOOL AddrPaintWebPane(HWND, HDC, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* view = (AddrViewState*)attr->keyData;
    CTesIEContainer* container = ContainerOf(view);
    if (!container || !container->Window()) return TRUE;
    const RECT& r = attr->rect;
    container->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    ShowWindow(container->Window(), SW_SHOWNA);
    return TRUE;
}

int AddrWebPaneDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    HideContainer(ContainerOf((AddrViewState*)attr->keyData));
    return PUMP_CONTINUE;
}

PumpObject* AddrCreateWebPane(HWND window, PumpObject* parent, const RECT& area, AddrViewState* view,
                              const char* url) {
    if (!parent || !view || !url || !*url) return nullptr;
    if (!view->webPane) {
        auto* pane = new (std::nothrow) AddrWebPane{window, view, nullptr};
        if (!pane) return nullptr;
        pane->container = new (std::nothrow) CTesIEContainer(window, UtilGetResourceModule(), WS_CHILD, 1, 0);
        if (!pane->container || !pane->container->Window()) {
            delete pane->container;
            delete pane;
            return nullptr;  // the card goes without a pane
        }
        view->webPane = pane;
    }
    struct PumpObjectAttributes a = {};
    a.type = ADDR_TYPE_WEB_PANE;
    a.flags = kPaneFlags;
    const int height = view->webPaneHeight > 0 ? view->webPaneHeight : (int)(area.bottom - area.top) - 2;
    a.rect = {area.left + 1, area.top + 1, area.right - 1, area.top + 1 + height};
    InflateRect(&a.rect, 1, 1);
    a.keyData = (uintptr_t)view;
    a.kindWords[0] = (uintptr_t)view->webPane->container->Window();
    PumpObject* object = PumpAppendChildObject(window, parent, &a, AddrPaintWebPane, nullptr);
    if (!object) return nullptr;
    CTesIEContainer* container = view->webPane->container;
    ShowWindow(container->Window(), SW_HIDE);
    container->NavigateUrl(WebNormalizeUrl(url).c_str(), 0, 0);
    return object;
}

int AddrHideWebPane(AddrViewState* view) {
    if (!view) return 0;
    HideContainer(ContainerOf(view));
    const int page = view->spreadPage;
    view->showWebPage = FALSE;
    view->spreadPosition = 0;
    view->spreadPage = 0;
    return page;
}

BOOL AddrCloseWebPane(HWND window, AddrViewState* view) {
    if (!view) return TRUE;
    if (!view->spreadPosition && !view->spreadPage && !view->showWebPage) {
        HideContainer(ContainerOf(view));
        return TRUE;
    }
    const int page = AddrHideWebPane(view);
    SectionInstance* section = view->owner;
    if (!section) return TRUE;
    section->pageCount = -1;
    view->pageSize = 0;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr)) return FALSE;
    if (page) return BookTurnTo(window, kTurnBack, section, page, page % 2 == 0 ? 1 : 0) != 0;
    return BookRefreshSectionPage(window, section, -1) != 0;
}

void AddrFreeWebPane(AddrViewState* view) {
    if (!view || !view->webPane) return;
    CTesIEContainer* container = view->webPane->container;
    HideContainer(container);
    delete container;
    delete view->webPane;
    view->webPane = nullptr;
}

CTesIEContainer* AddrWebPaneContainer(const AddrViewState* view) { return ContainerOf(view); }
