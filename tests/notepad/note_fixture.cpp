// The book window and book of the Notepad tests.
#include "note_fixture.h"

#include <string.h>

#include <algorithm>

#include "book/book_handlers.h"
#include "entry/section_leaf.h"
#include "sections/sect_create.h"
#include "tsutil.h"

namespace {

// Supplies the book that the Notepad tests run on and the helpers that fill it and read it back.
// This adapter fixes the section type so that the base fixture can create Notepads through its
// general creation call, and the constructor hands it over together with the class's start
// function. Pages are written inside a table write bracket, and the order checks then walk the
// Sequence index by position, counting from 1. The free functions read single fields, the pending
// error and the page dialog.
BOOL CreateNotepad(HWND window, BackFile file, BackTable sections, const char* tableName, const char* sectionName,
                   int* sequence, BYTE* tabId, BYTE* sectionId) {
    return SectCreateKindSection(window, SECTION_TYPE_NOTEPAD, file, sections, tableName, sectionName, sequence,
                                 tabId, sectionId);
}

}  // namespace

// The start flag goes straight to the base; a test that wants to run the class start itself passes
// false. ASSERT macros cannot be used in a constructor, so a refused registration is reported and
// construction carries on.
TesNoteBook::TesNoteBook(bool start, bool leaves)
    : TesKindBook(NotepadClassInit, CreateNotepad, SECTION_TYPE_NOTEPAD, start) {
    if (!leaves) return;
    // The divider leaves keep the data the framework's section binder fills for the section
    // after them, as every book window's leaf kind makes it.
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_SECTIONS_START, PUMP_FRONT, words, SectTabOnSectionsStart, nullptr));
    EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_INSTANCE_START, PUMP_APPEND, words, SectTabAllocState, nullptr));
    EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_SECTION_GONE, PUMP_APPEND, words, SectTabFreeState, nullptr));
}

// Returns the first Notepad of the book, which is the one just added only if the book had none
// before. The result is null if loading fails or yields no Notepad.
SectionInstance* TesNoteBook::LoadOne(const char* name) {
    AddSection(name);
    if (!Load()) return nullptr;
    std::vector<SectionInstance*> all = Notepads();
    return all.empty() ? nullptr : all[0];
}

// Uses EXPECT throughout because ASSERT needs a function returning void. The record stays open
// after the bracket is closed, so the caller can go on reading it.
BackRecord TesNoteBook::Add(SectionInstance* section, const char* title, long sequence, WORD style) {
    BackTable table = section->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord page = BackRecCreate(table);
    EXPECT_GT(page, 0);
    // The field calls take a pointer to the raw value, so the variable must have the stored width:
    // 32 bits for Sequence, 16 for the style.
    const int32_t place = (int32_t)sequence;
    EXPECT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, title, -1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_SEQUENCE, &place, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_STYLE, &style, 1));
    EXPECT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return page;
}

// Title and Sequence share one number, so Order gives "p1 p2 p3" after adding three pages, and any
// later move shows in the text.
void TesNoteBook::AddPages(SectionInstance* section, int count) {
    BackTable table = section->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    for (int i = 1; i <= count; ++i) {
        BackRecord page = BackRecCreate(table);
        ASSERT_GT(page, 0);
        const std::string title = "p" + std::to_string(i);
        const int32_t place = i;
        const WORD style = 0;
        EXPECT_TRUE(BackFieldSetText(page, NOTE_F_TITLE, 0, title.c_str(), -1));
        EXPECT_TRUE(BackFieldSet(page, NOTE_F_SEQUENCE, &place, 1));
        EXPECT_TRUE(BackFieldSet(page, NOTE_F_STYLE, &style, 1));
        EXPECT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
        // Closed on each pass, unlike in Add, since no record is handed back.
        BackRecClose(page, 0);
    }
    ASSERT_TRUE(BackTableEndWrite(table, 1));
}

// Walks the index and not the order of creation: pages p1, p2, p3 with Sequence 2, 3, 1 read as
// "p3 p1 p2". A position that cannot be opened ends the text with a marker, so a comparison fails
// visibly.
std::string TesNoteBook::Order(SectionInstance* section) {
    std::string out;
    const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
    for (long i = 1; i <= count; ++i) {
        BackRecord page = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, i);
        if (page <= 0) return out + " <missing>";
        if (!out.empty()) out += " ";
        out += TesNoteTitle(page);
        BackRecClose(page, 0);
    }
    return out;
}

// The index is sorted, so comparing each value with its position finds both gaps and repeats: 1, 3
// fails at position 2 and 1, 2, 2 fails at position 3. A section without pages counts as dense.
bool TesNoteBook::SequenceIsDense(SectionInstance* section) {
    const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
    for (long i = 1; i <= count; ++i) {
        BackRecord page = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, i);
        if (page <= 0) return false;
        const long sequence = TesNoteSequence(page);
        // Closed before the comparison so that the early return leaves no record open.
        BackRecClose(page, 0);
        if (sequence != i) return false;
    }
    return true;
}

// Takes lParam before wParam, the reverse of the pump call, because most callers here pass only a
// section or request pointer.
int TesNoteBook::Raise(UINT message, LPARAM lParam, WPARAM wParam, PumpMsg* out) {
    return PumpRaiseEventEvent(Hwnd(), message, wParam, lParam, nullptr, out);
}

// Returns its own copy, so the text stays valid after the caller closes the record.
std::string TesNoteTitle(BackRecord record) {
    const char* text = BackFieldGetText(record, NOTE_F_TITLE, 0);
    return text ? text : "";
}

long TesNoteSequence(BackRecord record) {
    // A missing value reads as -1, which equals no position and so makes SequenceIsDense fail.
    int32_t sequence = -1;
    if (const void* value = BackFieldGet(record, NOTE_F_SEQUENCE, nullptr)) memcpy(&sequence, value, sizeof sequence);
    return sequence;
}

// Gives the code, a space and the message, and leaves the error pending; a test that expects an
// error clears it itself.
std::string TesNoteError() {
    CTesException* error = UtilGetError();
    if (!error) return "no error";
    char text[1100] = "";
    error->GetErrorMessage(text, sizeof text);
    return std::to_string(error->m_code) + " " + text;
}

// The request carries no window back, so the dialog is looked up by its section once the request
// was handled. Null stands for failed control setup, a request nobody handled or no dialog found.
HWND TesNoteOpenPageDialog(TesNoteBook& book, SectionInstance* section, BackRecord page) {
    if (!UtilControlsInit()) return nullptr;
    SectionOpenEntryRequest request{};
    request.section = section;
    request.entry = (uintptr_t)page;
    if (book.Raise(PUMP_MSG_OPEN_ENTRY, (LPARAM)&request) != PUMP_HANDLED) return nullptr;
    return NoteFindPageDialog(section);
}

// The message goes to the dialog directly, so the control's own state does not change: a check box
// is not toggled by it. SendMessage returns after the dialog has acted, so the effect can be
// checked on the next line.
void TesNotePress(HWND dialog, int id, int code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
}
