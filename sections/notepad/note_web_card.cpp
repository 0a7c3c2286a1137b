// Filing a web page's address as a card of the book's Web addresses section: the card takes
// the page's address and title, is stored through its own section, and is linked to the page
// both ways so that each finds the other.
#include "note_web.h"

#include "note_private.h"

#include <string>

#include "entry/entry_handlers.h"
#include "exchange/exchange.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

const DWORD kWebAddressesType = 2304;
const DWORD kCardLink = 0x200001;
const int kCardTitle = 12;
const int kCardAddress = 14;

}  // namespace

BOOL NoteAddWebAddressCard(HWND window, BackRecord page, BackRecord* card) {
    if (card) *card = 0;
    if (page <= 0) return FALSE;
    SectionInstance* web = SectFindByType(window, kWebAddressesType, TRUE);
    if (!web) return TRUE;  // no section to file it in: nothing to do
    const BackRecord made = BackRecCreate(web->sectionTable);
    if (made <= 0) return FALSE;
    // Each text is read into its own copy: the store answers texts in one buffer it reuses.
    const char* text = BackFieldGetText(page, NOTE_F_URL, 0);
    const std::string address = text ? text : "";
    text = BackFieldGetText(page, NOTE_F_TITLE, 0);
    const std::string title = text ? text : "";
    bool ok = BackFieldSet(made, kCardAddress, address.c_str(), -1) && BackFieldSet(made, kCardTitle, title.c_str(), -1);
    if (ok) {
        // The section keeps its index keys and its register of addresses as it stores the card.
        EntryCommitRequest store = {};
        store.entry = made;
        ok = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&store, nullptr, nullptr) != PUMP_FAIL &&
             BackRecIsStored(made);
    }
    ok = ok && BackLinkCreate(page, made, kCardLink, kCardLink);
    if (!ok || !card) {
        BackRecClose(made, 0);
        return ok;
    }
    *card = made;
    return TRUE;
}
