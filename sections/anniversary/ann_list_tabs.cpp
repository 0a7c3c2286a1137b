// The edge tabs of the Anniversary's lists: twelve tabs with the signs' symbols in the zodiac
// view and letter tabs in the category view, the tab of the page shown, and a click on a tab
// turning to the first entry of its sign or letter ("#" to the first page, where categories
// starting with a digit or a sign stand).
#include <string.h>

#include "ann_private.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "framework/section_instance.h"
#include "pump_group.h"

namespace {

const int kSymbolFont = 62;
const int kTurnToEntry = 0x2008;

EdgeTabNode* NewSignTab(SectionInstance* section, int sign) {
    auto* node = (EdgeTabNode*)LocalAlloc(LPTR, sizeof(EdgeTabNode));
    if (!node) UtilRaiseError(3, (unsigned)sizeof(EdgeTabNode));
    node->text = (char*)LocalAlloc(LPTR, 2);
    auto* value = (int32_t*)LocalAlloc(LPTR, sizeof(int32_t));
    if (!node->text || !value) {
        if (node->text) LocalFree(node->text);
        if (value) LocalFree(value);
        LocalFree(node);
        UtilRaiseError(3, (unsigned)sizeof(int32_t));
    }
    node->text[0] = (char)UtilGetZodiacSymbol(sign);
    *value = sign;
    node->date = value;
    node->font = kSymbolFont;
    node->free = BookFreeEdgeTabNode;
    node->section = section;
    node->textColour = 0x2000000;
    return node;
}

void Append(EdgeTabRequest* request, EdgeTabNode* node) {
    EdgeTabNode* last = request->tabs;
    while (last && last->next) last = last->next;
    PumpListInsertAfter(&request->tabs, node, last);
}

int TurnToFound(HWND window, SectionInstance* section, BackRecord found, long position) {
    if (found == (BackRecord)-1) return PUMP_FAIL;
    if (!found) return PUMP_CONTINUE;
    const int page = AnnEntryToPage(window, section, found, &position);
    BackRecClose(found, 0);
    if (page < 0) return PUMP_FAIL;
    return BookTurnTo(window, kTurnToEntry, section, page, page % 2 == 0) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

int AnnDescribeListTabs(HWND window, SectionInstance* section, AnnSectionState* state, EdgeTabRequest* request) {
    if (state->view == ANN_VIEW_CATEGORY) {
        request->kind = EDGE_TABS_LETTERS_2;
        return PUMP_HANDLED;
    }
    PumpGroupScope group(window);
    if (!group.IsOpen()) return PUMP_FAIL;
    for (int sign = 0; sign < ANN_NO_SIGN; ++sign) Append(request, NewSignTab(section, sign));
    request->kind = EDGE_TABS_OWN;
    group.End(TRUE);
    return PUMP_HANDLED;
}

void AnnShowListPageTab(HWND window, SectionInstance* section, const AnnSectionState* state, BackRecord first,
                        long position) {
    if (!(state->layoutFlags & ANN_LAYOUT_EDGE_TABS)) return;
    if (state->view == ANN_VIEW_ZODIAC) {
        const void* v = BackFieldGet(first, ANN_F_SIGN, nullptr);
        // The sign tabs are made in their order: the sign is the tab's place.
        if (v) BookRefreshEdgeTabs(window, section, 1024, (const void*)(uintptr_t)*(const int16_t*)v, 0);
        return;
    }
    const char* category = BackFieldGetItem(first, ANN_F_CATEGORIES, position);
    char tab[2] = {EdgeTabLetterOf(category ? category[0] : '\0'), 0};
    BookRefreshEdgeTabs(window, section, 0, tab, 2);
}

int AnnOnListTab(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* node = (EdgeTabNode*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    AppData* app = AppGetData(msg->window);
    if (!node || !state || !app) return PUMP_CONTINUE;
    if (state->view != ANN_VIEW_ZODIAC && state->view != ANN_VIEW_CATEGORY) return PUMP_CONTINUE;
    // The book's letter tabs name no section: they are this one's while it is on show.
    const bool shown = app->LeftSection == section || app->RightSection == section;
    if (node->section != section && !(node->section == nullptr && shown)) return PUMP_CONTINUE;
    try {
        long position = 0;
        BackRecord found = 0;
        if (state->view == ANN_VIEW_ZODIAC) {
            if (!node->date) return PUMP_CONTINUE;
            const int16_t sign = (int16_t)*(const int32_t*)node->date;
            found = BackRecSeek(section->sectionTable, ANN_F_SIGN, &sign, 0, &position);
        } else {
            if (!node->text) return PUMP_CONTINUE;
            if (strcmp(node->text, "#") == 0)
                return BookTurnTo(msg->window, kTurnToEntry, section, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
            found = BackRecSeek(section->sectionTable, ANN_F_CATEGORIES, node->text, 0, &position);
        }
        return TurnToFound(msg->window, section, found, position);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
