// The contact picker an Address section attaches to a dialling or call dialog's company
// control: the section's contacts in company order, one row each, rows made as the list
// shows them; a typed prefix finds its row, and a chosen row gives the dialog its contact.
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "address_formats.h"
#include "address_handlers.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "sections/calls/calls.h"
#include "tsutil.h"
#include "util_controls.h"

using namespace addr;

namespace {

const UINT IDS_ROW_LAST_FIRST = 18019;
const UINT kChosenMessage = 6338;
const UINT kDoneMessage = 6340;
const UINT_PTR kPickerSubclass = 0x6334;

// What a dialog's picker holds: the request's three windows, the section and its contacts'
// positions in the company index (letter tabs left out), and the contact last chosen, kept
// open while the dialog may use it.
struct Picker {
    HWND dialog;
    HWND nameBox;
    HWND list;
    HWND book;
    SectionInstance* section;
    std::vector<long> positions;
    BackRecord chosen;
};

short ShortItem(BackRecord record, int field, int item) {
    int size = BackFieldGetSize(record, field);
    const auto* value = (const short*)BackFieldGet(record, field, nullptr);
    return value && (item + 1) * (int)sizeof(short) <= size ? value[item] : 0;
}

bool IsTab(BackRecord record) { return ShortItem(record, ADDR_F_CURRENT_ADDRESS, 0) == -1; }

std::string CompanyKey(BackRecord record) {
    std::string company = ItemText(record, ADDR_F_COMPANY, 0);
    for (int page : {2, 3})
        if (company.empty() && ShortItem(record, ADDR_F_VISIBLE_TABS, page))
            company = ItemText(record, ADDR_F_COMPANY, page);
    return company;
}

BackRecord OpenRow(Picker* p, int row) {
    if (row < 0 || row >= (int)p->positions.size()) return 0;
    AddrViewState* view = AddrGetViewState(p->section);
    return view ? BackRecOpenAt(p->section->sectionTable, view->companyIndex, p->positions[(size_t)row]) : 0;
}

std::string RowText(BackRecord record) {
    std::string company = CompanyKey(record);
    std::string first = ItemText(record, ADDR_F_FIRST_NAME, 0);
    std::string last = ItemText(record, ADDR_F_LAST_NAME, 0);
    std::string names = first.empty() || last.empty() ? first + last : first + " " + last;
    if (!company.empty()) return names.empty() ? company : company + " - " + names;
    if (first.empty() || last.empty()) return names;
    std::string format = LoadString(IDS_ROW_LAST_FIRST);
    if (format.empty()) {
        UtilRaiseError(41, IDS_ROW_LAST_FIRST);
        return std::string();
    }
    std::vector<char> text(format.size() + last.size() + first.size() + 1);
    UtilFormat(text.data(), (int)text.size(), format.c_str(), last.c_str(), first.c_str());
    return text.data();
}

LRESULT Provide(int kind, UtilListRequest* req, void* ctx) {
    auto* p = (Picker*)ctx;
    switch (kind) {
    case 1:
    case 2:
    case 5: return 1;  // rows are made when shown; none holds a record
    case 16: {
        BackRecord record = OpenRow(p, req->row);
        if (record <= 0) return 0;
        std::string text = RowText(record);
        BackRecClose(record, 0);
        lstrcpynA(req->text, text.c_str(), req->size);
        return 1;
    }
    case 15: {
        // The first row that starts with the typed text, as the list is ordered.
        int length = lstrlenA(req->text);
        for (int row = 0; row < (int)p->positions.size(); ++row) {
            BackRecord record = OpenRow(p, row);
            if (record <= 0) return -1;
            std::string text = RowText(record);
            BackRecClose(record, 0);
            if ((int)text.size() >= length &&
                CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(), length, req->text, length) ==
                    CSTR_EQUAL)
                return row;
        }
        return -1;
    }
    }
    return 0;
}

