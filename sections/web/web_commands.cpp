// What a Web addresses section answers of the book's section protocol besides its pages: its
// texts by kind, a new window size, a new sort, import runs (the tab lists frozen while
// records arrive) and the record steps of the DDE service.
#include "web_private.h"

#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "sections/sect_exchange.h"
#include "sections/sect_text.h"
#include "tsutil.h"
#include "web.h"
#include "web_res.h"

namespace {

const UINT kImportEnd = 5505;
const UINT kImportEntry = 5509;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

const char* TextOf(BackRecord record, int field) {
    const char* text = BackFieldGetText(record, field, 0);
    return text ? text : "";
}

// An imported record that matches one of the section in title, account, address, note,
// categories and field 1 is a duplicate.
bool IsDuplicate(SectionInstance* section, BackRecord entry) {
    BackTable table = section->sectionTable;
    const std::string title = TextOf(entry, URL_F_TITLE);
    for (long at = 1;; ++at) {
        BackRecord other = BackRecOpenAt(table, URL_F_TITLE_INDEX, at);
        if (other <= 0) return false;
        const bool itself = BackRecIsStored(entry) && BackRecGetId(other) == BackRecGetId(entry);
        bool same = !itself && !UrlIsPlaceholder(other) && title == TextOf(other, URL_F_TITLE);
        for (int field : {(int)URL_F_ACCOUNT, (int)URL_F_TITLE, (int)URL_F_ADDRESS, (int)URL_F_NOTE, (int)URL_F_CATEGORIES, 1})
            same = same && !BackFieldDiffers(entry, other, field);
        BackRecClose(other, 0);
        if (same) return true;
    }
}

// Categories after leading blanks and control characters: a name to add to the book's list.
bool HasCategories(BackRecord entry) {
    const char* items = (const char*)BackFieldGet(entry, URL_F_CATEGORIES, nullptr);
    const int size = items ? BackFieldGetSize(entry, URL_F_CATEGORIES) : 0;
    for (int i = 0; i < size; ++i)
        if ((unsigned char)items[i] > ' ') return true;
    return false;
}

// The tab a text files under in the index searched. Every index's list is built from the one
// chain of dividers, so the tab of the same ordinal in that index's list stands at the index's
// own position; the sort order's list alone would start another index's walk at a wrong place.
UrlTabNode* TabInIndex(UrlSectionState* state, BackTable table, const char* text, int index) {
    const int slot = UrlTabSlot(index);
    if (slot < 0) {
        UtilRaiseError(1, "The DDE step names no index of the Web addresses section.");
        return nullptr;
    }
    if (!UrlBuildTabs(table, state)) return nullptr;
    UrlTabNode* tab = UrlFindTabForText(state, text, 0, index);
    if (!tab) return nullptr;
    for (UrlTabNode* node = state->tabLists[slot]; node; node = node->next)
        if (node->ordinal == tab->ordinal) return node;
    UtilRaiseError(1, "The letter tabs of the Web addresses section cannot be had.");
    return nullptr;
}

}  // namespace

