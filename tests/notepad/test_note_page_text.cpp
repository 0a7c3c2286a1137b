// A Notepad page as text on a real book: the clipboard renderings of kinds 3 and 4 list by
// list (the note's plain text, never its control words; a web page's stored text as it is),
// and export and import: the note leaves as plain text, comes back as rich text (an imported
// rich text keeps its bold), a Type of "1" makes a web page, duplicates are skipped when asked
// and an accepted page goes last with its categories added to the book's list.
#include <gtest/gtest.h>

#include <richedit.h>
#include <string.h>

#include <string>
#include <vector>

#include "bookfile/bookfile.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "mrv_richedit.h"
#include "note_fixture.h"
#include "sections/notepad/richtext/richtext.h"

namespace {

// The inner braces limit the bold to one word. As plain text this is "Buy fresh milk", and only
// "fresh" is bold, so a test can tell whether the formatting survived as well as the words.
const char kBoldNote[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\plain\\f0 Buy {\\b fresh} milk}";

// Writes one field at once: lock, set, write, unlock. The count is 1 for a single WORD or colour
// and the number of bytes for a text. It returns void because ASSERT needs that; a failure leaves
// this function but not the calling test.
void Store(BackRecord page, int field, const void* value, int count) {
    ASSERT_EQ(BackRecLock(page), 1);
    ASSERT_TRUE(BackFieldSet(page, field, value, count));
    ASSERT_TRUE(BackRecWrite(page, 1));
    BackRecUnlock(page);
}

// The rich text is stored without its terminating zero: the length is strlen alone. MakeWeb stores
// one byte more.
void SetNote(BackRecord page, const char* text) { Store(page, NOTE_F_NOTE, text, (int)strlen(text)); }

// A web page keeps plain text with its terminating zero, hence the + 1. Text and type are two
// separate writes, the type last.
void MakeWeb(BackRecord page, const char* text) {
    Store(page, NOTE_F_NOTE, text, (int)strlen(text) + 1);
    const WORD web = NOTE_PAGE_KIND_WEB;
    Store(page, NOTE_F_TYPE, &web, 1);
}

struct Rendering {
    int answer = -1;
    std::string text;
    int size = 0;
};

// Asks the section for one clipboard rendering. The format goes in through reserved[1] and the
// text comes back as a global memory block in reserved[0]. If no block is given the text stays
// empty, and the answer tells whether the section took the request.
Rendering Render(TesNoteBook& book, SectionInstance* section, BackRecord page, int kind, int format) {
    EntryTextRequest request{};
    request.view = (EntrySectionView*)section;
    request.record = (INT_PTR)page;
    request.format = (uintptr_t)kind;
    request.reserved[1] = (uintptr_t)format;
    Rendering out;
    out.answer = book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request);
    // The block belongs to the caller once the message returns. It is copied while locked, then
    // unlocked and freed, also when locking failed.
    if (auto block = (HGLOBAL)request.reserved[0]) {
        if (const char* text = (const char*)GlobalLock(block)) {
            out.text = text;
            GlobalUnlock(block);
        }
        GlobalFree(block);
    }
    out.size = request.size;
    return out;
}

