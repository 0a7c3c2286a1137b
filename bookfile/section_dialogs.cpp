// The dialogs that change the book's sections: RENAMESECTION names a section anew,
// ADDSECTION adds one of a chosen kind, REMOVESECTION and REMOVECALENDAR remove one. The
// book window's and tab menus' commands, the Calendar's and Customize's buttons run them.
#include <string.h>

#include <string>

#include "app_data.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "customize.h"
#include "section_class.h"
#include "section_dialogs_private.h"
#include "tsutil.h"
#include "util_dialog.h"

// An operation that failed with its error pending: reported against the dialog, which stays.
void SectReportPending(HWND dialog) {
    // Callers may come here after any refusal: with no error pending, as when nothing was
    // selected, the dialog simply stays open without a message.
    if (!UtilIsErrorPending()) return;
    UtilReportError(dialog, UtilGetError(), -1);
    UtilClearError();
}

// Reads at most limit characters. The buffer has one more for the terminator, so a limit of 255
// gives 256 bytes, and the result is then cut to the length really read. An empty or unreadable
// control gives an empty string.
std::string SectDialogText(HWND dialog, int id, int limit) {
    std::string text((size_t)limit + 1, '\0');
    int got = GetDlgItemTextA(dialog, id, &text[0], limit + 1);
    text.resize(got > 0 ? (size_t)got : 0);
    return text;
}

// 5437 before any dialog: 0 fails, 2 ends as cancelled.
int SectQueryLeave(HWND window) {
    // The runners go on only with PUMP_CONTINUE. They turn PUMP_HANDLED into 2 and any other
    // answer into 0.
    return PumpRaiseEventEvent(SectBookWindow(window), PUMP_MSG_PREPARE_CHANGE, 0xffff, 0, nullptr, nullptr);
}

