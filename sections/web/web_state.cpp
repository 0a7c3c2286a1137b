// A Web addresses section's state: made when its instance starts (5454) from the section's
// "Url Options" record, the measured card tab labels and the book language's tab alphabet,
// freed when the instance goes (5455).
#include "web_private.h"

#include <string.h>

#include <string>

#include "app_state.h"
#include "framework/section_instance.h"
#include "bookfile/url_intray_sections.h"
#include "render/stock.h"
#include "sections/sect_private.h"
#include "tsutil.h"
#include "url_listview.h"

namespace {

// Ties a state block to a section instance through sectionData. UrlOnSectionCreated leads to
// UrlCreateSectionState, which attaches a zeroed block and then fills it in turn from the options
// row, the measured card tab labels and the alphabet of the book's language. A failure after that
// point goes through UrlFreeSectionState, the function that also serves UrlOnSectionClosed, so a
// half-filled block is released like a full one. The sort order read from the options fixes
// sortIndex, which decides the index flags set on the section's table.
enum { OPT_SECTION_ID = 3 };

UINT SystemCodePage() { return GetACP(); }
// Not null at any time: UrlSetCodePageSource turns a null source back into SystemCodePage, so
// callers need no test.
UrlCodePageProc g_codePage = SystemCodePage;

// The section travels in lParam; a null message gives a null section, which both handlers below
// answer with PUMP_CONTINUE.
SectionInstance* Named(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }

// A string that cannot be loaded comes back empty, which the callers take as missing. Texts longer
// than 511 characters are cut by the buffer.
std::string LoadText(UINT id) {
    char buffer[512];
    int n = LoadStringA(UtilGetResourceModule(), id, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, n) : std::string();
}

// The copy belongs to the caller, who frees it with LocalFree. The text need not be terminated,
// since only length bytes are read.
char* CopyText(const char* text, size_t length) {
    auto* copy = (char*)LocalAlloc(LPTR, length + 1);
    if (!copy) {
        UtilRaiseError(3, (unsigned)(length + 1));
        return nullptr;
    }
    // LPTR zero-fills the block, so the extra byte already ends the string.
    memcpy(copy, text, length);
    return copy;
}

// The options table, made inside a file write when the book lacks it; a second miss is a fault.
BackTable OpenOrMakeOptions(BackFile file) {
    const char* name = g_App.UrlOptionsName ? g_App.UrlOptionsName : "Url Options";
    BackTable table = BackTableOpen(file, name);
    // Only 0 means that the table is absent. A -1 is handed on as it is and must not lead to an
    // attempt to make the table.
    if (table != 0) return table;
    {
        // The braces end the write bracket before the table is opened a second time.
        sect::FileWrite bracket(file);
        if (!bracket.IsOpen()) return -1;
        if (!SectEnsureUrlOptions(file)) return -1;
        if (!bracket.End(TRUE)) return -1;
    }
    table = BackTableOpen(file, name);
    if (table == 0) UtilRaiseError(1, name);
    return table;
}

// The type of out sets how many bytes are taken, so each UrlOptions member must have the width its
// field is stored with. A missing field raises error 1.
template <typename T>
bool ReadField(BackRecord row, int field, T* out) {
    const void* value = BackFieldGet(row, field, nullptr);
    if (!value) {
        UtilRaiseError(1, "A field of the Web addresses options is missing.");
        return false;
    }
    memcpy(out, value, sizeof *out);
    return true;
}

// What a section without a row of its own starts with. listViewName is not touched and stays null
// from the zeroed block.
void Defaults(UrlOptions* o) {
    o->viewMode = URL_VIEW_ONE_CARD;
    o->sort = 0;
    o->display = 0;
    o->foregroundTab = 0;
    o->paging = 3;
    o->showTabs = TRUE;
    o->showIndexLine = TRUE;
    o->showConfidentialIcon = FALSE;
    o->setAcctConfidential = TRUE;
    o->turnAfterEdit = FALSE;
    o->defaultType = 0;
    o->accountSecurity = 1;
    o->autoFill = TRUE;
}

// Works from the head until the list is empty, so each node must be unlinked before it is freed:
// the unlinking is what moves the head on and ends the loop.
void FreeCardTabs(UrlSectionState* state) {
    while (UrlCardTabNode* node = state->cardTabs) {
        for (HGDIOBJ& h : node->handles) {
            if (h) DeleteObject(h);
            h = nullptr;
        }
        if (node->label) LocalFree(node->label);
        if (!PumpListUnlink(&state->cardTabs, node)) {
            UtilRaiseError(69);
            state->cardTabs = nullptr;  // a damaged list is dropped rather than walked again
            return;
        }
        LocalFree(node);
    }
}

// The four card tab labels in the card tab font, with the strip they make together.
BOOL MeasureCardTabs(HWND window, UrlSectionState* state) {
    HDC dc = GetDC(window);
    if (!dc) {
        UtilRaiseError(6, "GetDC");
        return FALSE;
    }
    // Puts the old font back and then releases the DC on every way out, exceptions included.
    struct DcGuard {
        HWND w;
        HDC dc;
        HGDIOBJ old;
        ~DcGuard() {
            if (old) SelectObject(dc, old);
            ReleaseDC(w, dc);
        }
    } guard{window, dc, nullptr};
    guard.old = SelectObject(dc, BookGetStockObject(window, 49, 0));
    for (int kind = 0; kind < URL_CARD_TAB_KINDS; ++kind) {
        std::string label = LoadText(IDS_URL_CARD_TAB_FIRST + kind);
        if (label.empty()) {
            UtilRaiseError(41, IDS_URL_CARD_TAB_FIRST + kind);
            return FALSE;
        }
        SIZE size{};
        if (!GetTextExtentPoint32A(dc, label.c_str(), (int)label.size(), &size)) {
            UtilRaiseError(6, "GetTextExtentPoint32");
            return FALSE;
        }
        auto* node = (UrlCardTabNode*)LocalAlloc(LPTR, sizeof(UrlCardTabNode));
        if (!node) {
            UtilRaiseError(3, (unsigned)sizeof(UrlCardTabNode));
            return FALSE;
        }
        node->kind = kind;
        // Room around the text: a label measured at 40 by 13 makes a tab of 48 by 15.
        node->width = size.cx + 8;
        node->height = size.cy + 2;
        // The node is not in the list yet, so FreeCardTabs would not find it if the copy throws.
        try {
            node->label = CopyText(label.c_str(), label.size());
        } catch (CTesException*) {
            LocalFree(node);
            throw;
        }
        if (!node->label) {
            LocalFree(node);
            return FALSE;
        }
        // From here the list owns node and label. When a later label fails, the nodes already
        // linked are left for the caller to free with the state.
        if (!PumpListInsertAfter(&state->cardTabs, node, nullptr)) {
            LocalFree(node->label);
            LocalFree(node);
            UtilRaiseError(69);
            return FALSE;
        }
        // Widths add up while the height is the largest one: tabs 48, 52 and 60 wide make 160 so
        // far. Both totals rely on starting from the zeroed block.
        state->cardTabStripWidth += node->width;
        if (node->height > state->cardTabStripHeight) state->cardTabStripHeight = node->height;
    }
    return TRUE;
}

}  // namespace