// Whether the word of the page's stored rich text shows bold in an editor loaded from it in
// the page's text font, as the page shows it.
bool WordIsBold(HWND window, BackRecord page, const char* word) {
    const RECT rect = {0, 0, 400, 200};
    const COLORREF background = 0;
    const int pageTextFont = 48;
    // The editor is bound to the record's note field, so what is tested is the stored rich text as
    // a real control shows it and not a search for control words.
    CMrvRichEdit* editor = RtfCreateEditor(window, nullptr, 0, &rect, 0x7301, (uintptr_t)page, NOTE_F_NOTE,
                                           pageTextFont, nullptr, &background);
    if (!editor) return false;
    HWND control = editor->GetSafeHwnd();
    // The buffer has one character more than the text because GetWindowTextA counts the
    // terminating zero in its size. The string is then cut to the number of characters copied.
    std::string text((size_t)GetWindowTextLengthA(control) + 1, '\0');
    text.resize((size_t)GetWindowTextA(control, &text[0], (int)text.size()));
    const size_t at = text.find(word);
    bool bold = false;
    // A word that is not in the text gives false, as does an editor that could not be made. In
    // "Buy fresh milk" the word "fresh" is found at 4, so the range is 4 to 9.
    if (at != std::string::npos) {
        CHARRANGE range = {(LONG)at, (LONG)(at + strlen(word))};
        SendMessageA(control, EM_EXSETSEL, 0, (LPARAM)&range);
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
        // For a selection, the mask bit says that the attribute is the same throughout, and the
        // effect bit says what it is. Both are needed: a word that is only partly bold has the
        // mask bit clear and counts as not bold.
        bold = (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
    }
    RtfReleaseEditor(editor, 0);
    return bold;
}

std::string PlainNote(HWND window, BackRecord page) {
    std::string text;
    EXPECT_TRUE(RtfFieldPlainText(window, (uintptr_t)page, NOTE_F_NOTE, 0, &text));
    return text;
}

// A page whose type is unset reads as 0.
WORD PageKind(BackRecord page) {
    WORD kind = 0;
    if (const void* v = BackFieldGet(page, NOTE_F_TYPE, nullptr)) memcpy(&kind, v, sizeof kind);
    return kind;
}

}  // namespace

TEST(NotePageText, KindsThreeAndFourRenderTheListsOfTheTableWithTheNoteAsPlainText) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // The RichEdit window classes exist only after their library is loaded, and turning a stored
    // rich text into plain text needs them.
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    BackRecord rich = book.Add(section, "Groceries", 1);
    BackRecord web = book.Add(section, "Site", 2);
    BackRecord empty = book.Add(section, "Blank", 3);
    ASSERT_GT(rich, 0);
    ASSERT_GT(web, 0);
    ASSERT_GT(empty, 0);
    SetNote(rich, kBoldNote);
    // Names are separated by zeros and an empty name ends the list. With the literal's own zero,
    // sizeof is 7 here, so the end of the list is stored too.
    static const char categories[] = "Food\0\0";
    Store(rich, NOTE_F_CATEGORIES, categories, sizeof categories);
    // The web page's text deliberately contains what looks like a rich text control word. It must
    // come back unchanged, which shows that web pages skip the conversion.
    MakeWeb(web, "<p>{\\b kept} as stored</p>");

    // Kind 3 knows formats 0 to 4 and kind 4 formats 0 to 2. Format 1 of kind 3 adds the
    // categories and ends each part with a line break; the others that list a title put one break
    // between title and note. A part without content gives no empty line: the blank page in format
    // 1 is its title and a single break.
    struct Case {
        BackRecord page;
        int kind, format;
        const char* expected;
    } cases[] = {
        {rich, 3, 0, "Buy fresh milk"},
        {rich, 3, 1, "Groceries\r\nFood\r\nBuy fresh milk\r\n"},
        {rich, 3, 2, "Groceries\r\nBuy fresh milk"},
        {rich, 3, 3, "Groceries\r\nBuy fresh milk"},
        {rich, 3, 4, "Groceries\r\nBuy fresh milk"},
        {rich, 4, 0, "Groceries\r\nBuy fresh milk"},
        {rich, 4, 2, "Groceries\r\nBuy fresh milk"},
        {web, 3, 0, "<p>{\\b kept} as stored</p>"},
        {web, 4, 1, "Site\r\n<p>{\\b kept} as stored</p>"},
        {empty, 3, 0, ""},
        {empty, 3, 1, "Blank\r\n"},
    };
    for (const Case& c : cases) {
        const Rendering r = Render(book, section, c.page, c.kind, c.format);
        EXPECT_EQ(r.answer, PUMP_HANDLED) << c.kind << "/" << c.format << " " << TesNoteError();
        EXPECT_EQ(r.text, c.expected) << c.kind << "/" << c.format;
        // The size counts the terminating zero, so "Buy fresh milk" gives 15 and an empty note
        // gives 1, not 0.
        EXPECT_EQ(r.size, (int)strlen(c.expected) + 1) << c.kind << "/" << c.format;
    }
    // A format past the table is not the section's to render.
    EXPECT_EQ(Render(book, section, rich, 4, 3).answer, PUMP_CONTINUE);
    // Kind 4 ends at format 2 and kind 3 at format 4, so 3 and 5 are the first formats past each.
    // The section passes them on with PUMP_CONTINUE and does not fail.
    EXPECT_EQ(Render(book, section, rich, 3, 5).answer, PUMP_CONTINUE);
    for (BackRecord r : {rich, web, empty}) BackRecClose(r, 0);
}

