// Copying an entry into a section: the store makes the new record in the section's table,
// the source's section describes the source in three copy texts, and the target section
// adapts the copy (5510) and finishes it (5511). Pastes, moves and copies by drag use it.
#include "entry.h"

#include "entry_handlers.h"
#include "framework/section_instance.h"
#include "clipboard_private.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

const uintptr_t kCopyTextFormat = 4;

// The copy text of one variant from the source's section, locked; none when the section
// gave no block.
const char* CopyText(HWND window, EntryCopyRequest* request, uintptr_t variant, bool* failed) {
    EntryTextRequest text = {};
    text.view = (EntrySectionView*)request->sourceView;
    text.record = request->source;
    text.format = kCopyTextFormat;
    text.reserved[1] = variant;
    if (PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&text, nullptr, nullptr) == PUMP_FAIL) {
        *failed = true;
        return nullptr;
    }
    HGLOBAL block = (HGLOBAL)text.reserved[0];
    if (!block) return nullptr;
    const char* locked = (const char*)GlobalLock(block);
    if (!locked) {
        GlobalFree(block);
        UtilRaiseError(3, "GlobalLock");
        *failed = true;
    }
    return locked;
}

void ReleaseText(const char** text) {
    if (!*text) return;
    HGLOBAL block = GlobalHandle(*text);
    *text = nullptr;
    if (!block) return;
    GlobalUnlock(block);
    GlobalFree(block);
}

}  // namespace

void EntryCopyRequestRelease(EntryCopyRequest* request) {
    ReleaseText(&request->text0);
    ReleaseText(&request->text1);
    ReleaseText(&request->text2);
}

BOOL EntryCopyToSection(HWND window, EntryCopyRequest* request) {
    SectionInstance* target = request->target;
    const INT_PTR source = request->source;
    const uintptr_t flags = request->flags;
    *request = EntryCopyRequest();
    request->target = target;
    request->source = source;
    request->flags = flags;
    if (!target || target->sectionTable <= 0 || source <= 0) {
        UtilRaiseError(1, "There is no section to copy the entry into.");
        return FALSE;
    }
    // A pasted record belongs to the book's table of its kind, so its section is found too.
    request->sourceView = (SectionInstance*)EntryFindSectionView(window, source);
    BackRecord copy = BackRecCopy(target->sectionTable, source, (int)flags);
    if (copy == 0 || copy == -1) return FALSE;
    request->copy = copy;
    bool failed = false;
    request->text0 = CopyText(window, request, 0, &failed);
    if (!failed) request->text1 = CopyText(window, request, 1, &failed);
    if (!failed) request->text2 = CopyText(window, request, 2, &failed);
    if (!failed) failed = PumpRaiseEventEvent(window, CLIPBOARD_MSG_ADAPT_COPY, 0, (LPARAM)request, nullptr, nullptr) == PUMP_FAIL;
    if (!failed) failed = PumpRaiseEventEvent(window, PUMP_MSG_FINISH_COPIED_ENTRY, 0, (LPARAM)request, nullptr, nullptr) == PUMP_FAIL;
    if (!failed) return TRUE;
    EntryCopyRequestRelease(request);
    BackRecClose(copy, 0);
    request->copy = 0;
    return FALSE;
}

BOOL ClipboardPutEntries(HWND window, EntryCopyRequest* request) { return EntryCopyToSection(window, request); }
