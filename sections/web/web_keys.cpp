// Small services the Web addresses card, list and print code share: the text a web address
// sorts by, the card tab page a record shows and keeps, and the contact a card is linked to.
#include "web_private.h"

#include <string.h>

#include <string>

#include "tsutil.h"

namespace {

const DWORD kContactLink = 0x400000;
const char kScheme[] = "http://";

int16_t CurrentTab(BackRecord record, bool* present) {
    const void* value = BackFieldGet(record, URL_F_CURRENT_TAB, nullptr);
    *present = value != nullptr;
    int16_t tab = 0;
    if (value) memcpy(&tab, value, sizeof tab);
    return tab;
}

bool NeedsLogin(BackRecord record) {
    const void* value = BackFieldGet(record, URL_F_NEED_LOGIN, nullptr);
    DWORD flag = 0;
    if (value) memcpy(&flag, value, sizeof flag);
    return flag == 1;
}

}  // namespace

int UrlStripWebAddress(char* text) {
    if (!text) return 1;
    std::string lower(text);
    CharLowerBuffA(&lower[0], (DWORD)lower.size());
    // Only the plain web scheme is dropped; the test ignores case, the text keeps its own.
    if (lower.compare(0, sizeof kScheme - 1, kScheme) == 0) {
        memmove(text, text + sizeof kScheme - 1, strlen(text) - (sizeof kScheme - 1) + 1);
        lower.erase(0, sizeof kScheme - 1);
    }
    size_t dot = lower.find('.');
    if (dot == std::string::npos) return 1;
    size_t second = lower.find('.', dot + 1);
    size_t slash = lower.find('/', dot + 1);
    if (second != std::string::npos && (slash == std::string::npos || slash > second))
        memmove(text, text + dot + 1, strlen(text) - (dot + 1) + 1);
    return 1;
}

BOOL UrlIsFlaggedRecord(BackRecord record) {
    return record > 0 && BackRecGetTableType(record) == URL_TABLE_TYPE && NeedsLogin(record);
}

int UrlSetCurrentTab(BackRecord record, int tab, BOOL store, BOOL secondPath) {
    const int16_t value = (int16_t)tab;
    if (!BackFieldSet(record, URL_F_CURRENT_TAB, &value, 1)) return 0;
    if (!store) return 1;
    // A read-only book keeps the tab in memory only: neither path writes below access 3.
    if (BackRecGetAccess(record) <= 2) {
        BackRecUnlock(record);
        return 1;
    }
    return (secondPath ? BackRecWriteQuiet(record) : BackRecWrite(record, 1)) ? 1 : 0;
}

int UrlResetCurrentTab(HWND, BackRecord record) {
    bool present = false;
    int16_t tab = CurrentTab(record, &present);
    if (!present) return 0;
    if (tab == 0 || tab == 1) return 1;
    // The record is stored by whoever changes it (an import stores it with its other fields).
    return UrlSetCurrentTab(record, 0, FALSE, FALSE);
}

int UrlRecordState(HWND window, UrlSectionState* state, BackRecord record, PumpObject* page) {
    // A card of the record on the page: the page its tabs show.
    for (PumpObject* c = page ? page->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type != URL_TYPE_CARD || (BackRecord)c->attributes->entry != record) continue;
        for (int kind = 0; kind < URL_CARD_TAB_KINDS; ++kind) {
            PumpObject* tab = UrlFindCardTab(window, c, kind);
            if (tab && UrlCardTabIsCurrent(tab)) return kind;
        }
    }
    const bool login = NeedsLogin(record);
    switch (state->options.foregroundTab) {
    case 0: return login ? 1 : 0;
    case 1: {
        bool present = false;
        int tab = CurrentTab(record, &present);
        if (login && tab == 0) return 1;
        if (!login && tab == 1) return 0;
        return tab;
    }
    default: return 0;
    }
}

BackRecord UrlGetLinkedContact(HWND window, BackRecord record) {
    if (record <= 0 || !BackRecHasLinks(record, kContactLink)) return 0;
    BackLink link = BackLinkOpenFirst(record, kContactLink);
    if (link <= 0) return 0;
    BackRecord contact = 0;
    try {
        contact = BackLinkOpenDestRecEx(link, 1);
    } catch (CTesException* e) {
        UtilReportError(window, e, 0);
        contact = 0;
    }
    BackLinkClose(link);
    if (contact == -1) {
        if (CTesException* e = UtilGetError()) UtilReportError(window, e, 0);
        return 0;
    }
    return contact;
}
