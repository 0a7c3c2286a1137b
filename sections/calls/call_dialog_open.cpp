// Opening the call dialog (the section's answer to 5439) and keeping the entries created
// from it (the answer to 5538 uses it).
#include <stdlib.h>
#include <string.h>

#include "app_data.h"
#include "modeless.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "call_dialog_private.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_error.h"
#include "util_tapi.h"

namespace {

// Both 0 and -1 stand for no handle, so either one is refused.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// An error already pending is thrown as it is, so its own code survives; only without one does
// code 1 with the given text stand for the failure.
void Need(bool ok, const char* what) {
    if (ok) return;
    if (CTesException* pending = UtilIsErrorPending() ? UtilGetError() : nullptr) throw pending;
    UtilRaiseError(1, what);
}

}  // namespace

int CallOpenEntryDialog(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* self = data ? (SectionInstance*)data[0] : nullptr;
    auto* request = (OpenEntryRequest*)msg->lParam;
    // 1
    if (!self || !request || request->section != self) return PUMP_CONTINUE;
    HWND book = msg->window;
    // Declared outside the try so that the handler can free a state that was only partly filled.
    CallDialogState* s = nullptr;
    try {
        Need(CallRegisterTimerClass(), "timer control");
        // 2
        PhoneStartTelephony(book);
        if (UtilTapiIsReady()) {
            // The first DWORD tells the callee how many bytes it may fill, so it is set before the
            // call.
            BYTE caps[44] = {};
            *(DWORD*)caps = sizeof caps;
            UtilTapiGetTranslateCaps(book, UTIL_TAPI_VERSION, caps);
        }
        // 3
        s = new CallDialogState();
        // The state joins the list before anything can fail, because CallDialogFreeUnopened, used
        // on each failure below, takes it out of the list again.
        CallDialogListAdd(s);
        // 4
        s->book = book;
        s->section = self;
        s->callRecord = (BackRecord)request->entry;
        s->requestKind = request->callKind;
        // Kept apart from the text, so that an empty caption still shows the box while no caption
        // hides it.
        s->hasLinkLabel = request->linkCaption != nullptr;
        if (request->linkCaption) s->linkLabel = request->linkCaption;
        s->contactSource = (PumpObject*)request->linkEntry;
        s->newRecord = s->callRecord == 0;
        // The dialog lets go of its call when it ends; the caller keeps its own reference.
        if (s->callRecord) BackRecAddRef(s->callRecord);
        // 5
        if (s->callRecord && request->callLink) {
            // With a call record, callLink is the entry to link and gets its own reference;
            // without one, the same field points to dialling details.
            s->linkedEntry = (BackRecord)request->callLink;
            BackRecAddRef(s->linkedEntry);
            s->linkedMode = TRUE;
            int32_t zero = 0;
            // The linked call must not count as repeating: a nonzero repeat field on a stored call
            // would make the save open a rule for it.
            Need(BackFieldSet(s->callRecord, CALL_FIELD_REPEAT, &zero, 1) && BackFieldSet(s->callRecord, 4, &zero, 1),
                 "linked call");
            s->newRecord = TRUE;
        } else if (!s->callRecord && request->callLink) {
            // Copied by value, so the dialog does not depend on the request's memory after this
            // handler returns.
            s->prefill = *(const DialInfo*)request->callLink;
            s->hasPrefill = TRUE;
        }
        // 6
        AppData* app = AppGetData(book);
        s->dirCache = app ? BackDirCacheOpen(app->StoreSession) : nullptr;
        Need(s->dirCache != nullptr, "BackDirCacheOpen");
        DWORD size = 0;
        Need(BackUserInfoGet(3, &size, sizeof size) == 1, "BackUserInfoGet");
        s->contactKey = (BackNameKey*)calloc(1, sizeof(BackNameKey));
        // The larger of the reported size and the structure's own is taken: a report of 10 bytes
        // still gives room for a whole BackNameResult.
        s->nameResult = (BackNameResult*)calloc(1, size < sizeof(BackNameResult) ? sizeof(BackNameResult) : size);
        if (!s->contactKey || !s->nameResult) UtilRaiseError(3, (int)size);
        // 7
        HWND dialog = UtilCreateDialog(nullptr, "PHONECALL", book, CallDialogProc, (LPARAM)s);
        if (!dialog || !IsWindow(dialog)) {
            // A set-up that failed destroyed the dialog, which took the state with it.
            CallDialogFreeUnopened(s);
            if (!UtilIsErrorPending()) UtilRaiseError(5, "PHONECALL");
            return PUMP_FAIL;
        }
        AppAddModeless(dialog, (uintptr_t)self, (uintptr_t)s->callRecord);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        if (s) CallDialogFreeUnopened(s);
        return PUMP_FAIL;
    }
}

// Answers -1 when no such dialog is open, 0 on failure and 1 when the entry is kept.
int CallDialogAddCreatedEntry(HWND dialog, BackRecord entry) {
    CallDialogState* s = CallFindDialog(dialog);
    if (!s) return -1;
    if (!Usable(entry)) {
        UtilRaiseError(1, "No entry was given to keep with the call.");
        return 0;
    }
    // The node is made before the link, so running out of memory cannot leave a stored link whose
    // entry the dialog does not know.
    auto* node = (CallCreatedEntry*)LocalAlloc(LPTR, sizeof(CallCreatedEntry));
    if (!node) {
        UtilRaiseError(3, (unsigned)sizeof(CallCreatedEntry));
        return 0;
    }
    // A call not stored yet is linked when it is saved.
    if (Usable(s->callRecord) && BackRecIsStored(s->callRecord)) {
        BOOL linked = FALSE, existed = FALSE;
        {
            // Error 84 means that the link is already there, which counts as success; another
            // error frees the node and leaves the list as it was.
            UtilTrap trap(84);
            linked = BackLinkCreate(s->callRecord, entry, CALL_LINK_CREATED_ENTRY, CALL_LINK_CREATED_ENTRY);
            existed = !linked && UtilGetErrorCode() == 84;
        }
        if (existed) UtilClearError();
        if (!linked && !existed) {
            LocalFree(node);
            return 0;
        }
    }
    // The list holds a reference of its own, taken only once nothing more can fail.
    BackRecAddRef(entry);
    node->entry = entry;
    // The node goes to the end, so the list keeps the order of creation; in an empty list it
    // becomes the head.
    CallCreatedEntry* last = s->createdEntries;
    while (last && last->next) last = last->next;
    node->prev = last;
    if (last) last->next = node;
    else s->createdEntries = node;
    return 1;
}