namespace {

// A column as five 32-bit numbers. It is laid over NoteExchangeColumn by a cast, and the section
// writes through that pointer, so size and order must match the section's own layout.
struct Column {
    int32_t reserved[2];
    int32_t field;
    int32_t size;
    int32_t flags;
};

// The section's answers for one export or import run, bound by its begin message.
class Exchange {
public:
    // The begin message carries a capability whose high word is already filled. The section adds
    // its kind in the low word, so a test sees both that it answered and that it kept the rest.
    Exchange(TesNoteBook& book, SectionInstance* section, UINT begin, UINT end)
        : m_book(book), m_section(section), m_end(end) {
        NoteExchangeBeginRequest request{0xABCD0000u, section};
        m_answer = book.Raise(begin, (LPARAM)&request);
        m_capability = request.capability;
    }
    // The end message is sent when the object goes out of scope, also when an ASSERT leaves the
    // test early. The braces around a run in the tests therefore decide how long its handlers
    // answer. The book must be declared before the run.
    ~Exchange() { m_book.Raise(m_end, 0); }
    int Answer() const { return m_answer; }
    uintptr_t Capability() const { return m_capability; }
    // The number comes back in the result of the pump message, not in the value Raise returns,
    // which only says how the message was handled.
    LRESULT Count(UINT message) {
        PumpMsg out{};
        m_book.Raise(message, (LPARAM)m_section, 0, &out);
        return out.result;
    }
    // The request holds no length, so the caller must give the number of columns the section
    // reports; a smaller count would let the section write past the vector.
    std::vector<Column> Columns(UINT message, int count) {
        std::vector<Column> columns((size_t)count);
        NoteExchangeColumnsRequest request{m_section, (NoteExchangeColumn*)columns.data()};
        m_book.Raise(message, (LPARAM)&request);
        return columns;
    }

private:
    TesNoteBook& m_book;
    SectionInstance* m_section;
    UINT m_end;
    int m_answer = -1;
    uintptr_t m_capability = 0;
};

// The buffer is filled with x so that an untouched one can be told from one holding an empty text.
// The answer is PUMP_CONTINUE in either case, so the converted mark is what says whether the
// section filled it.
std::string Export(TesNoteBook& book, BackRecord page, int size, int* converted) {
    std::vector<char> buffer((size_t)size, 'x');
    NoteExportTextRequest request{page, 0, NOTE_F_NOTE, size, buffer.data()};
    EXPECT_EQ(book.Raise(5502, (LPARAM)&request), PUMP_CONTINUE) << TesNoteError();
    *converted = request.converted;
    // strnlen stops at the buffer's end, because an untouched buffer holds no zero. Such a buffer
    // comes back as a string of x as long as its size.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

// An imported page as the import makes it: a new record with its common fields, then the
// section's own fields from the file's texts, then the check; stored when accepted.
struct Imported {
    BackRecord page = 0;
    // A refused page has 0 here, but its record is still open and the caller closes it as well.
    int32_t accept = 0;
};

// Creation, fields, check and write all happen inside one table write, which is ended whether or
// not the page was accepted.
Imported Import(TesNoteBook& book, SectionInstance* section, const char* title, const TesDateTime& created,
                const char* note, const char* type, bool skipDuplicates) {
    Imported out;
    BackTable table = section->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    out.page = BackRecCreate(table);
    EXPECT_GT(out.page, 0);
    EXPECT_TRUE(BackFieldSetText(out.page, NOTE_F_TITLE, 0, title, -1));
    EXPECT_TRUE(BackFieldSet(out.page, NOTE_F_CREATED, &created, 1));
    // The note is sent before the type, so the section learns that a page is a web page after it
    // has already received the text. The final form of the note can therefore not be settled by
    // the first message alone.
    for (const auto& [field, text] : {std::pair<int32_t, const char*>{NOTE_F_NOTE, note}, {NOTE_F_TYPE, type}}) {
        NoteImportTextRequest request{out.page, 0, field, 0, text};
        EXPECT_EQ(book.Raise(5508, (LPARAM)&request), PUMP_CONTINUE) << field << " " << TesNoteError();
    }
    const int32_t fields[] = {NOTE_F_TITLE, NOTE_F_NOTE, NOTE_F_TYPE, 14};
    NoteImportEntryRequest check{0, skipDuplicates ? 1 : 0, 0, out.page, fields};
    EXPECT_EQ(book.Raise(5509, (LPARAM)&check), PUMP_CONTINUE) << TesNoteError();
    out.accept = check.accept;
    // A refused page is not written. Its record was only created, so nothing of it appears in the
    // section's order.
    if (out.accept) {
        EXPECT_TRUE(BackRecWrite(out.page, 1)) << UtilGetErrorCode();
    }
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return out;
}

// The hour is fixed and the remaining members are zero, so two calls with the same date give equal
// values. The duplicate cases depend on this.
TesDateTime Day(int year, int month, int day) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)month;
    d.day = (uint8_t)day;
    d.hour = 9;
    return d;
}

}  // namespace