// Returns the source in use before, so that a caller can put it back. The change holds for all
// sections started afterwards, as the Czech check reads it at each start.
UrlCodePageProc UrlSetCodePageSource(UrlCodePageProc source) {
    UrlCodePageProc previous = g_codePage;
    g_codePage = source ? source : SystemCodePage;
    return previous;
}

// The type test guards the cast, because sectionData of another kind of section is not an
// UrlSectionState. Also null before the state is made and after it is freed.
UrlSectionState* UrlGetState(const SectionInstance* section) {
    if (!section || section->type != URL_TABLE_TYPE) return nullptr;
    return (UrlSectionState*)section->sectionData;
}

// Any number that is not one of the three indexes comes back unchanged, so a plain field can be
// passed too.
int UrlIndexPrimaryField(int index) {
    switch (index) {
    case URL_F_CATEGORY_INDEX: return URL_F_CATEGORIES;
    case URL_F_TITLE_INDEX: return URL_F_TITLE;
    case URL_F_ADDRESS_INDEX: return URL_F_ADDRESS;
    default: return index;
    }
}

// A current tab of -1 marks a letter-tab divider rather than a card. A record without that field
// counts as a card.
BOOL UrlIsPlaceholder(BackRecord record) {
    if (record <= 0) return FALSE;
    const void* value = BackFieldGet(record, URL_F_CURRENT_TAB, nullptr);
    if (!value) return FALSE;
    int16_t tab = 0;
    memcpy(&tab, value, sizeof tab);
    return tab == -1;
}

