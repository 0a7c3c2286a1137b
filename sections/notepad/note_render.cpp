// A Notepad page as clipboard text (5453 kinds 3 and 4): its title, categories and note through
// the book's entry renderer, the note read as plain text, never as rich-text control words.
#include <string.h>

#include <string>

#include "note_private.h"

#include "book/book.h"
#include "entry/entry.h"
#include "sections/notepad/richtext/richtext.h"

namespace {

const int16_t kEndLine = RECORD_TEXT_END_LINE;
// The note comes from its renderer alone: the renderer reads it as plain text.
const int16_t kNoteOnly = RECORD_TEXT_NO_FIELD;

const RecordTextField kTitle = {NOTE_F_TITLE, 0, nullptr, nullptr, kEndLine, nullptr};
const RecordTextField kCategories = {NOTE_F_CATEGORIES, 0, nullptr, nullptr, kEndLine, nullptr};
const RecordTextField kNote = {NOTE_F_NOTE, 0, nullptr, nullptr, kNoteOnly, NotePageTextRenderer};
const RecordTextField kNoteLine = {NOTE_F_NOTE, 0, nullptr, nullptr, kNoteOnly | kEndLine, NotePageTextRenderer};

const RecordTextField kNoteAlone[] = {kNote};
const RecordTextField kEverything[] = {kTitle, kCategories, kNoteLine};
const RecordTextField kTitleAndNote[] = {kTitle, kNote};

// By list number: kind 3 takes list format, kind 4 list format + 2.
const RecordTextRows kLists[] = {BookTextRows(kNoteAlone), BookTextRows(kEverything), BookTextRows(kTitleAndNote),
                                 BookTextRows(kTitleAndNote), BookTextRows(kTitleAndNote)};
const int kListCount = (int)(sizeof kLists / sizeof *kLists);

}  // namespace

int NotePageTextRenderer(HWND view, void*, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    std::string text;
    const void* type = BackFieldGet(record, NOTE_F_TYPE, nullptr);
    WORD kind = 0;
    if (type) memcpy(&kind, type, sizeof kind);
    const char* stored = (const char*)BackFieldGet(record, row->fieldId, nullptr);
    const int size = stored ? BackFieldGetSize(record, row->fieldId) : 0;
    if (size <= 0) return 1;  // a page never written has no note
    if (kind == NOTE_PAGE_KIND_WEB) {
        // A web page keeps its captured text as it came.
        text.assign(stored, strnlen(stored, (size_t)size));
    } else if (!RtfFieldPlainText(view, (uintptr_t)record, row->fieldId, 0, &text)) {
        return 0;
    }
    if (text.empty()) return 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char* bytes = block ? (char*)GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block) GlobalFree(block);
        UtilRaiseError(4, (int)(text.size() + 1));
        return 0;
    }
    memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    *out = block;
    return 3;
}

int NoteRenderPageText(HWND window, EntryTextRequest* request, BackRecord record, int list) {
    if (list < 0 || list >= kListCount) return PUMP_CONTINUE;
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, &size, kLists[list].rows, kLists[list].count);
    if (!block) return PUMP_FAIL;
    request->reserved[0] = (uintptr_t)block;
    request->size = size;
    return PUMP_HANDLED;
}
