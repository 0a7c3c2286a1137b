// The Calls section's commands: a new call, the dialled call logged, Shift+Dial as a new call,
// the number and contact a dialling dialog takes from a call, and the follow-up and completed
// items of a call's context menu.
#include "calls.h"
#include "calls_private.h"

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "refresh.h"
#include "app_state.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "phone.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

// The text's insert %1 receives the last name and %2 the first name; CallFillDialDialog passes
// them in that order.
const UINT IDS_NAME_FORMAT = 1825;
const UINT IDS_FOLLOW_UP = 25312;
const UINT IDS_COMPLETED = 25322;
const UINT IDS_FOLLOW_UP_STATUS = 1207;
const UINT kHelpFollowUp = 15421, kHelpCompleted = 15422;
// A call with lower access still shows its menu items, but greyed.
const int kMinWriteAccess = 3;
const int kSetText = 1065;

// The binder stores the instance in the first caller word. The result can be null, so the bound
// handlers test it through CallGetState before using the section.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }
// Record handles have two empty values, 0 and -1, and both must be refused before a record call.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// The loaded string is owned by the caller and released with LocalFree once copied. A string that
// cannot be loaded gives empty text, not an error.
std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

// Null means the field could not be read, while an empty field gives "". Callers treat the first
// as failure and the second as a valid value.
const char* Text(BackRecord r, int field) { return (const char*)BackFieldGet(r, field, nullptr); }

}  // namespace

// Raises PUMP_MSG_OPEN_ENTRY, which the binder ties to CallOpenEntryDialog, and turns the answer
// into 0 for failure, 2 for handled and 1 for anything else. Callers that test for nonzero
// therefore count 2 as success. The request lives on this stack frame, so its address is valid
// only during the raise.
int CallOpenNew(HWND window, SectionInstance* section, int callKind, BackRecord record, uintptr_t link) {
    OpenEntryRequest request = {};
    request.section = section;
    request.entry = (uintptr_t)record;
    request.callKind = callKind;
    request.callLink = link;
    PumpMsg answer = PumpMsg();
    const int raised = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, &answer);
    if (raised == PUMP_FAIL) return 0;
    // The book answers 2 while the section has a dialog open: nothing new was opened.
    return raised == PUMP_HANDLED ? 2 : 1;
}

