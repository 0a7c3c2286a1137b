// The company a dialling dialog shows for a contact it resolved: the company of the contact's
// current address page, put into the control the dialog names.
#include "address_handlers.h"
#include "address_formats.h"

using namespace addr;

void AddrSetCompanyText(HWND window, BackRecord record) {
    if (!window || record <= 0) return;
    const int page = AddrSelectorToPage(ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0));
    SetWindowTextA(window, AddrDialCompany(record, page).c_str());
}