TEST(NotePageText, AnExportGivesTheNoteAsPlainTextCutToTheBufferAndMarksItDone) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    BackRecord rich = book.Add(section, "Groceries", 1);
    BackRecord web = book.Add(section, "Site", 2);
    ASSERT_GT(rich, 0);
    ASSERT_GT(web, 0);
    SetNote(rich, kBoldNote);
    MakeWeb(web, "<b>stored</b>");
    int converted = -1;
    {
        // The inner block bounds the run: the end message goes out at its closing brace, and the
        // export after it must find no handler.
        Exchange run(book, section, 5498, 5499);
        EXPECT_EQ(run.Answer(), PUMP_CONTINUE);
        // The begin request came with 0xABCD0000. The section adds 3 and leaves the high word
        // alone.
        EXPECT_EQ(run.Capability(), 0xABCD0003u) << "the export kind in the low word";
        EXPECT_EQ(run.Count(5500), 1);
        EXPECT_EQ(run.Count(5503), 1) << "exported pages may be removed";
        const std::vector<Column> columns = run.Columns(5501, 1);
        EXPECT_EQ(columns[0].field, NOTE_F_NOTE);
        EXPECT_EQ(columns[0].size, 32767);
        // A buffer of 5 holds four characters and the terminating zero, so the note is cut to "Buy
        // " and is still marked as converted. The web page's text goes out with its tags.
        struct Case {
            BackRecord page;
            int size;
            const char* expected;
        } cases[] = {{rich, 64, "Buy fresh milk"}, {rich, 5, "Buy "}, {web, 64, "<b>stored</b>"}};
        for (const Case& c : cases) {
            EXPECT_EQ(Export(book, c.page, c.size, &converted), c.expected) << c.size;
            EXPECT_EQ(converted, 1);
        }
    }
    // After its end message the run's answers are gone.
    EXPECT_EQ(Export(book, rich, 64, &converted), std::string(64, 'x'));
    // The buffer still full of x and the mark at 0 agree: nobody answered the export once the run
    // had ended.
    EXPECT_EQ(converted, 0);
    // Another section's run is left to it.
    NoteExchangeBeginRequest other{0, nullptr};
    EXPECT_EQ(book.Raise(5498, (LPARAM)&other), PUMP_CONTINUE);
    // PUMP_CONTINUE is also the answer of a section that does take a run, so the capability left
    // at 0 is what shows that this one was passed by.
    EXPECT_EQ(other.capability, 0u);
    BackRecClose(rich, 0);
    BackRecClose(web, 0);
}

