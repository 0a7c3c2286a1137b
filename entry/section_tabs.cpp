// A divider leaf's tabs on the binder edges and its divider page: each leaf stacks its tab
// down both edges after a layout, shows it on the left edge once the book has turned past
// its section, and builds its divider page while it is on show.
#include "section_leaf.h"

#include <vector>

#include "app_data.h"
#include "book_handlers.h"
#include "book/edge_tabs.h"
#include "entry.h"
#include "render/render.h"
#include "render/stock.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

const UINT kLeftEdgeId = 0x80000230u;
const UINT kRightEdgeId = 0x80000280u;
const UINT kFirstTabId = 0x80000231u;
const UINT kRightTabOffset = 80;
const DWORD kTabFlags = 0x12010000u;
const UINT kLeftPageArea = 0x80000222u, kRightPageArea = 0x80000223u;
const UINT kLeftPage = 0x80000210u, kRightPage = 0x80000220u;
const UINT kDividerFace = 0x80000500u;

SectionInstance* LeafOfData(uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

SectionLeafData* StateOf(SectionInstance* leaf) { return leaf ? (SectionLeafData*)leaf->ownerData : nullptr; }

// The book's tab settings: 5 and 6 are 32-bit flags, 7 and 8 16-bit numbers; 0 without a row.
DWORD BookValue(AppData* app, int field) {
    const void* value = app->BookSettingsRow ? BackFieldGetFast(app->BookSettingsRow, field) : nullptr;
    if (!value) return 0;
    return field == 5 || field == 6 ? *(const DWORD*)value : *(const WORD*)value;
}

// A tab's length along the edge: the fixed length of the edge bitmap, or the name's width
// in the tab font plus the margin of the edge pattern, grown so that the next tab's overlap
// leaves the name whole.
int TabLength(HWND window, AppData* app, SectionInstance* leaf) {
    if (!app->EdgeBitmap && !BookBuildEdgeBitmap(window)) return -1;
    if (!BookValue(app, 5)) return app->EdgeBitmapHeight;
    const char* name = (const char*)BackFieldGet(leaf->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    if (!name) UtilRaiseError(1, "The section's name cannot be read.");
    const DWORD width = BookValue(app, 8);
    HGDIOBJ font = BookGetStockObject(window, width == 1 || width == 2 ? 58 : 54, 0);
    HDC dc = GetDC(window);
    if (!dc) UtilRaiseError(6, "GetDC");
    HGDIOBJ old = SelectObject(dc, font);
    if (!old) {
        ReleaseDC(window, dc);
        UtilRaiseError(6, "SelectObject");
    }
    SIZE extent{};
    GetTextExtentPoint32A(dc, name, lstrlenA(name), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return EdgeTabSectionTabLength(extent.cx, app->EdgePatternHeight, BookValue(app, 6) ? (int)BookValue(app, 7) : 0);
}

// The shortest a tab gets to fit the edge: its band's two ends. A tab cut below a line of
// its name still takes a click, where one that starts again at the top would hide another.
int TabLeast(AppData* app) { return app->EdgePatternHeight > 0 ? app->EdgePatternHeight : 1; }

// The leaf's tab length once every tab of the book is fitted to an edge this long, so that
// no tab has to start again at the top over the others while shorter ones would all show.
int FittedTabLength(HWND window, AppData* app, SectionInstance* leaf, int edge) {
    std::vector<int> lengths;
    int at = -1;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next) {
        if (walk->type != SECTION_TYPE_DIVIDER_LEAF || !StateOf(walk)) continue;
        const void* flags = BackFieldGet(walk->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
        if (flags && (*(const DWORD*)flags & SECTION_FLAG_HIDDEN)) continue;
        if (walk == leaf) at = (int)lengths.size();
        const int length = TabLength(window, app, walk);
        if (length < 0) return -1;
        lengths.push_back(length);
    }
    if (at < 0) return TabLength(window, app, leaf);
    const int overlap = BookValue(app, 6) ? (int)BookValue(app, 7) : 0;
    EdgeTabFitSectionTabs(lengths.data(), (int)lengths.size(), edge, overlap, TabLeast(app));
    return lengths[(size_t)at];
}

PumpObject* PlaceTab(HWND window, PumpObject* edge, UINT id, const RECT& rect, SectionInstance* leaf,
                     PumpPaintProc paint, PumpObjectHandlerProc destroyed) {
    if (PumpObject* tab = PumpGetChildObjectFromID(window, edge, id)) {
        struct PumpObjectAttributes* a = PumpObjectAttributes(tab);
        if (!EqualRect(&a->rect, &rect)) {
            PumpInvalidateObject(window, tab);
            a->rect = rect;
            PumpInvalidateObject(window, tab);
        }
        return tab;
    }
    struct PumpObjectAttributes tpl{};
    tpl.type = EDGE_SECTION_TAB_CLASS;
    tpl.id = id;
    tpl.flags = kTabFlags;
    tpl.rect = rect;
    tpl.kindWord = tpl.keyData = tpl.selectionValue = (uintptr_t)leaf;
    PumpObject* tab = PumpAppendChildObject(window, edge, &tpl, paint, nullptr);
    if (!tab) UtilRaiseError(5, "PumpAppendChildObject");
    if (!PumpAddObjectEvent(window, tab, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, destroyed)) {
        PumpRemoveObject(window, tab);
        UtilRaiseError(5, "PumpAddObjectEvent");
    }
    return tab;
}

void ForgetTab(struct PumpObjectAttributes* attr, bool left) {
    auto* leaf = attr ? (SectionInstance*)attr->kindWord : nullptr;
    SectionLeafData* state = leaf && leaf->tag == SECTION_INSTANCE_TAG ? StateOf(leaf) : nullptr;
    if (!state) return;
    if (left) state->leftTab = nullptr;
    else state->rightTab = nullptr;
}

// Index of an instance in book order, -1 when it is not in the book.
int BookIndex(AppData* app, SectionInstance* instance) {
    int i = 0;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next, ++i)
        if (walk == instance) return i;
    return -1;
}

void ShowTab(HWND window, PumpObject* tab, bool shown) {
    struct PumpObjectAttributes* a = PumpObjectAttributes(tab);
    if (!a) return;
    const bool hidden = (a->flags & PUMP_ATTR_HIDDEN) != 0;
    if (shown && hidden) {
        a->flags &= ~(DWORD)PUMP_ATTR_IGNORES_POINTER;
        PumpMarkObjectDirty(window, tab);
    } else if (!shown && !hidden) {
        a->flags |= PUMP_ATTR_IGNORES_POINTER;
        PumpMarkObjectClean(window, tab);
    }
}

// ---- The divider page while the leaf is on show ----

int BuildSide(PumpMsg* msg, uintptr_t* data, int side) {
    SectionInstance* leaf = LeafOfData(data);
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != leaf) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        if (request->singlePage) {
            request->singlePage = FALSE;
            return PUMP_HANDLED;
        }
        if (PumpObject* strip = PumpGetObjectFromID(window, side ? EDGE_RIGHT_TAB_SET_ID : EDGE_LEFT_TAB_SET_ID))
            PumpMarkObjectClean(window, strip);
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)leaf};
        const UINT end = side ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END;
        if (!PumpAddTransientEventEvent(window, end, PUMP_APPEND, words, side ? SectTabEndRightPage : SectTabEndLeftPage,
                                        nullptr, end))
            return PUMP_FAIL;
        return BookBuildDividerPage(window, leaf, side, 0, nullptr) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int EndSide(PumpMsg* msg, int side) {
    HWND window = msg->window;
    if (PumpObject* strip = PumpGetObjectFromID(window, side ? EDGE_RIGHT_TAB_SET_ID : EDGE_LEFT_TAB_SET_ID))
        PumpMarkObjectDirty(window, strip);
    PumpRemoveObjectChildren(window, PumpGetObjectFromID(window, side ? kRightPageArea : kLeftPageArea));
    PumpObject* page = PumpGetObjectFromID(window, side ? kRightPage : kLeftPage);
    if (PumpObject* face = page ? PumpGetChildObjectFromID(window, page, kDividerFace) : nullptr)
        PumpRemoveObject(window, face);
    return PUMP_CONTINUE;
}

} // namespace