// The 0 after an unknown order is the failure value that UrlReadOptions tests for, so no index
// here may be numbered 0.
int UrlSortIndexOf(int sort) {
    switch (sort) {
    case 0: return URL_F_TITLE_INDEX;
    case 1: return URL_F_ADDRESS_INDEX;
    case 2: return URL_F_CATEGORY_INDEX;
    default: UtilRaiseError(1, "Unknown sort order of a Web addresses section."); return 0;
    }
}

// Only the index the section is sorted by gets 0. With sort 1 the address index gets 0, while the
// title and category indexes get 1. Success is judged by the pending error, so one left from
// earlier also makes this fail.
BOOL UrlSetIndexFlags(SectionInstance* section, const UrlSectionState* state) {
    BackTable table = section->sectionTable;
    BackIndexSetDeferred(table, URL_F_CATEGORIES, 1);
    if (UtilIsErrorPending()) return FALSE;
    for (int index : {URL_F_CATEGORY_INDEX, URL_F_TITLE_INDEX, URL_F_ADDRESS_INDEX}) {
        BackIndexSetDeferred(table, index, index == state->sortIndex ? 0 : 1);
        if (UtilIsErrorPending()) return FALSE;
    }
    return TRUE;
}

BOOL UrlReadOptions(SectionInstance* section, UrlSectionState* state) {
    sect::TableHandle table(OpenOrMakeOptions(section->bookFile));
    if (table.get() == -1 || table.get() == 0) return FALSE;
    sect::TableRead read(table.get());
    if (!read.IsOpen()) return FALSE;
    // -1 is a failed search and stops the start; 0 only means that this section has no row, and
    // the defaults stand.
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    UrlOptions& o = state->options;
    Defaults(&o);
    if (row.get() != 0) {
        BackRecord r = row.get();
        // A row that exists must hold all of these fields: one missing fails the start instead of
        // mixing stored values with defaults.
        if (!ReadField(r, 4, &o.viewMode) || !ReadField(r, 5, &o.sort) || !ReadField(r, 7, &o.foregroundTab) ||
            !ReadField(r, 6, &o.display) || !ReadField(r, 8, &o.paging) || !ReadField(r, 14, &o.defaultType) ||
            !ReadField(r, 15, &o.accountSecurity) || !ReadField(r, 9, &o.showTabs) ||
            !ReadField(r, 10, &o.showIndexLine) || !ReadField(r, 11, &o.showConfidentialIcon) ||
            !ReadField(r, 12, &o.setAcctConfidential) || !ReadField(r, 13, &o.turnAfterEdit) ||
            !ReadField(r, 16, &o.autoFill))
            return FALSE;
        // The list view name is optional, and an empty one leaves the pointer null. It is copied
        // because the state keeps it after the row's handle is gone.
        if (BackFieldGetSize(r, 17) != 0) {
            const char* name = (const char*)BackFieldGet(r, 17, nullptr);
            if (name && *name && !(o.listViewName = CopyText(name, strlen(name)))) return FALSE;
        }
    }
    // Must come before UrlSetIndexFlags, which compares each index with it.
    state->sortIndex = UrlSortIndexOf(o.sort);
    if (!state->sortIndex) return FALSE;
    return UrlSetIndexFlags(section, state);
}

