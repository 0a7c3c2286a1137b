// What the link dialogs share: their book window, help answers, control texts, the quoting of
// a file text and the write bracket an edit of a link runs in.
#include "link_dialogs_private.h"

#include <string.h>

#include "app_data.h"
#include "entry.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// Both 0 and -1 count as no handle, so the callers below test for the two at once before they pass
// a handle on.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

}  // namespace

// Climbs one window per round until it meets one that is not a dialog. The climb ends after eight
// steps, so the result can still be a dialog, and it is null when the owners run out.
HWND LinkOwnerBook(HWND owner) {
    // A dialog owned by a dialog (an edit run from the Links dialog) goes up to the book.
    for (int depth = 0; owner && depth < 8; ++depth) {
        char name[16] = "";
        // "#32770" is the system's class name for dialogs. A longer class name is cut to 15
        // characters, which still cannot match it. A window whose class cannot be read is returned
        // as it is.
        if (!GetClassNameA(owner, name, sizeof name) || strcmp(name, "#32770") != 0) return owner;
        HWND up = GetWindow(owner, GW_OWNER);
        // A child window has no owner, so its parent is the next step up.
        owner = up ? up : GetParent(owner);
    }
    return owner;
}

std::string LinkDialogText(HWND dialog, int id, int limit) {
    // The extra character is room for the terminating null, which the resize then drops along with
    // the unused rest.
    std::string text((size_t)limit + 1, '\0');
    int got = GetDlgItemTextA(dialog, id, &text[0], limit + 1);
    text.resize(got > 0 ? (size_t)got : 0);
    return text;
}

void LinkReportPending(HWND dialog) {
    if (!UtilIsErrorPending()) return;
    UtilReportError(dialog, UtilGetError(), -1);
    UtilClearError();
}

BackFile LinkRecordFile(INT_PTR record) {
    if (!Usable(record)) return 0;
    BackTable table = BackRecGetTable(record);
    return Usable(table) ? BackTableGetFile(table) : 0;
}

INT_PTR LinkFocusedEntry(HWND book) {
    PumpFocusState* focus = PumpGetFocusState(book);
    return focus ? (INT_PTR)focus->focusEntry : 0;
}

// The name is filled in only on success; after false there is no block to free.
bool LinkFileLinkName(INT_PTR record, VIRTUALFILE* name) {
    const void* stored = BackFieldGet(record, 3, nullptr);
    int size = stored ? BackFieldGetSize(record, 3) : 0;
    if (size <= 0) return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size);
    if (!block) return false;
    void* to = GlobalLock(block);
    memcpy(to, stored, (size_t)size);
    GlobalUnlock(block);
    name->valid = 0xFF;
    name->block = block;
    name->length = (DWORD)size;
    return true;
}

LinkFileText LinkSplitFileText(const std::string& text) {
    LinkFileText parts;
    // For "a b.txt" /p the second quote is at index 8, so the name is the 7 characters from index
    // 1, and the arguments start at index 10 with /p.
    size_t close = text.size() > 1 && text[0] == '"' ? text.find('"', 1) : std::string::npos;
    if (close == std::string::npos) {
        parts.name = text;
        return parts;
    }
    parts.name = text.substr(1, close - 1);
    size_t from = text.find_first_not_of(' ', close + 1);
    if (from != std::string::npos) parts.arguments = text.substr(from);
    return parts;
}

std::string LinkJoinFileText(const LinkFileText& parts) {
    // Without arguments the name stays unquoted, and LinkSplitFileText takes it back whole.
    if (parts.arguments.empty()) return parts.name;
    return "\"" + parts.name + "\" " + parts.arguments;
}

std::string LinkBrowseStartName(const std::string& text) {
    if (text.empty() || text[0] != '"') return text;
    size_t close = text.find('"', 1);
    return close == std::string::npos ? text : text.substr(1, close - 1);
}

bool LinkReadFileText(INT_PTR record, std::string* text) {
    VIRTUALFILE name = {};
    if (!LinkFileLinkName(record, &name)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return false;
    }
    char arguments[1024] = "";
    GetVFComponent(&name, VF_ARGUMENTS, arguments, sizeof arguments);
    // The arguments must be read before this call empties them; the path is then made from a name
    // without them.
    ChangeVFComponent(&name, VF_ARGUMENTS, "");
    char path[MAX_PATH + 1] = "";
    char* made = VFToPlatformFile(&name, 0, path);
    // Freed before the result is tested, so neither the failure nor the success path has to.
    GlobalFree(name.block);
    if (!made) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return false;
    }
    const char* base = strrchr(path, '\\');
    if (strcmp(base ? base + 1 : path, LINK_NULL_FILE) == 0) {
        text->clear();
        return true;
    }
    *text = LinkJoinFileText({path, arguments});
    return true;
}

bool LinkMakeFileName(const std::string& text, VIRTUALFILE* name) {
    LinkFileText parts = LinkSplitFileText(text);
    if (!PlatformFileToVF(name, 0, parts.name.c_str())) {
        if (!UtilIsErrorPending()) UtilRaiseError(68, parts.name.c_str());
        return false;
    }
    if (!parts.arguments.empty() && !ChangeVFComponent(name, VF_ARGUMENTS, parts.arguments.c_str())) {
        GlobalFree(name->block);
        // The caller is left no handle to a block that is already freed.
        name->block = nullptr;
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return false;
    }
    return true;
}

bool LinkInWriteBracket(BackFile file, bool (*body)(void* context), void* context) {
    if (!BackFileBeginWrite(file)) return false;
    bool done = false;
    try {
        done = body(context);
    } catch (CTesException*) {
        // The failure stays the pending error; the book goes back to before the edit.
        BackFileEndWrite(file, 0);
        // Callers see a raised error as an exception, not as false, so they need their own catch.
        throw;
    }
    if (!done) {
        BackFileEndWrite(file, 0);
        return false;
    }
    // The edit counts as done only if closing the bracket succeeds too.
    return BackFileEndWrite(file, 1) != FALSE;
}