// The divider page's answer to the header and footer builders: -1, nothing to build.
int SectTabAnswerQuery(PumpMsg* msg, uintptr_t* data) {
    auto* words = (uintptr_t*)msg->lParam;
    if (!words || (SectionInstance*)words[0] != LeafOfData(data)) return PUMP_CONTINUE;
    msg->result = -1;
    return PUMP_CONTINUE;
}

// Holds the page scope's place on 5431, which ends it; the others there still run.
int SectTabPageEnd(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

int SectTabBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, 0); }
int SectTabBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, 1); }
int SectTabEndLeftPage(PumpMsg* msg, uintptr_t*) { return EndSide(msg, 0); }
int SectTabEndRightPage(PumpMsg* msg, uintptr_t*) { return EndSide(msg, 1); }

int SectTabOnCurrentPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* leaf = LeafOfData(data);
    if ((SectionInstance*)msg->lParam != leaf) return PUMP_CONTINUE;
    HWND window = msg->window;
    struct Row {
        UINT message;
        int where;
        PumpHandlerProc handler;
    };
    // The page builders go ahead of the window's own, which hides a page nobody builds.
    static const Row kPageScope[] = {
        {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, SectTabPageEnd},
        {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, SectTabBuildLeftPage},
        {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, SectTabBuildRightPage},
        {PUMP_MSG_BUILD_LEFT_HEADER, PUMP_APPEND, SectTabAnswerQuery},
        {PUMP_MSG_BUILD_RIGHT_HEADER, PUMP_APPEND, SectTabAnswerQuery},
        {PUMP_MSG_BUILD_LEFT_FOOTER, PUMP_APPEND, SectTabAnswerQuery},
        {PUMP_MSG_BUILD_RIGHT_FOOTER, PUMP_APPEND, SectTabAnswerQuery},
    };
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)leaf};
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    bool ok = true;
    for (const Row& row : kPageScope)
        ok = ok && PumpAddTransientEventEvent(window, row.message, row.where, words, row.handler, nullptr,
                                              PUMP_MSG_SECTIONS_LEAVING);
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