// The string at IDS_URL_ALPHABET_COUNT holds the number of entries, and the entries follow it as
// "languages|letters". For "csy" an entry "csy|ABC" gives "ABC". Without a match the first entry
// serves, so its bar is required there.
BOOL UrlChooseAlphabet(const char* language, char* out, int size) {
    int entries = atoi(LoadText(IDS_URL_ALPHABET_COUNT).c_str());
    if (entries <= 0) {
        UtilRaiseError(41, IDS_URL_ALPHABET_COUNT);
        return FALSE;
    }
    std::string chosen;
    for (int i = 1; i <= entries && chosen.empty(); ++i) {
        std::string entry = LoadText(IDS_URL_ALPHABET_COUNT + i);
        size_t bar = entry.find('|');
        if (bar == std::string::npos) continue;
        // An entry with nothing after its bar leaves chosen empty, and the search goes on.
        if (language && *language && entry.substr(0, bar).find(language) != std::string::npos)
            chosen = entry.substr(bar + 1);
    }
    if (chosen.empty()) {
        std::string entry = LoadText(IDS_URL_ALPHABET_COUNT + 1);
        size_t bar = entry.find('|');
        if (bar == std::string::npos) {
            UtilRaiseError(41, IDS_URL_ALPHABET_COUNT + 1);
            return FALSE;
        }
        chosen = entry.substr(bar + 1);
    }
    // Cuts to size - 1 characters and always terminates.
    lstrcpynA(out, chosen.c_str(), size);
    return TRUE;
}

BOOL UrlCreateSectionState(HWND window, SectionInstance* section) {
    auto* state = (UrlSectionState*)LocalAlloc(LPTR, sizeof(UrlSectionState));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(UrlSectionState));
        return FALSE;
    }
    state->owner = section;
    state->leftPage = -1;
    state->rightPage = 0;
    // Attached before anything can fail, because UrlFreeSectionState finds the block through the
    // section. That lookup also needs the type to be URL_TABLE_TYPE, which the handler checks
    // first.
    section->sectionData = state;
    try {
        if (!UrlReadOptions(section, state) || !MeasureCardTabs(window, state)) {
            // The throw below needs an error to carry, and some of the FALSE returns above raise
            // none.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The Web addresses section cannot start.");
            throw UtilGetError();
        }
        char language[20] = "";
        if (!BackFileGetLanguage(section->bookFile, language, sizeof language)) throw UtilGetError();
        // The Czech letters exist only in the Central European code page.
        if (strcmp(language, "csy") == 0 && g_codePage() != 1250) {
            HWND owner = GetActiveWindow();
            UtilMessageBox(owner ? owner : window, UtilGetResourceModule(), nullptr, IDS_URL_CZECH_CODE_PAGE,
                           MB_ICONINFORMATION | MB_OK);
            // Leaves without raising an error, since the user has just been told. The catch below
            // is not reached on this path, so the state is freed here.
            UrlFreeSectionState(section);
            return FALSE;
        }
        char alphabet[256] = "";
        if (!UrlChooseAlphabet(language, alphabet, sizeof alphabet)) throw UtilGetError();
        state->alphabet = CopyText(alphabet, strlen(alphabet));
        if (!state->alphabet) throw UtilGetError();
        return TRUE;
    } catch (CTesException*) {
        UrlFreeSectionState(section);
        return FALSE;
    }
}

// Takes a partly filled state as well, and a second call finds sectionData null and does nothing.
void UrlFreeSectionState(SectionInstance* section) {
    UrlSectionState* state = UrlGetState(section);
    if (!state) return;
    section->sectionData = nullptr;
    // An error in the card tab list must not keep the tabs, the list view and the strings from
    // being released.
    try {
        FreeCardTabs(state);
    } catch (CTesException*) {
    }
    UrlResetTabs(state);
    UrlDestroyListView(state);
    if (state->alphabet) LocalFree(state->alphabet);
    if (state->options.listViewName) LocalFree(state->options.listViewName);
    LocalFree(state);
}

// Sections of other kinds are passed on with PUMP_CONTINUE. The catch is needed for an error
// raised before the try block of UrlCreateSectionState, such as a failed allocation.
int UrlOnSectionCreated(PumpMsg* msg, uintptr_t*) {
    SectionInstance* section = Named(msg);
    if (!section || section->type != URL_TABLE_TYPE) return PUMP_CONTINUE;
    try {
        return UrlCreateSectionState(msg->window, section) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Reports the message as handled even when the section has no state left.
int UrlOnSectionClosed(PumpMsg* msg, uintptr_t*) {
    SectionInstance* section = Named(msg);
    if (!section || section->type != URL_TABLE_TYPE) return PUMP_CONTINUE;
    UrlFreeSectionState(section);
    return PUMP_HANDLED;
}