TEST(NotePageText, AnExportedPageImportedAgainKeepsTitleAndNoteAndAnImportedRichTextKeepsItsBold) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    book.AddPages(section, 2);
    BackRecord source = book.Add(section, "Groceries", 3);
    ASSERT_GT(source, 0);
    SetNote(source, kBoldNote);
    // The source is checked before the export, so a later missing bold can be blamed on the round
    // trip and not on the stored note.
    EXPECT_FALSE(WordIsBold(book.Hwnd(), source, "Buy"));
    EXPECT_TRUE(WordIsBold(book.Hwnd(), source, "fresh"));
    EXPECT_FALSE(WordIsBold(book.Hwnd(), source, "milk"));
    int converted = 0;
    std::string exported;
    {
        Exchange run(book, section, 5498, 5499);
        // The column's size is 32767 characters; one more leaves room for the terminating zero.
        exported = Export(book, source, 32768, &converted);
    }
    ASSERT_EQ(exported, "Buy fresh milk");
    {
        Exchange run(book, section, 5504, 5505);
        EXPECT_EQ(run.Answer(), PUMP_CONTINUE);
        EXPECT_EQ(run.Capability(), 0xABCD0030u) << "the import kind in the low word";
        EXPECT_EQ(run.Count(5506), 2);
        const std::vector<Column> columns = run.Columns(5507, 2);
        EXPECT_EQ(columns[0].field, NOTE_F_NOTE);
        EXPECT_EQ(columns[1].field, NOTE_F_TYPE);
        // The page goes in with the plain text that was exported and the type "0". The duplicate
        // check is off, so having the source's title does not matter here.
        Imported back = Import(book, section, "Groceries", Day(2030, 5, 6), exported.c_str(), "0", false);
        ASSERT_EQ(back.accept, 1);
        EXPECT_EQ(TesNoteTitle(back.page), "Groceries");
        const char* stored = (const char*)BackFieldGet(back.page, NOTE_F_NOTE, nullptr);
        ASSERT_TRUE(stored);
        // Only the first five characters are compared, enough to tell rich text from plain and
        // without relying on a terminating zero in the field.
        EXPECT_EQ(strncmp(stored, "{\\rtf", 5), 0) << "kept as rich text";
        EXPECT_EQ(PlainNote(book.Hwnd(), back.page), "Buy fresh milk");
        EXPECT_FALSE(WordIsBold(book.Hwnd(), back.page, "fresh")) << "plain words stay plain";
        // Two pages and the source occupy 1 to 3, so the imported page gets 4 and the next one 5.
        EXPECT_EQ(TesNoteSequence(back.page), 4) << "placed after the last page";
        EXPECT_EQ(PageKind(back.page), NOTE_PAGE_KIND_TEXT);
        // A file that carries the rich text itself gives the page its bold.
        Imported rich = Import(book, section, "Bold", Day(2030, 5, 7), kBoldNote, "0", false);
        ASSERT_EQ(rich.accept, 1);
        EXPECT_EQ(PlainNote(book.Hwnd(), rich.page), "Buy fresh milk");
        // The same words came in twice, once plain and once as rich text. Bold here and not in the
        // page above shows that the formatting comes from the file's text.
        EXPECT_TRUE(WordIsBold(book.Hwnd(), rich.page, "fresh"));
        EXPECT_FALSE(WordIsBold(book.Hwnd(), rich.page, "milk"));
        BackRecClose(back.page, 0);
        BackRecClose(rich.page, 0);
    }
    EXPECT_EQ(book.Order(section), "p1 p2 Groceries Groceries Bold");
    EXPECT_TRUE(book.SequenceIsDense(section));
    BackRecClose(source, 0);
}