int UrlObjectText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    SectionInstance* own = Own(data);
    UrlSectionState* state = UrlGetState(own);
    if (!request || (SectionInstance*)request->object != own || !state) return PUMP_CONTINUE;
    UINT id = 0;
    switch (request->kind) {
    case 1: id = IDS_URL_TEXT_NOUN; break;
    case 2: id = state->options.accountSecurity == 1 ? IDS_URL_TEXT_FORMATS_SAFE : IDS_URL_TEXT_FORMATS; break;
    case 3: id = IDS_URL_TEXT_VIEWS; break;
    case 4: id = 78; break;
    case 5: id = IDS_URL_TEXT_BOOK; break;
    case 6: id = IDS_URL_TEXT_PLURAL; break;
    case 7: id = IDS_URL_TEXT_SINGULAR; break;
    case 8: id = IDS_URL_TEXT_ENTRY; break;
    case 9: id = IDS_URL_SORTS; break;
    case 10: id = IDS_URL_TEXT_ITEMS; break;
    default: return PUMP_CONTINUE;  // no text of that kind
    }
    try {
        return SectCopyStringText(id, request->buffer, &request->size) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlOnResize(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    UrlSectionState* state = UrlGetState(own);
    if (!state || msg->wParam == SIZE_MINIMIZED) return PUMP_CONTINUE;
    // The cards are measured again for the new page size.
    state->cardsPerPage = 0;
    own->pageCount = -1;
    // The book has laid its pages out for the new size already: the section's pages on show
    // are counted and built again, or they keep cards of the old size.
    AppData* app = AppGetData(msg->window);
    if (!app || (app->LeftSection != own && app->RightSection != own)) return PUMP_CONTINUE;
    if (state->leftPage < 0 && state->rightPage <= 0) return PUMP_CONTINUE;  // no page of it built yet
    try {
        if (!UrlRefreshTabs(msg->window, state)) return PUMP_FAIL;
        return BookRefreshSectionPage(msg->window, own, -1) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlOnSortChanged(PumpMsg*, uintptr_t* data) {
    UrlSectionState* state = UrlGetState(Own(data));
    if (!state) return PUMP_CONTINUE;
    UrlInvalidateTabs(state);
    // The message names no section: every section's views lay out again, so the chain goes on.
    return PUMP_CONTINUE;
}

int UrlImportRecord(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (UrlImportEntryRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(own);
    if (!state || !request || request->entry <= 0) return PUMP_CONTINUE;
    try {
        BackRecord entry = request->entry;
        if (BackRecGetTable(entry) != own->sectionTable) return PUMP_CONTINUE;
        if (!UrlResetCurrentTab(msg->window, entry)) return PUMP_FAIL;
        if (request->checkDuplicates && IsDuplicate(own, entry)) return PUMP_HANDLED;
        if (HasCategories(entry) && !CatAddEntryListNames(msg->window, entry, URL_F_CATEGORIES)) return PUMP_FAIL;
        const DWORD login = state->options.autoFill ? 1 : 0;
        if (!BackFieldSet(entry, URL_F_NEED_LOGIN, &login, 1)) return PUMP_FAIL;
        if (request->result) *request->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlImportBegin(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (UrlImportBeginRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(own);
    if (!state || !request || request->section != own) return PUMP_CONTINUE;
    try {
        UrlSetExportProtect(state->options.accountSecurity);
        const int taken = SectImportTakePart(msg->window, own, kImportEntry, UrlImportRecord, kImportEnd, &request->flags);
        if (taken == PUMP_FAIL) return PUMP_FAIL;
        // Every list exists before the run, so that the run's end can count them again.
        if (!UrlBuildTabs(own->sectionTable, state)) return PUMP_FAIL;
        state->flags |= URL_STATE_IMPORTING;
        return taken;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlImportEnd(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    UrlSectionState* state = UrlGetState(own);
    if (!state || !(state->flags & URL_STATE_IMPORTING)) return PUMP_CONTINUE;
    (void)msg;
    state->flags &= ~URL_STATE_IMPORTING;
    try {
        UrlInvalidateTabs(state);
        own->pageCount = -1;
        return UrlBuildTabs(own->sectionTable, state) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlDdeStep(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (UrlDdeRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(own);
    if (!state || !request || request->section != own) return PUMP_CONTINUE;
    (void)msg;
    BackTable table = own->sectionTable;
    const int index = request->index ? request->index : state->sortIndex;
    try {
        request->record = 0;
        long from = 0;
        int step = 1;
        switch (request->operation) {
        case 1: from = 1; break;
        case 2:
            from = BackIndexGetCount(table, index);
            step = -1;
            break;
        case 3: from = request->position + 1; break;
        case 4:
            if (request->position <= 0) return PUMP_CONTINUE;  // nothing before the first
            from = request->position - 1;
            step = -1;
            break;
        default: {
            // By text: the first card from the text's tab on whose field begins like the text.
            UrlTabNode* tab = TabInIndex(state, table, request->text, index);
            if (!tab) return PUMP_FAIL;
            const int field = UrlIndexPrimaryField(index);
            const size_t length = request->text ? strlen(request->text) : 0;
            for (long at = tab->position;; ++at) {
                BackRecord r = BackRecOpenAt(table, index, at);
                if (r == -1) return PUMP_FAIL;
                if (r == 0) return PUMP_CONTINUE;
                const char* value = UrlIsPlaceholder(r) ? "" : TextOf(r, field);
                const size_t n = strlen(value) < length ? strlen(value) : length;
                if (value[0] && (n == 0 || CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, value, (int)n,
                                                          request->text, (int)n) == CSTR_EQUAL)) {
                    request->record = r;
                    request->position = at;
                    return PUMP_CONTINUE;
                }
                BackRecClose(r, 0);
            }
        }
        }
        for (long at = from; at >= 1; at += step) {
            BackRecord r = BackRecOpenAt(table, index, at);
            if (r == -1) return PUMP_FAIL;
            if (r == 0) break;
            if (UrlIsPlaceholder(r)) {
                BackRecClose(r, 0);
                continue;
            }
            request->record = r;
            request->position = at;
            break;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlIndexForField(PumpMsg* msg, uintptr_t* data) {
    // {section, field name, index out}
    auto* words = (uintptr_t*)msg->lParam;
    SectionInstance* own = Own(data);
    if (!words || (SectionInstance*)words[0] != own || !UrlGetState(own)) return PUMP_CONTINUE;
    try {
        switch (BackFieldFind(own->sectionTable, (const char*)words[1])) {
        case URL_F_CATEGORIES: words[2] = URL_F_CATEGORY_INDEX; return PUMP_HANDLED;
        case URL_F_TITLE: words[2] = URL_F_TITLE_INDEX; return PUMP_HANDLED;
        case URL_F_ADDRESS: words[2] = URL_F_ADDRESS_INDEX; return PUMP_HANDLED;
        default: return PUMP_FAIL;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlArchiveKind(PumpMsg* msg, uintptr_t* data) {
    auto* request = (UrlArchiveFieldRequest*)msg->lParam;
    if (!request || request->section != Own(data) || !UrlGetState(Own(data))) return PUMP_CONTINUE;
    request->field = 7;
    return PUMP_CONTINUE;
}

int UrlArchiveRecord(PumpMsg* msg, uintptr_t* data) {
    auto* request = (UrlArchiveEntryRequest*)msg->lParam;
    if (!request || request->section != Own(data) || request->entry <= 0) return PUMP_CONTINUE;
    // A letter-tab divider belongs to the section's layout, not to its cards: never archived.
    request->archive = UrlIsPlaceholder(request->entry) ? 0 : 1;
    return PUMP_CONTINUE;
}
