// A Notepad's part in export and import: the note leaves as plain text and comes back as rich
// text, a "1" in the Type column makes an imported page a web page again, and each imported
// page is completed (creation date, colour, categories, placed last) or, when asked, dropped
// as a duplicate. The answers are bound for one run, from its begin message to its end.
#include <string.h>

#include <string>

#include "note_private.h"

#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "mrv_richedit.h"
#include "notepad_handlers.h"
#include "pump_group.h"
#include "sections/notepad/richtext/richtext.h"
#include "sections/sect_exchange.h"

namespace {

// Answers the messages of an export or import run. A begin handler checks that the request names
// its own section and binds a table of handlers, each of which reads that section from word 0 and
// lets requests for other sections pass. Export turns the note into characters in the caller's
// buffer. Import writes the text through a scratch rich edit control, may then convert the page to
// a web page, and finally completes the page and sets accept. Conversion reads the stored note
// back, so the note has to be imported before its type.
enum : UINT {
    kExportEnd = 5499,
    kExportCount = 5500,
    kExportColumns = 5501,
    kExportText = 5502,
    kExportMayRemove = 5503,
    kImportEnd = 5505,
    kImportCount = 5506,
    kImportColumns = 5507,
    kImportText = 5508,
    kImportEntry = 5509,
};
const uintptr_t kExportCapability = 3;
const uintptr_t kImportCapability = 0x30;
const int kPrivateField = 1;
const int kPageTextFont = 48;
const NoteExchangeColumn kExportColumnList[] = {{{0, 0}, NOTE_F_NOTE, 32767, 0}};
// The list lengths must agree with the numbers ExportCount and ImportCount answer, 1 and 2. The
// note stands before the type because MakeWebPage works on a note already stored.
const NoteExchangeColumn kImportColumnList[] = {{{0, 0}, NOTE_F_NOTE, 0, 0}, {{0, 0}, NOTE_F_TYPE, 0, 0}};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The sign is tested first, so 0 and negative handles never reach BackRecGetTable.
bool IsOwnPage(SectionInstance* section, BackRecord page) {
    return section && page > 0 && BackRecGetTable(page) == section->sectionTable;
}

// A page with no type field counts as a text page.
WORD PageKind(BackRecord page) {
    WORD kind = NOTE_PAGE_KIND_TEXT;
    if (const void* type = BackFieldGet(page, NOTE_F_TYPE, nullptr)) memcpy(&kind, type, sizeof kind);
    return kind;
}

// An editor of no record, on the window or else the message-only parent; released on every way out.
struct ScratchEditor {
    CMrvRichEdit* editor = nullptr;
    explicit ScratchEditor(HWND window) {
        const RECT page = {0, 0, 640, 480};
        const COLORREF background = 0;
        // The page's own text font, so that imported words read as words typed on a page.
        editor = RtfCreateEditor(window ? window : HWND_MESSAGE, nullptr, 0, &page, 0, 0, NOTE_F_NOTE,
                                 window ? kPageTextFont : 0, nullptr, &background);
    }
    // The editor can be null when creation failed; callers find that out by a null Control().
    ~ScratchEditor() {
        if (editor) RtfReleaseEditor(editor, 0);
    }
    HWND Control() const { return editor ? editor->GetSafeHwnd() : nullptr; }
};

// The note as plain text: a web page's stored text, else its rich text's characters.
bool NotePlainText(HWND window, BackRecord page, std::string* out) {
    out->clear();
    const char* stored = (const char*)BackFieldGet(page, NOTE_F_NOTE, nullptr);
    const int size = stored ? BackFieldGetSize(page, NOTE_F_NOTE) : 0;
    if (size <= 0) return true;
    if (PageKind(page) == NOTE_PAGE_KIND_WEB) {
        // strnlen stops at the terminator or at the stored size, whichever comes first, so the
        // read stays inside the field.
        out->assign(stored, strnlen(stored, (size_t)size));
        return true;
    }
    return RtfFieldPlainText(window, (uintptr_t)page, NOTE_F_NOTE, 0, out) != FALSE;
}

int CountAnswer(PumpMsg* msg, uintptr_t* data, LRESULT count) {
    // These messages carry the section itself in lParam, not a request structure.
    if ((SectionInstance*)msg->lParam != Own(data)) return PUMP_CONTINUE;
    msg->result = count;
    return PUMP_CONTINUE;
}

int ExportCount(PumpMsg* msg, uintptr_t* data) { return CountAnswer(msg, data, 1); }
int ImportCount(PumpMsg* msg, uintptr_t* data) { return CountAnswer(msg, data, 2); }
int ExportMayRemove(PumpMsg* msg, uintptr_t* data) { return CountAnswer(msg, data, 1); }

template <size_t N>
int FillColumns(PumpMsg* msg, const uintptr_t* data, const NoteExchangeColumn (&columns)[N]) {
    auto* request = (NoteExchangeColumnsRequest*)msg->lParam;
    if (!request || request->section != Own(data) || !request->columns) return PUMP_CONTINUE;
    // The whole list is copied, so the caller's array needs room for N columns, the number given
    // by the count answer.
    memcpy(request->columns, columns, sizeof columns);
    return PUMP_CONTINUE;
}

int ExportColumns(PumpMsg* msg, uintptr_t* data) { return FillColumns(msg, data, kExportColumnList); }
int ImportColumns(PumpMsg* msg, uintptr_t* data) { return FillColumns(msg, data, kImportColumnList); }

int ExportText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (NoteExportTextRequest*)msg->lParam;
    if (!request || !IsOwnPage(Own(data), request->page) || request->field != NOTE_F_NOTE || !request->text ||
        request->size <= 0)
        return PUMP_CONTINUE;
    try {
        std::string text;
        if (!NotePlainText(msg->window, request->page, &text)) return PUMP_FAIL;
        // Longer text is cut to fit with its terminator: a size of 10 takes 9 characters. The
        // converted flag is set after the copy, so a failed conversion leaves it alone.
        lstrcpynA(request->text, text.c_str(), request->size);
        request->converted = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The imported text goes into an empty editor and is saved as the page's rich text.
bool ImportNote(HWND window, BackRecord page, const char* text) {
    ScratchEditor scratch(window);
    HWND control = scratch.Control();
    if (!control) return false;
    SetWindowTextA(control, text ? text : "");
    // Text set by program does not count as an edit, so the modify flag is raised by hand before
    // the save.
    SendMessageA(control, EM_SETMODIFY, TRUE, 0);
    return RtfSaveField(scratch.editor, (INT_PTR)page, NOTE_F_NOTE, 0) != FALSE;
}

// A web page keeps its text plain: the rich text just imported is read back as characters.
bool MakeWebPage(HWND window, BackRecord page) {
    std::string text;
    if (BackFieldGet(page, NOTE_F_NOTE, nullptr) && BackFieldGetSize(page, NOTE_F_NOTE) > 0) {
        ScratchEditor scratch(window);
        HWND control = scratch.Control();
        if (!control || !RtfLoadField(window, scratch.editor, (INT_PTR)page, NOTE_F_NOTE, 0)) return false;
        // The buffer has one place more than the length for the terminator, which the resize then
        // drops. For a note of 5 characters it holds 6, GetWindowTextA returns 5, and the text
        // ends at size 5.
        text.assign((size_t)GetWindowTextLengthA(control) + 1, '\0');
        text.resize((size_t)GetWindowTextA(control, &text[0], (int)text.size()));
    }
    const WORD web = NOTE_PAGE_KIND_WEB;
    // The terminator is stored with the text, hence the added 1. The type is written second, so a
    // page whose text could not be replaced is not marked as a web page.
    return BackFieldSet(page, NOTE_F_NOTE, text.c_str(), (int)text.size() + 1) &&
           BackFieldSet(page, NOTE_F_TYPE, &web, 1);
}

int ImportText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (NoteImportTextRequest*)msg->lParam;
    if (!request || !IsOwnPage(Own(data), request->page)) return PUMP_CONTINUE;
    try {
        if (request->field == NOTE_F_NOTE)
            return ImportNote(msg->window, request->page, request->text) ? PUMP_CONTINUE : PUMP_FAIL;
        // The first character decides; an empty or different value leaves the page's kind as it
        // is.
        if (request->field == NOTE_F_TYPE && request->text && request->text[0] == '1')
            return MakeWebPage(msg->window, request->page) ? PUMP_CONTINUE : PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Categories with a name after leading blanks and control characters.
bool HasCategories(BackRecord page) {
    const char* items = (const char*)BackFieldGet(page, NOTE_F_CATEGORIES, nullptr);
    const int size = items ? BackFieldGetSize(page, NOTE_F_CATEGORIES) : 0;
    // The cast keeps accented letters above 127 from comparing as negative numbers. Two blanks and
    // a tab give false, while two blanks and "Work" give true at the third byte.
    for (int i = 0; i < size; ++i)
        if ((unsigned char)items[i] > ' ') return true;
    return false;
}

// Accept is set as the very last step, so a duplicate or a failure on the way leaves it as the
// caller sent it.
int ImportEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (NoteImportEntryRequest*)msg->lParam;
    if (!request || !IsOwnPage(section, request->page)) return PUMP_CONTINUE;
    HWND window = msg->window;
    BackRecord page = request->page;
    try {
        // The comparison runs before the steps below fill in or change fields, so the page is
        // judged as it was imported. A duplicate is no failure, hence PUMP_CONTINUE.
        if (request->skipDuplicates && NoteIsDuplicatePage(section, page)) return PUMP_CONTINUE;
        if (!NoteEnsurePageFields(window, section, page)) return PUMP_FAIL;
        if (HasCategories(page) && !CatAddEntryListNames(window, page, NOTE_F_CATEGORIES)) return PUMP_FAIL;
        const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
        if (count < 0) {
            UtilRaiseError(1, "The Notepad's index has no count.");
            return PUMP_FAIL;
        }
        // With a count of 12 the page gets sequence 13.
        const int32_t last = (int32_t)count + 1;
        if (!BackFieldSet(page, NOTE_F_SEQUENCE, &last, 1)) return PUMP_FAIL;
        request->accept = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Each row names the run's end message, so a new handler needs the same third value to be unbound
// with the others.
const SectExchangeBinding kExportBindings[] = {
    {kExportCount, ExportCount, kExportEnd},
    {kExportColumns, ExportColumns, kExportEnd},
    {kExportText, ExportText, kExportEnd},
    {kExportMayRemove, ExportMayRemove, kExportEnd},
};
const SectExchangeBinding kImportBindings[] = {
    {kImportCount, ImportCount, kImportEnd},
    {kImportColumns, ImportColumns, kImportEnd},
    {kImportText, ImportText, kImportEnd},
    {kImportEntry, ImportEntry, kImportEnd},
};

template <size_t N>
int Begin(PumpMsg* msg, uintptr_t* data, const SectExchangeBinding (&bindings)[N], uintptr_t capability) {
    SectionInstance* section = Own(data);
    auto* request = (NoteExchangeBeginRequest*)msg->lParam;
    if (!NoteGetState(section) || !request || request->section != section) return PUMP_CONTINUE;
    return SectExchangeBind(msg->window, section, bindings, N, &request->capability, capability);
}

}  // namespace

BOOL NoteIsDuplicatePage(SectionInstance* section, BackRecord page) {
    // Title, note, private field and categories are the fields handed over for comparison, along
    // the creation date index.
    return SectIsDuplicateAt(section->sectionTable, NOTE_F_CREATED, page,
                             {NOTE_F_TITLE, NOTE_F_NOTE, kPrivateField, NOTE_F_CATEGORIES});
}

int NoteOnExportBegin(PumpMsg* msg, uintptr_t* data) {
    return Begin(msg, data, kExportBindings, kExportCapability);
}

int NoteOnImportBegin(PumpMsg* msg, uintptr_t* data) {
    return Begin(msg, data, kImportBindings, kImportCapability);
}