TEST(NotePageText, AnImportedWebPageKeepsPlainTextAndDuplicatesAreSkippedOnlyWhenAsked) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    // This run stays open to the end of the test. It is declared after the book and so ends before
    // the book goes away.
    Exchange run(book, section, 5504, 5505);
    Imported web = Import(book, section, "Site", Day(2031, 1, 2), "<html>page</html>", "1", true);
    ASSERT_EQ(web.accept, 1);
    EXPECT_EQ(PageKind(web.page), NOTE_PAGE_KIND_WEB);
    const char* stored = (const char*)BackFieldGet(web.page, NOTE_F_NOTE, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_STREQ(stored, "<html>page</html>") << "plain text with its terminating zero";
    // The text has 17 characters, so the field holds 18 bytes. The comparison above needs that
    // last zero to stop at the right place.
    EXPECT_EQ(BackFieldGetSize(web.page, NOTE_F_NOTE), (int)strlen("<html>page</html>") + 1);
    BackRecClose(web.page, 0);

    // The same page again: skipped with the check, taken without it; another date is no duplicate.
    struct Case {
        const char* title;
        TesDateTime created;
        bool check;
        int32_t accept;
    } cases[] = {
        {"Diary", Day(2031, 3, 4), true, 1},
        {"Diary", Day(2031, 3, 4), true, 0},
        {"Diary", Day(2031, 3, 4), false, 1},
        {"Diary", Day(2031, 3, 5), true, 1},
        {"Other", Day(2031, 3, 4), true, 1},
    };
    for (const Case& c : cases) {
        Imported page = Import(book, section, c.title, c.created, "same words", "0", c.check);
        EXPECT_EQ(page.accept, c.accept) << c.title << " " << (int)c.created.day << " " << c.check;
        // The record is closed for refused pages too, since Import hands every one back open.
        BackRecClose(page.page, 0);
    }
    // Three Diary pages: the first row, the unchecked repeat and the one with another date. The
    // refused row left no trace.
    EXPECT_EQ(book.Order(section), "Site Diary Diary Diary Other");
}

