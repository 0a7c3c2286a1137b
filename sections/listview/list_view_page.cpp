// The list on a book page: its screen object under the page, the handlers it keeps at the book
// window while it is shown (ended by LISTVIEW_MSG_PAGE_END), and its teardown when the page goes.
#include "list_view.h"

#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "pump_msgs.h"
#include "render/stock.h"
#include "report_list.h"
#include "tesctrl.h"
#include "util_error.h"

namespace {

const UINT kScreenType = 1140;
const DWORD kScreenFlags = 0x2600000;
const DWORD kMeasuringPass = 0x200;
const int kListFont = 57;

AddrListView* ViewOf(const struct PumpObjectAttributes* attr) {
    return attr ? reinterpret_cast<AddrListView*>(attr->kindWords[0]) : nullptr;
}

BOOL PaintScreen(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->flags & kMeasuringPass) return TRUE;
    FillRect(dc, &attr->rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &attr->rect, (HBRUSH)GetStockObject(GRAY_BRUSH));
    AddrListView* view = ViewOf(attr);
    HWND list = view && view->report ? view->report->GetSafeHwnd() : nullptr;
    if (!list) return TRUE;
    HFONT font = (HFONT)BookGetStockObject(window, kListFont, 0);
    if (font && (HFONT)SendMessageA(list, WM_GETFONT, 0, 0) != font) SendMessageA(list, WM_SETFONT, (WPARAM)font, TRUE);
    RECT want = attr->rect;
    InflateRect(&want, -1, -1);
    RECT now;
    GetWindowRect(list, &now);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&now), 2);
    // Moving only when the place changed keeps a repaint from moving it again.
    if (!EqualRect(&now, &want))
        SetWindowPos(list, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

int OnScreenGone(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    AddrListView* view = ViewOf(attr);
    if (view && view->screenObject == object) {
        view->screenObject = nullptr;
        try {
            AddrListViewTeardown(view);
        } catch (CTesException*) {
            UtilReportError(view->book, UtilGetError(), 0);
            UtilClearError();
        }
    }
    return PUMP_CONTINUE;
}

int OnNotify(PumpMsg* msg, uintptr_t* data) {
    auto* view = reinterpret_cast<AddrListView*>(data[0]);
    const auto* hdr = reinterpret_cast<const NMHDR*>(msg->lParam);
    if (!view->report || !hdr) return PUMP_CONTINUE;
    HWND list = view->report->GetSafeHwnd();
    if (!list || (hdr->hwndFrom != list && hdr->hwndFrom != view->report->GetHeaderCtrl())) return PUMP_CONTINUE;
    LRESULT result = 0;
    try {
        if (AddrListViewOnNotify(view, hdr, &result) ||
            TesReflectChildMessage(msg->window, WM_NOTIFY, msg->wParam, msg->lParam, &result)) {
            msg->result = result;
            return PUMP_HANDLED;
        }
    } catch (CTesException*) {
        UtilReportError(view->book, UtilGetError(), 0);
        UtilClearError();
        return PUMP_HANDLED;
    }
    return PUMP_CONTINUE;
}

// The list draws its own rows: the requests come back to it.
int OnOwnerDraw(PumpMsg* msg, uintptr_t* data) {
    auto* view = reinterpret_cast<AddrListView*>(data[0]);
    HWND list = view->report ? view->report->GetSafeHwnd() : nullptr;
    if (!list || msg->wParam != (WPARAM)GetDlgCtrlID(list)) return PUMP_CONTINUE;
    LRESULT result = 0;
    if (!TesReflectChildMessage(msg->window, msg->message, msg->wParam, msg->lParam, &result)) return PUMP_CONTINUE;
    msg->result = result ? result : TRUE;
    return PUMP_HANDLED;
}

int OnBookSaving(PumpMsg*, uintptr_t* data) {
    auto* view = reinterpret_cast<AddrListView*>(data[0]);
    return AddrListViewStoreView(view) || !UtilIsErrorPending() ? PUMP_CONTINUE : PUMP_FAIL;
}

const struct {
    UINT message;
    PumpHandlerProc handler;
} kWindowRows[] = {
    {WM_NOTIFY, OnNotify},
    {WM_MEASUREITEM, OnOwnerDraw},
    {WM_DRAWITEM, OnOwnerDraw},
    {LISTVIEW_MSG_BOOK_SAVING, OnBookSaving},
};

// The list's object among the book's objects: the book's shared answers for its entry (the
// current row's record).
const struct {
    int chain;
    UINT message;
    PumpObjectHandlerProc handler;
} kScreenEvents[] = {
    {PUMP_CHAIN_BEFORE, PUMP_MSG_OBJECT_DESTROYED, OnScreenGone},
    // A right click's menu is for the row's entry when it is a stored one.
    {PUMP_CHAIN_AFTER, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable},
    {PUMP_CHAIN_AFTER, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu},
    // A drag started on a row is the book's drag of its entry.
    {PUMP_CHAIN_BEFORE, PUMP_MSG_PRESS_QUERY, BookAnswerObject},
    {PUMP_CHAIN_BEFORE, PUMP_MSG_DRAG_BEGIN, BookPaneClickSelect},
    // A key that moves the book's focus from the list asks the list's page which object is next.
    {PUMP_CHAIN_AFTER, PUMP_MSG_NAVIGATE, AddrPageFocusMove},
};

}  // namespace