BOOL SectTabRegisterPageScope(HWND window, SectionInstance* head) {
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)head};
    if (!PumpBeginEventGroup(window)) return FALSE;
    const bool ok = PumpAddTransientEventEvent(window, PUMP_MSG_SECTIONS_LOADED, PUMP_APPEND, words, SectTabBuildMenus,
                                               nullptr, PUMP_MSG_SECTION_REMOVED) &&
                    PumpAddTransientEventEvent(window, PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, words, SectTabOnCurrentPage,
                                               nullptr, PUMP_MSG_SECTION_REMOVED);
    PumpEndEventGroup(window, ok);
    return ok;
}

int SectTabCreateLeftTab(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* leaf = LeafOfData(data);
    SectionLeafData* state = StateOf(leaf);
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!state || !app) return PUMP_CONTINUE;
    PumpObject* edge = PumpGetObjectFromID(window, kLeftEdgeId);
    if (!edge) return PUMP_CONTINUE;
    try {
        const RECT& e = PumpObjectAttributes(edge)->rect;
        const int length = FittedTabLength(window, app, leaf, (int)(e.bottom - e.top));
        if (length < 0) return PUMP_FAIL;
        RECT rect = e;
        if (msg->wParam) rect.top = (LONG)msg->wParam;
        rect.bottom = rect.top + length;
        if (rect.bottom > e.bottom) {
            rect.top = e.top;
            rect.bottom = rect.top + length > e.bottom ? e.bottom : rect.top + length;
        }
        const UINT position = (UINT)msg->lParam;
        state->leftTab = PlaceTab(window, edge, kFirstTabId + position, rect, leaf, RenderPaintSectionTabLeft,
                                  SectTabLeftTabDestroyed);
        // The next tab starts where this one ends, or overlaps it by the book's share.
        DWORD next = (DWORD)rect.bottom;
        if (BookValue(app, 6)) next = (DWORD)rect.bottom - BookValue(app, 7) * (DWORD)(rect.bottom - rect.top) / 100u;
        msg->wParam = next;
        msg->lParam = (LPARAM)(position + 1);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int SectTabCreateRightTab(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* leaf = LeafOfData(data);
    SectionLeafData* state = StateOf(leaf);
    HWND window = msg->window;
    if (!state) return PUMP_CONTINUE;
    PumpObject* edge = PumpGetObjectFromID(window, kRightEdgeId);
    struct PumpObjectAttributes* left = PumpObjectAttributes(state->leftTab);
    if (!edge || !left) return PUMP_CONTINUE;
    try {
        const RECT& e = PumpObjectAttributes(edge)->rect;
        RECT rect = {e.left, left->rect.top, e.right, left->rect.bottom};
        state->rightTab = PlaceTab(window, edge, left->id + kRightTabOffset, rect, leaf, RenderPaintSectionTabRight,
                                   SectTabRightTabDestroyed);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int SectTabLeftTabDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    ForgetTab(attr, true);
    return PUMP_CONTINUE;
}

int SectTabRightTabDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    ForgetTab(attr, false);
    return PUMP_CONTINUE;
}

int SectTabUpdateSides(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = LeafOfData(data);
    AppData* app = AppGetData(msg->window);
    SectionLeafData* state = instance && instance->leafWord ? StateOf(instance) : nullptr;
    if (!app || !state) return PUMP_CONTINUE;
    // The tab sits on the left edge once the book has turned past its section: the
    // section lies before what the left page shows (the right page's, while the left
    // one is empty). Decided by book order, whatever order the chain runs in.
    SectionInstance* anchor = app->LeftSection ? app->LeftSection : app->RightSection;
    const int at = BookIndex(app, instance), anchorAt = anchor ? BookIndex(app, anchor) : -1;
    const bool turnedPast = anchorAt >= 0 && at >= 0 && at < anchorAt;
    ShowTab(msg->window, state->leftTab, turnedPast);
    ShowTab(msg->window, state->rightTab, !turnedPast);
    return PUMP_CONTINUE;
}