TEST(NotePageText, AnImportedPagesCategoriesJoinTheBooksListAndItGetsACreationDateAndWhite) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    // The book's category list as a new book has it.
    ASSERT_TRUE(CatCreateRecord(book.File()));
    ASSERT_TRUE(CatOpenTable(book.Hwnd(), book.File()));
    // The name must be missing at the start, or finding it after the import would prove nothing.
    ASSERT_FALSE(CatExists(book.Hwnd(), "Recipes"));
    Exchange run(book, section, 5504, 5505);
    BackTable table = section->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord page = BackRecCreate(table);
    ASSERT_GT(page, 0);
    // The leading blanks are part of the test: the name is later looked up without them, so they
    // must be removed when it joins the book's list. The extra zeros end the list as in the other
    // category fields.
    static const char categories[] = "  Recipes\0\0";
    ASSERT_TRUE(BackFieldSet(page, NOTE_F_CATEGORIES, categories, sizeof categories));
    const int32_t fields[] = {NOTE_F_CATEGORIES, 14};
    // The page goes straight to the check without import texts. The duplicate check is on, and the
    // page has neither date nor colour nor title, yet it must be accepted with the missing fields
    // filled in.
    NoteImportEntryRequest check{0, 1, 0, page, fields};
    EXPECT_EQ(book.Raise(5509, (LPARAM)&check), PUMP_CONTINUE) << TesNoteError();
    EXPECT_EQ(check.accept, 1);
    EXPECT_TRUE(BackRecWrite(page, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    EXPECT_TRUE(CatExists(book.Hwnd(), "Recipes")) << "added to the book's categories";
    TesDateTime created{};
    const void* stored = BackFieldGet(page, NOTE_F_CREATED, nullptr);
    ASSERT_TRUE(stored);
    memcpy(&created, stored, sizeof created);
    EXPECT_TRUE(UtilIsValidDate(&created)) << "an undated page gets now";
    COLORREF colour = 0;
    if (const void* v = BackFieldGet(page, NOTE_F_COLOUR, nullptr)) memcpy(&colour, v, sizeof colour);
    EXPECT_EQ(colour, NOTE_DEFAULT_PAGE_COLOUR) << "a page that came without a colour is white, not black";
    // The notepad was empty, so the place after the last page is 1.
    EXPECT_EQ(TesNoteSequence(page), 1);
    BackRecClose(page, 0);
}

TEST(NotePageText, APageCopiedIntoAnotherNotepadKeepsItsTitleNoteAndColourAndGoesAfterItsLastPage) {
    TesNoteBook book;
    // Both sections are added before the book is loaded, and the notepads are then taken from the
    // loaded book.
    book.AddSection("Work");
    book.AddSection("Home");
    ASSERT_TRUE(book.Load()) << TesNoteError();
    const std::vector<SectionInstance*> notepads = book.Notepads();
    ASSERT_EQ(notepads.size(), 2u);
    SectionInstance* from = notepads[0];
    SectionInstance* into = notepads[1];
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    book.AddPages(into, 2);
    BackRecord source = book.Add(from, "Groceries", 1);
    ASSERT_GT(source, 0);
    SetNote(source, kBoldNote);
    // A green unlike the default page colour, so a copy that fell back to white would be noticed.
    const COLORREF green = 0x0200C000u;
    Store(source, NOTE_F_COLOUR, &green, 1);

    // As the clipboard service copies an entry in: a store copy of the source, the source
    // section's three renderings, then the target's two answers, then the store.
    EntryCopyRequest copy{};
    copy.target = into;
    copy.sourceView = from;
    copy.source = (INT_PTR)source;
    // The copy is made in the target's table, so it is a record of its own from the start. The
    // source record is only read from here on.
    copy.copy = (INT_PTR)BackRecCopy(into->sectionTable, source, 1);
    auto made = (BackRecord)copy.copy;
    ASSERT_GT(made, 0);
    // The request holds plain pointers to these three texts, so the array must live until the last
    // message that uses the request has returned.
    const std::string texts[] = {Render(book, from, source, 4, 0).text, Render(book, from, source, 4, 1).text,
                                 Render(book, from, source, 4, 2).text};
    EXPECT_EQ(texts[1], "Groceries\r\nBuy fresh milk") << "the source's second rendering";
    copy.text0 = texts[0].c_str();
    copy.text1 = texts[1].c_str();
    copy.text2 = texts[2].c_str();
    EXPECT_NE(book.Raise(5510, (LPARAM)&copy), PUMP_FAIL) << TesNoteError();
    // The order of the messages counts: both answers of the target work on the open copy, and the
    // store message below comes last and puts the finished page into the section.
    EXPECT_NE(book.Raise(PUMP_MSG_FINISH_COPIED_ENTRY, (LPARAM)&copy), PUMP_FAIL) << TesNoteError();
    EXPECT_EQ(TesNoteTitle(made), "Groceries");
    EntryCommitRequest commit{};
    commit.entry = made;
    EXPECT_NE(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&commit), PUMP_FAIL) << TesNoteError();
    EXPECT_EQ(book.Order(into), "p1 p2 Groceries");
    EXPECT_TRUE(book.SequenceIsDense(into));
    EXPECT_EQ(book.Order(from), "Groceries") << "the source stays";
    // The three renderings are plain text and cannot carry bold. A bold "fresh" in the copy
    // therefore proves that its note came from the copied record and was not rebuilt from the
    // texts.
    EXPECT_TRUE(WordIsBold(book.Hwnd(), made, "fresh")) << "the note is the source's own rich text";
    COLORREF colour = 0;
    if (const void* v = BackFieldGet(made, NOTE_F_COLOUR, nullptr)) memcpy(&colour, v, sizeof colour);
    EXPECT_EQ(colour, green);
    // Source and copy are separate open records, so each is closed.
    BackRecClose(made, 0);
    BackRecClose(source, 0);
}