BOOL AddrListViewBuild(AddrListView* view, SectionInstance* section, PumpObject* page, UINT id, const RECT* rect) {
    if (!view || !page || !view->book) return FALSE;
    HWND window = view->book;
    struct PumpObjectAttributes a = {};
    a.type = kScreenType;
    a.flags = kScreenFlags;
    a.rect = rect ? *rect : page->attributes->rect;
    a.kindData[0] = a.kindData[1] = reinterpret_cast<uintptr_t>(section);
    a.kindWords[0] = reinterpret_cast<uintptr_t>(view);
    a.keyData = reinterpret_cast<uintptr_t>(section);  // the drag's cursor is the section's
    PumpObject* screen = PumpAppendChildObject(window, page, &a, PaintScreen, nullptr);
    if (!screen) return FALSE;
    for (const auto& row : kScreenEvents) {
        if (!PumpAddObjectEvent(window, screen, row.chain, PUMP_APPEND, row.message, row.handler)) {
            PumpRemoveObject(window, screen);
            return FALSE;
        }
    }
    view->screenObject = screen;
    view->section = section;
    const uintptr_t words[PUMP_CALLER_WORDS] = {reinterpret_cast<uintptr_t>(view)};
    for (const auto& row : kWindowRows) {
        if (!PumpAddTransientEventEvent(window, row.message, PUMP_FRONT, words, row.handler, nullptr,
                                        LISTVIEW_MSG_PAGE_END))
            return FALSE;
    }
    if (!AddrListViewEnsureControl(view, id)) return FALSE;
    // The list's font before its columns are fitted to their texts (the paint keeps it so).
    if (HFONT font = (HFONT)BookGetStockObject(window, kListFont, 0))
        if ((HFONT)SendMessageA(view->report->GetSafeHwnd(), WM_GETFONT, 0, 0) != font)
            SendMessageA(view->report->GetSafeHwnd(), WM_SETFONT, (WPARAM)font, FALSE);
    if (view->current.name.empty()) {
        // The designer's unnamed changes to the default view, when the user made any.
        view->display = view->sessionDefault;
        view->sortColumn = -1;
        view->sortOrder = 0;
        for (int c = 0; c < (int)view->display.size(); ++c)
            if (view->display[c].sorted) {
                view->sortColumn = c;
                view->sortOrder = view->display[c].ascending ? 1 : 2;
            }
        view->current = AddrListViewHeader();
        view->current.viewOption = view->defaultOption;
    } else if (!AddrListViewLoadView(view, view->current.name.c_str())) {
        return FALSE;
    }
    if (!AddrListViewInsertColumns(view)) return FALSE;
    // Shown once its rows are in (AddrListViewShow): a shown list redraws for every row added.
    view->order.clear();
    view->dirty = FALSE;
    return TRUE;
}

void AddrListViewRelease(AddrListView* view) {
    if (view && view->screenObject) PumpRemoveObject(view->book, view->screenObject);
}

void AddrListViewTeardown(AddrListView* view) {
    PumpRaiseEventEvent(view->book, LISTVIEW_MSG_PAGE_END, 0, 0, nullptr, nullptr);
    HWND list = view->report ? view->report->GetSafeHwnd() : nullptr;
    if (!list) return;
    if (!AddrListViewStoreView(view) && UtilIsErrorPending()) {
        UtilReportError(view->book, UtilGetError(), 0);
        UtilClearError();
    }
    ShowWindow(list, SW_HIDE);
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    AddrListViewClearRows(view);
}

void AddrListViewShow(AddrListView* view) {
    if (!view->report || !view->report->GetSafeHwnd()) return;
    ShowWindow(view->report->GetSafeHwnd(), SW_SHOWNA);
    if (!view->screenObject) return;
    // Until a row takes the focus the list's object stands for the focused row's entry, else
    // the first row's: the book focuses it after a turn. An empty list stands for no entry and
    // is not focused.
    int row = view->report->GetNextRow(-1, LVNI_FOCUSED);
    if (row < 0) row = 0;
    const AddrListRow* data = AddrListViewRowData(view, row);
    struct PumpObjectAttributes* a = view->screenObject->attributes;
    a->entry = data ? (uintptr_t)data->record : 0;
    if (data) a->flags |= PUMP_ATTR_FOCUSABLE;
    else a->flags &= ~PUMP_ATTR_FOCUSABLE;
}