void Choose(Picker* p, int row) {
    BackRecord record = OpenRow(p, row);
    if (record <= 0) return;
    if (p->chosen > 0) BackRecClose(p->chosen, 0);
    p->chosen = record;
    ContactPhoneBlock block = {};
    block.targetWindow = p->dialog;
    block.contactRecord = (INT_PTR)record;
    block.countryFieldId = ADDR_F_COUNTRY;
    block.phoneFieldCount = 1;
    block.phoneFieldIds[0] = ADDR_F_PHONE;
    block.addressPage = (DWORD)AddrSelectorToPage(ShortItem(record, ADDR_F_CURRENT_ADDRESS, 0));
    block.sectionView = (EntrySectionView*)p->section;
    PumpRaiseEventEvent(p->book, kChosenMessage, 0, (LPARAM)&block, nullptr, nullptr);
    if (p->nameBox && IsWindow(p->nameBox)) {
        // Text the program puts into the name box is no typed name to look up.
        BackNameBoxEnable(p->nameBox, 1);
        SetWindowTextA(p->nameBox, AddrDialName(record).c_str());
        BackNameBoxEnable(p->nameBox, 0);
    }
    uintptr_t request[3] = {(uintptr_t)p->dialog, (uintptr_t)p->nameBox, (uintptr_t)p->list};
    PumpRaiseEventEvent(p->book, kDoneMessage, (WPARAM)request, (LPARAM)record, nullptr, nullptr);
}

// The company control hears its list's choice; the picker ends with the control.
LRESULT CALLBACK HostProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* p = (Picker*)data;
    if (message == WM_COMMAND && (HWND)lParam == p->list && HIWORD(wParam) == UTIL_NOTIFY_CHANGED) {
        int row = UtilListGetItemText(p->list);
        try {
            if (row >= 0) Choose(p, row);
        } catch (CTesException* e) {
            UtilReportError(p->dialog, e, -1);
            UtilClearError();
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(host, HostProc, kPickerSubclass);
        if (p->chosen > 0) BackRecClose(p->chosen, 0);
        delete p;
    }
    return DefSubclassProc(host, message, wParam, lParam);
}

}  // namespace

int AddrOnContactPicker(PumpMsg* msg, uintptr_t* data) {
    auto* request = (const uintptr_t*)msg->lParam;
    auto* section = (SectionInstance*)data[0];
    AddrViewState* view = AddrGetViewState(section);
    if (!request || !view || section->sectionTable <= 0) return PUMP_CONTINUE;
    HWND list = (HWND)request[2];
    HWND host = list ? GetParent(list) : nullptr;
    if (!host) return PUMP_CONTINUE;
    auto* p = new Picker{(HWND)request[0], (HWND)request[1], list, msg->window, section, {}, 0};
    try {
        long count = BackIndexGetCount(section->sectionTable, view->companyIndex);
        for (long position = 1; position <= count; ++position) {
            BackRecord record = BackRecOpenAt(section->sectionTable, view->companyIndex, position);
            if (record == -1) UtilRaiseError(1, "BackRecOpenAt");
            if (record <= 0) continue;
            bool tab = IsTab(record);
            BackRecClose(record, 0);
            if (!tab) p->positions.push_back(position);
        }
        // The list's rows come from the picker from here on: it lives as long as the control.
        if (!SetWindowSubclass(host, HostProc, kPickerSubclass, (DWORD_PTR)p)) UtilRaiseError(1, "SetWindowSubclass");
        BOOL filled = FALSE;
        try {
            filled = UtilListFill(list, (int)p->positions.size(), 50, 10, Provide, p);
        } catch (CTesException*) {
        }
        if (!filled) {
            RemoveWindowSubclass(host, HostProc, kPickerSubclass);
            if (!UtilIsErrorPending()) UtilRaiseError(1, "UtilListFill");
            throw UtilGetError();
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        delete p;
        return PUMP_FAIL;
    }
}