// Opens an empty call: kind 3 with neither a record nor a link, the same request that Shift+Dial
// makes.
int CallNewCallCommand(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    if (!CallGetState(section)) return PUMP_CONTINUE;
    try {
        return CallOpenNew(msg->window, section, 3, 0, 0) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallDialShiftNewCall(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    // GetKeyState is negative while the key is down, so zero or more means Shift is up and the
    // dial request goes on to the other handlers.
    if (!CallGetState(section) || GetKeyState(VK_SHIFT) >= 0) return PUMP_CONTINUE;
    // Only the section on the pages in view takes the Dial command.
    const AppData* app = AppGetData(msg->window);
    if (!app || (app->LeftSection != section && app->RightSection != section)) return PUMP_CONTINUE;
    try {
        // Set before the dialog is tried, so the sender sees 1 even when opening fails; the return
        // code tells the two apart.
        msg->result = 1;
        return CallOpenNew(msg->window, section, 3, 0, 0) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The sender chooses the call kind in wParam and passes in lParam the link that the new entry
// carries. Without a link there is nothing to log and the message passes on.
int CallLogDialledCall(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    if (!CallGetState(section) || !msg->lParam) return PUMP_CONTINUE;
    try {
        msg->result = 1;
        return CallOpenNew(msg->window, section, (int)msg->wParam, 0, (uintptr_t)msg->lParam) ? PUMP_HANDLED
                                                                                               : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Answers with the field's id in msg->result, not with the number itself. An empty number leaves
// the result as it was, and the message continues in either case.
int CallAnswerNumberField(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto call = (BackRecord)msg->lParam;
    if (!CallGetState(section) || !Usable(call) || BackRecGetTable(call) != section->sectionTable) return PUMP_CONTINUE;
    const char* number = Text(call, CALL_FIELD_NUMBER);
    if (!number) return PUMP_FAIL;
    if (number[0]) msg->result = CALL_FIELD_NUMBER;
    return PUMP_CONTINUE;
}

// Copies a call's number and contact into the dialling dialog's controls. The call arrives in
// phones.contactRecord, and the request must name this section as its view. The binder puts this
// handler in front, so it gets its turn ahead of handlers already registered.
int CallFillDialDialog(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryNumbersRequest*)msg->lParam;
    if (!CallGetState(section) || !request || (SectionInstance*)request->sectionView != section) return PUMP_CONTINUE;
    auto call = (BackRecord)request->phones.contactRecord;
    if (!Usable(call)) return PUMP_CONTINUE;
    try {
        const char* extension = Text(call, CALL_FIELD_EXTENSION);
        const char* first = Text(call, CALL_FIELD_FIRST_NAME);
        const char* last = Text(call, CALL_FIELD_LAST_NAME);
        const char* company = Text(call, CALL_FIELD_COMPANY);
        const void* useCodes = BackFieldGet(call, CALL_FIELD_USE_CODES, nullptr);
        const char* area = Text(call, CALL_FIELD_AREA_CODE);
        const char* country = Text(call, CALL_FIELD_COUNTRY);
        const char* number = Text(call, CALL_FIELD_NUMBER);
        // All fields are read before the first control is touched, so a failed read leaves the
        // dialog as it was.
        if (!extension || !first || !last || !company || !useCodes || !area || !country || !number) return PUMP_FAIL;
        SetWindowTextA(request->extension, extension);
        char name[512] = "";
        const std::string format = LoadText(IDS_NAME_FORMAT);
        // FORMAT_MESSAGE_ARGUMENT_ARRAY makes FormatMessageA read this as a plain array. With
        // "Smith" and "Ann", a format of "%2 %1" would give "Ann Smith".
        const char* inserts[2] = {last, first};
        FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format.c_str(), 0, 0, name,
                       sizeof name, (va_list*)inserts);
        SetWindowTextA(request->nameBox, name);
        SendMessageA(request->company, kSetText, 0, (LPARAM)company);
        int32_t codes = 0;
        memcpy(&codes, useCodes, sizeof codes);
        SendMessageA(request->useCodes, BM_SETCHECK, codes ? BST_CHECKED : BST_UNCHECKED, 0);
        SetWindowTextA(request->areaCode, area);
        // A start index of -1 searches the list from its top. The match is by leading text, and if
        // none is found the current selection stays.
        SendMessageA(request->country, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)country);
        SetWindowTextA(request->number, number);
        // Cleared after the controls are filled, so the dialog does not go on to treat the call as
        // a contact's record.
        request->phones.contactRecord = 0;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// ---- the context menu's items

namespace {

// Both callers go on only if this returns neither PUMP_FAIL nor PUMP_HANDLED; those two answers
// end the command before anything is changed.
int PrepareChange(HWND window) { return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr); }

}  // namespace

// Copies the call, makes the copy an open call that starts and ends now, and opens it in the entry
// dialog. The original is left unchanged and goes along as the link.
int CallFollowUp(HWND window, SectionInstance* section, BackRecord call) {
    const int prepared = PrepareChange(window);
    if (prepared == PUMP_FAIL) return PUMP_FAIL;
    if (prepared == PUMP_HANDLED) return PUMP_HANDLED;
    BackRecord copy = BackRecCopy(section->sectionTable, call, 0);
    if (!Usable(copy)) return PUMP_FAIL;
    TesDateTime now{};
    UtilGetNow(&now);
    const int32_t open = 0;
    const std::string status = LoadText(IDS_FOLLOW_UP_STATUS);
    int opened = 0;
    // The chain stops at the first field that cannot be set; opened then stays 0 and no dialog
    // appears for a half-prepared copy.
    if (BackFieldSet(copy, CALL_FIELD_START, &now, 1) && BackFieldSet(copy, CALL_FIELD_END, &now, 1) &&
        BackFieldSet(copy, CALL_FIELD_COMPLETED, &open, 1) && BackFieldSet(copy, CALL_FIELD_STATUS, status.c_str(), -1))
        opened = CallOpenNew(window, section, 0, copy, (uintptr_t)call);
    // The dialog takes its own reference on the copy; an unsaved copy goes with the dialog.
    BackRecClose(copy, 0);
    return opened ? PUMP_HANDLED : PUMP_FAIL;
}

// Gives every selected call the same new value, the reverse of the clicked item's check mark. If
// that item was checked, a mixed selection of open and completed calls ends up all open.
int CallToggleCompletedSelection(HWND window, BOOL wasChecked) {
    const int prepared = PrepareChange(window);
    if (prepared == PUMP_FAIL) return PUMP_FAIL;
    if (prepared == PUMP_HANDLED) return PUMP_HANDLED;
    // Raised once ahead of the loop, not once for each call.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    const int32_t value = wasChecked ? 0 : 1;
    std::vector<BackRecord> calls;
    SelectionNode* node = nullptr;
    // The whole selection is gathered before any call is stored, so the walk does not depend on
    // what storing or refreshing does to it. Entries of other section types are skipped.
    for (SelGetFirstEntry(window, nullptr, &node); node; SelGetNextEntry(window, nullptr, &node)) {
        auto entry = (BackRecord)node->entry;
        auto* view = Usable(entry) ? (SectionInstance*)EntryFindSectionView(window, entry) : nullptr;
        if (!view || view->type != CALL_SECTION_TYPE) continue;
        // The reference keeps the handle valid until the closing loop at the end, whatever happens
        // in between.
        BackRecAddRef(entry);
        calls.push_back(entry);
    }
    int result = PUMP_CONTINUE;
    try {
        // Stops at the first call that cannot be locked or stored. Calls stored before it are not
        // put back here.
        for (BackRecord call : calls) {
            auto* view = (SectionInstance*)EntryFindSectionView(window, call);
            if (!BookLockEntry(window, (INT_PTR)call, nullptr)) {
                result = PUMP_FAIL;
                break;
            }
            EntryCommitRequest request = {};
            request.entry = call;
            PumpMsg answer = PumpMsg();
            // Stored means three things together: the field was set, the event came back as
            // PUMP_CONTINUE, and a handler put 1 in the answer. The return code alone would also
            // pass when no handler had stored anything.
            const bool stored = BackFieldSet(call, CALL_FIELD_COMPLETED, &value, 1) &&
                                PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &answer) ==
                                    PUMP_CONTINUE &&
                                answer.result == 1;
            // Runs before the outcome is tested, so a failed store does not leave the call locked.
            // The check covers a lock that has already been released.
            if (BackRecIsLocked(call)) BackRecUnlock(call);
            if (!stored) {
                result = PUMP_FAIL;
                break;
            }
            if (view) AppQueueEntryRefresh(window, view);
        }
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    // Placed after the catch so that success, early break and exception all release the references
    // taken above.
    for (BackRecord call : calls) BackRecClose(call, 0);
    return result;
}

namespace {

// Word 1 the call.
int CallFollowUpCommand(PumpMsg* msg, uintptr_t* data) {
    try {
        return CallFollowUp(msg->window, Own(data), (BackRecord)data[1]);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Words 1 the menu, 2 the item.
int CallToggleCompletedCommand(PumpMsg* msg, uintptr_t* data) {
    // GetMenuState returns -1 for an item that is not there. All its bits are set, so without the
    // first test a missing item would count as checked.
    const UINT state = GetMenuState((HMENU)data[1], (UINT)data[2], MF_BYCOMMAND);
    try {
        return CallToggleCompletedSelection(msg->window, state != (UINT)-1 && (state & MF_CHECKED));
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Adds a separator and one item, then registers its help and, if enabled, its command. Both
// registrations end with build->endMessage, so they do not outlast this menu.
bool AddItem(HWND window, SectionInstance* section, ContextMenuBuild* build, UINT label, UINT help, UINT flags,
             bool enabled, PumpHandlerProc handler, uintptr_t word) {
    if (!AppendMenuA(build->menu, MF_SEPARATOR, 0, nullptr)) {
        UtilRaiseError(5, "AppendMenu");
        return false;
    }
    // The counter is shared by everyone who adds to this menu. Starting from 500, the follow-up
    // item would get 500, the completed item 501, and the next one added 502.
    const UINT id = build->nextId++;
    const uintptr_t helpWords[PUMP_CALLER_WORDS] = {0, 0, 0, id, help};
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, helpWords, AppToolbarQuery, nullptr,
                                    build->endMessage))
        return false;
    const std::string text = LoadText(label);
    if (!AppendMenuA(build->menu, MF_STRING | flags | (enabled ? 0 : MF_GRAYED), id, text.c_str())) {
        UtilRaiseError(5, "AppendMenu");
        return false;
    }
    // A greyed item keeps its help binding but gets no command handler.
    if (!enabled) return true;
    // A zero word is replaced by the menu handle. The follow-up handler thus finds the call in
    // data[1], while the completed handler finds the menu there and the item's id in data[2].
    const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, word ? word : (uintptr_t)build->menu, id, 0, 0};
    return PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, handler, nullptr, build->endMessage) != 0;
}

}  // namespace

// Adds both items or reports failure. The registrations sit in one event group, which is ended
// with the outcome on every path after it opens, exceptions included.
int CallContextMenuItems(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryMenuRequest*)msg->lParam;
    if (!CallGetState(section) || !request || request->section != section || !request->build || !request->build->menu)
        return PUMP_CONTINUE;
    auto call = (BackRecord)request->entry;
    if (!Usable(call)) return PUMP_CONTINUE;
    HWND window = msg->window;
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    bool ok = false;
    try {
        // A call that is not yet stored, belongs to another table or may only be read shows both
        // items greyed.
        const bool enabled = BackRecIsStored(call) && BackRecGetTable(call) == section->sectionTable &&
                             BackRecGetAccess(call) >= kMinWriteAccess;
        BOOL completed = FALSE;
        CallIsCompleted(call, &completed);
        ok = AddItem(window, section, request->build, IDS_FOLLOW_UP, kHelpFollowUp, 0, enabled, CallFollowUpCommand,
                     (uintptr_t)call) &&
             AddItem(window, section, request->build, IDS_COMPLETED, kHelpCompleted, completed ? MF_CHECKED : 0, enabled,
                     CallToggleCompletedCommand, 0);
    } catch (CTesException*) {
        ok = false;
    }
    if (ok) msg->result = 1;
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
