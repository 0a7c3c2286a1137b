// The Address section's answer when a dialling dialog asks for the contact of an entry: the
// name into the dialog's name box, the company into its company control, and which fields
// hold the numbers and the country.
#include "address_handlers.h"
#include "address_formats.h"

#include "sections/calls/calls.h"
#include "util_controls.h"

using namespace addr;

namespace {

const UINT IDS_LAST_FIRST_NAME = 1825;

// The store checks names typed into the box; text the program puts there is not a typed name.
class NameCheckPause {
public:
    explicit NameCheckPause(HWND box) : m_box(box) {
        if (m_box) BackNameBoxEnable(m_box, 1);
    }
    ~NameCheckPause() {
        if (m_box) BackNameBoxEnable(m_box, 0);
    }
    NameCheckPause(const NameCheckPause&) = delete;
    NameCheckPause& operator=(const NameCheckPause&) = delete;
private:
    HWND m_box;
};

}  // namespace

std::string AddrDialName(BackRecord record) {
    std::string last = ItemText(record, ADDR_F_LAST_NAME, 0);
    std::string first = ItemText(record, ADDR_F_FIRST_NAME, 0);
    if (last.empty() || first.empty()) return last.empty() ? first : last;
    std::string format = LoadString(IDS_LAST_FIRST_NAME);
    if (format.empty()) {
        UtilRaiseError(41, IDS_LAST_FIRST_NAME);
        return std::string();
    }
    std::vector<char> text(format.size() + last.size() + first.size() + 1);
    UtilFormat(text.data(), (int)text.size(), format.c_str(), last.c_str(), first.c_str());
    return text.data();
}

std::string AddrDialCompany(BackRecord record, int page) {
    std::string company;
    if (page == 0 || page == 2 || page == 3) company = ItemText(record, ADDR_F_COMPANY, page);
    // Pages 2 and 3 fall back on the main company; the home pages always use it.
    if (page != 0 && company.empty()) company = ItemText(record, ADDR_F_COMPANY, 0);
    return company;
}

int AddrFillDialInfo(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    auto* request = (EntryNumbersRequest*)msg->lParam;
    if (!request || (SectionInstance*)request->sectionView != instance) return PUMP_CONTINUE;
    BackRecord record = (BackRecord)request->phones.contactRecord;
    if (record <= 0) return PUMP_CONTINUE;
    try {
        std::string name = AddrDialName(record);
        if (request->nameBox) {
            NameCheckPause pause(request->nameBox);
            SetWindowTextA(request->nameBox, name.c_str());
        }
        const int page = AddrSelectorToPage(ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0));
        request->phones.addressPage = (DWORD)page;
        std::string company = AddrDialCompany(record, page);
        if (request->company) SendMessageA(request->company, UTIL_FIELD_SET_TEXT, 0, (LPARAM)company.c_str());
        request->phones.phoneFieldCount = 1;
        request->phones.phoneFieldIds[0] = ADDR_F_PHONE;
        request->phones.countryFieldId = ADDR_F_COUNTRY;
        request->phones.sectionView = (EntrySectionView*)instance;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