namespace {

const int kHelpRename = 710;
const int kHelpAdd = 240;
const int kHelpRemove = 690;
const int kHelpRemoveCalendar = 1540;
// Limits what can be typed into the name edits of RENAMESECTION and ADDSECTION. The reads behind
// them allow more, 255 and 80 characters.
const int kNameLimit = 40;
const DWORD kAddressKind = 1024;

// One running dialog of any of the kinds, found by its window.
struct SectDialogNode {
    // Nodes live on the stack of the runner that started the dialog, so they must be unlinked
    // before that runner returns.
    SectDialogNode* prev;
    SectDialogNode* next;
    HWND dialog;
    // Belongs to the caller and outlives the dialog; REMOVESECTION writes the removed position
    // back into it.
    SectDialogRequest* request;
    int position;              // ADDSECTION: where the new section goes
    SectionInstance* section;  // RENAMESECTION: the head renamed
};

// The newest dialog comes first. Linked is what adds and removes nodes.
SectDialogNode* g_dialogs = nullptr;

// Command messages carry no node, so it is looked up by window. Until WM_INITDIALOG has stored the
// window in the node, this gives null, and the callers must allow for that.
SectDialogNode* Find(HWND dialog) {
    for (SectDialogNode* walk = g_dialogs; walk && dialog; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

// Keeps the node linked for the dialog's life, whatever way the runner leaves.
struct Linked {
    SectDialogNode* node;
    explicit Linked(SectDialogNode* n) : node(n) {
        // A node may be linked only once. The only node of the list has neither neighbour, so the
        // list head has to be compared as well.
        if (node->prev || node->next || g_dialogs == node) UtilRaiseError(69);
        node->next = g_dialogs;
        if (g_dialogs) g_dialogs->prev = node;
        g_dialogs = node;
    }
    ~Linked() {
        // A node without a predecessor is unlinked by moving the list head. Unlinking works from
        // any place in the list, not just the front.
        if (node->prev) node->prev->next = node->next;
        else if (g_dialogs == node) g_dialogs = node->next;
        if (node->next) node->next->prev = node->prev;
    }
};

// The tab row's instance of a section: the head itself, or the head before a section row.
SectionInstance* HeadOf(SectionInstance* section) {
    // Walks back from a section row to the nearest instance with a leafWord. If there is none the
    // section itself is returned, and null stays null.
    for (SectionInstance* walk = section; walk; walk = walk->prev)
        if (walk->leafWord) return walk;
    return section;
}

// Turns a dialog's end into the runners' answer: -1 becomes 0 for failure, IDCANCEL becomes 2, and
// anything else, such as IDOK, becomes 1.
int EndCode(INT_PTR result) {
    if (result == -1) return 0;
    return result == IDCANCEL ? 2 : 1;
}

// ---- RENAMESECTION

std::string CurrentName(const SectDialogNode* node) {
    // Read from the record each time, so the comparison follows what the row holds now. A missing
    // name counts as empty.
    const char* name = SectRowText(node->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
    return name ? name : "";
}

void RenameTyped(HWND dialog, SectDialogNode* node) {
    const std::string text = SectDialogText(dialog, IDC_SECT_NEW_NAME, 255);
    // A name differing only in case is no new name.
    EnableWindow(GetDlgItem(dialog, IDOK), !text.empty() && lstrcmpiA(text.c_str(), CurrentName(node).c_str()) != 0);
}

// The dialog ends only when the name is free and the field has taken it. In every other case it
// stays open for another try.
void RenameOk(HWND dialog, SectDialogNode* node) {
    const std::string text = SectDialogText(dialog, IDC_SECT_NEW_NAME, 255);
    // Three answers: negative means the check itself failed and its error is reported, zero means
    // the name is taken, and a positive one lets the rename go on.
    const int free = SectIsNameFree(dialog, text.c_str());
    if (free < 0) return SectReportPending(dialog);
    if (free == 0) UtilRaiseError(87, text.c_str());
    if (!BackFieldSet(node->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, text.c_str(), -1)) return;
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK RenameInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number comes from a call at run time, so it cannot be a case label and is
    // tested before the switch.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpRename);
    switch (message) {
    case WM_INITDIALOG: {
        auto* node = (SectDialogNode*)lParam;
        // From here on Find knows this dialog. It must come before the edit is filled, because
        // setting its text can already send a change notification.
        node->dialog = dialog;
        const char* name = SectRowText(node->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
        if (!name) {
            // Ending with -1 makes the runner answer 0, a failure rather than a cancel.
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetDlgItemTextA(dialog, IDC_SECT_OLD_NAME, name);
        // The limit holds for typing only. A present name longer than 40 characters is still shown
        // whole by the line that sets it.
        SendDlgItemMessageA(dialog, IDC_SECT_NEW_NAME, EM_LIMITTEXT, kNameLimit, 0);
        SetDlgItemTextA(dialog, IDC_SECT_NEW_NAME, name);
        // The edit starts with the present name, which is no new name, so OK waits for a change.
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return TRUE;
    }
    case WM_COMMAND: {
        SectDialogNode* node = Find(dialog);
        if (!node) break;
        switch (LOWORD(wParam)) {
        case IDC_SECT_NEW_NAME:
            if (HIWORD(wParam) == EN_CHANGE) RenameTyped(dialog, node);
            return TRUE;
        case IDOK: RenameOk(dialog, node); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK RenameOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, RenameInner);
}

// ---- ADDSECTION

BOOL AddInit(HWND dialog, SectDialogNode* node) {
    node->dialog = dialog;
    SectionListRequest request = {};
    request.control = GetDlgItem(dialog, IDC_SECT_KINDS);
    request.selectCurrent = TRUE;
    // With an external address book this kind is left out of the list, so it cannot be chosen for
    // a new section.
    if (BackAddressBookIsExternal()) request.excludedType = kAddressKind;
    // The handlers fill the combo box and attach each kind's class as item data, which AddOk reads
    // back. Only PUMP_FAIL stops the dialog.
    if (PumpRaiseEventEvent(SectBookWindow(dialog), PUMP_MSG_LIST_CLASSES_COMBO, 0, (LPARAM)&request, nullptr,
                            nullptr) == PUMP_FAIL)
        return FALSE;
    // The name starts empty; AddInner enables OK as soon as the edit holds text.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    SendDlgItemMessageA(dialog, IDC_SECT_ADD_NAME, EM_LIMITTEXT, kNameLimit, 0);
    return TRUE;
}

void AddOk(HWND dialog, SectDialogNode* node) {
    HWND kinds = GetDlgItem(dialog, IDC_SECT_KINDS);
    LRESULT at = SendMessageA(kinds, CB_GETCURSEL, 0, 0);
    // With no kind selected OK does nothing and the dialog stays.
    if (at == CB_ERR) return;
    auto* kind = (SectionClass*)SendMessageA(kinds, CB_GETITEMDATA, (WPARAM)at, 0);
    // A failed item query returns CB_ERR, which is not null once cast to a pointer, so both values
    // have to be ruled out before the class is read.
    if (!kind || (LRESULT)kind == CB_ERR) return;
    const std::string name = SectDialogText(dialog, IDC_SECT_ADD_NAME, 80);
    HWND book = SectBookWindow(dialog);
    UtilWaitScope busy;
    // The add reloads and renumbers the rows itself; the book then shows the new tab.
    bool ok = SectAddSection(book, name.c_str(), kind->type, node->position) && SectRebuildBookView(book);
    if (!ok) return SectReportPending(dialog);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK AddInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpAdd);
    switch (message) {
    // Windows can ask for item sizes before WM_INITDIALOG, when no node is known yet. The
    // measuring therefore gets the dialog window and not a node.
    case WM_MEASUREITEM: return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
    case WM_DRAWITEM: return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
    case WM_INITDIALOG:
        // A failed set-up ends the dialog with -1, which the runner turns into 0.
        if (!AddInit(dialog, (SectDialogNode*)lParam)) EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND: {
        SectDialogNode* node = Find(dialog);
        if (!node) break;
        switch (LOWORD(wParam)) {
        case IDC_SECT_ADD_NAME:
            if (HIWORD(wParam) == EN_CHANGE)
                EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_SECT_ADD_NAME)) > 0);
            return TRUE;
        case IDOK: AddOk(dialog, node); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK AddOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, AddInner);
}

// ---- REMOVESECTION and REMOVECALENDAR

BOOL RemoveInit(HWND dialog, SectDialogNode* node) {
    node->dialog = dialog;
    HWND list = GetDlgItem(dialog, IDC_SECT_LIST);
    // The calendar mode goes to the filler as well, so the list matches the kind of removal that
    // OK will carry out.
    if (!SectFillSectionList(list, FALSE, node->request->calendarMode)) return FALSE;
    // A position given in the request wins over the chosen section. It counts from 1 while list
    // items count from 0, so position 3 selects item 2.
    if (node->request->position > 0) {
        SendMessageA(list, LB_SETCURSEL, (WPARAM)(node->request->position - 1), 0);
    } else if (node->request->chosen) {
        // The chosen instance may be a row further down in its section, so its head is what gets
        // compared with the item data.
        SectionInstance* head = HeadOf(node->request->chosen);
        LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if ((SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0) == head)
                SendMessageA(list, LB_SETCURSEL, (WPARAM)i, 0);
    }
    return TRUE;
}

void RemoveOk(HWND dialog, SectDialogNode* node) {
    HWND list = GetDlgItem(dialog, IDC_SECT_LIST);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    bool removed = false;
    {
        // The wait ends with this block, before an error is reported to the user below.
        UtilWaitScope busy;
        if (at != LB_ERR) {
            auto* section = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)at, 0);
            // The item data can be null or LB_ERR, and neither may reach the removal. The last
            // argument is FALSE for a calendar and TRUE for a whole section.
            removed = section && (LRESULT)section != LB_ERR &&
                      SectRemoveSection(dialog, section, node->request->calendarMode ? FALSE : TRUE);
        }
    }
    if (!removed) return SectReportPending(dialog);
    // Tells the caller which position was removed, counted from 1 again: item 0 gives position 1.
    node->request->position = (int)at + 1;
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK RemoveInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        SectDialogNode* node = Find(dialog);
        // Help may be asked for before the node is known; the REMOVESECTION topic is used then.
        return UtilAnswerDialogHelp(dialog, lParam, node && node->request->calendarMode ? kHelpRemoveCalendar : kHelpRemove);
    }
    switch (message) {
    case WM_MEASUREITEM: return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
    case WM_DRAWITEM: return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
    case WM_INITDIALOG:
        if (!RemoveInit(dialog, (SectDialogNode*)lParam)) EndDialog(dialog, -1);
        return TRUE;
    case WM_COMMAND: {
        SectDialogNode* node = Find(dialog);
        if (!node) break;
        switch (LOWORD(wParam)) {
        case IDOK: RemoveOk(dialog, node); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK RemoveOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, RemoveInner);
}

// The dialog is modal, so the node stays linked exactly while it runs, and the guard unlinks it
// even when an exception passes through.
int Run(SectDialogRequest* request, const char* templateName, DLGPROC proc, SectDialogNode* node) {
    Linked linked(node);
    node->request = request;
    return EndCode(UtilDialogBox(nullptr, templateName, request->window, proc, (LPARAM)node));
}

} // namespace

// Answers 0 for failure, 1 when the section was renamed and 2 when the user cancelled or a handler
// of the leave query stopped it. The add and remove runners below answer the same way.
int SectRunRenameSection(SectDialogRequest* request) {
    const int leave = SectQueryLeave(request->window);
    if (leave != PUMP_CONTINUE) return leave == PUMP_HANDLED ? 2 : 0;
    // Renaming needs a section, while the add and remove runners accept a request without one.
    if (!request->chosen) UtilRaiseError(86, "");
    SectDialogNode node = {};
    node.section = HeadOf(request->chosen);
    return Run(request, "RENAMESECTION", RenameOuter, &node);
}

int SectRunAddSection(SectDialogRequest* request) {
    const int leave = SectQueryLeave(request->window);
    if (leave != PUMP_CONTINUE) return leave == PUMP_HANDLED ? 2 : 0;
    SectDialogNode node = {};
    // Worked out before the dialog opens and kept in the node until OK. A negative position means
    // there is no place for the section, and no dialog is shown.
    node.position = SectNewSectionPosition(request->window, request->chosen);
    if (node.position < 0) return 0;
    return Run(request, "ADDSECTION", AddOuter, &node);
}

// The request's calendar mode picks the template here, and later the list contents, the help topic
// and the way of removal.
int SectRunRemoveDialog(SectDialogRequest* request) {
    const int leave = SectQueryLeave(request->window);
    if (leave != PUMP_CONTINUE) return leave == PUMP_HANDLED ? 2 : 0;
    SectDialogNode node = {};
    return Run(request, request->calendarMode ? "REMOVECALENDAR" : "REMOVESECTION", RemoveOuter, &node);
}

int SectRunRenameDialog(HWND window, SectionInstance* section) {
    SectDialogRequest request = {window, FALSE, 0, section};
    return SectRunRenameSection(&request);
}

int SectRunAddFor(HWND window, SectionInstance* section) {
    SectDialogRequest request = {window, FALSE, 0, section};
    return SectRunAddSection(&request);
}

int SectRunRemoveFor(HWND window, SectionInstance* section) {
    // Position 0 stands for none given, so the dialog preselects by the section instead.
    SectDialogRequest request = {window, FALSE, 0, section};
    return SectRunRemoveDialog(&request);
}

int SectRunAddDialog(PumpMsg* msg, uintptr_t* data) {
    try {
        // Without handler data there is no chosen section, and the position is worked out from
        // null.
        const int answer = SectRunAddFor(msg->window, data ? (SectionInstance*)data[0] : nullptr);
        // A cancelled dialog counts as handled too; only an answer of 0 is passed on as a failure.
        return answer == 0 ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CustRunSectionDialog(HWND, HWND dialog, UINT button, SectionInstance* chosen) {
    // The calling dialog, not the first window passed, becomes the parent, so errors and the new
    // dialog appear over it.
    SectDialogRequest request = {dialog, FALSE, 0, chosen};
    switch (button) {
    case 150: return SectRunAddSection(&request);
    case 151: return SectRunRenameSection(&request);
    case 152: return SectRunRemoveDialog(&request);
    case 154: return SectRunIncludeDialog(&request);
    }
    // A button with no dialog here gives 0, the same answer as a failure.
    return 0;
}

