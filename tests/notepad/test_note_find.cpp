// Find in a Notepad on a real book: a word is found inside a page's rich text (not in its
// control words), in its title and in its categories, each page listed once per hit.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <string.h>

#include "app_data.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "note_fixture.h"
#include "sections/notepad/richtext/richtext.h"

namespace {

const int kResultList = 109;  // the Find dialog's result list
const int kFindAll = 203;

// Stands in for the Find dialog: a hidden popup whose one child is a report list view, which the
// find fills. The test makes a new one for each word, so rows do not carry over from the case
// before.
struct ResultList {
    HWND dialog = nullptr;
    explicit ResultList(HWND book) {
        dialog = CreateWindowExA(0, "STATIC", "Find", WS_POPUP, 0, 0, 400, 300, book, nullptr, nullptr, nullptr);
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 400, 300, dialog,
                        (HMENU)(INT_PTR)kResultList, nullptr, nullptr);
    }
    ~ResultList() {
        // Clearing comes first, while the list still exists; DestroyWindow takes the child list
        // down with its parent.
        FindClearResults(dialog);
        DestroyWindow(dialog);
    }
    int Rows() const { return (int)SendDlgItemMessageA(dialog, kResultList, LVM_GETITEMCOUNT, 0, 0); }
};

// Stores the note without its closing zero, since strlen does not count it.
void SetNote(BackRecord page, const char* rtf) {
    ASSERT_EQ(BackRecLock(page), 1);
    ASSERT_TRUE(BackFieldSet(page, NOTE_F_NOTE, rtf, (int)strlen(rtf)));
    ASSERT_TRUE(BackRecWrite(page, 1));
    BackRecUnlock(page);
}

}  // namespace

TEST(NoteFind, AWordIsFoundInsideAPagesRichTextTitleAndCategoriesButNotInItsControlWords) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(RtfLoadRichEditLibrary());
    BackRecord walrus = book.Add(section, "Zoo", 1);
    BackRecord plain = book.Add(section, "Shopping", 2);
    BackRecord titled = book.Add(section, "Walrus facts", 3);
    ASSERT_GT(walrus, 0);
    ASSERT_GT(plain, 0);
    ASSERT_GT(titled, 0);
    SetNote(walrus, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A {\\b walrus} sleeps\\par}");
    SetNote(plain, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 milk and bread\\par}");
    // The array is 10 bytes: seven letters, the two written zeros and the literal's own zero, all
    // of them passed on by sizeof.
    static const char categories[] = "Animals\0\0";
    ASSERT_EQ(BackRecLock(plain), 1);
    ASSERT_TRUE(BackFieldSet(plain, NOTE_F_CATEGORIES, categories, sizeof categories));
    ASSERT_TRUE(BackRecWrite(plain, 1));
    BackRecUnlock(plain);

    struct Case {
        const char* text;
        // "walrus" gives two rows, the first page's note and the third page's title, so case is
        // ignored. "fonttbl" stands in both stored notes, but as a control word, hence no row.
        int rows;
    } cases[] = {{"walrus", 2}, {"sleeps", 1}, {"Animals", 1}, {"fonttbl", 0}, {"nowhere", 0}};
    for (const Case& c : cases) {
        ResultList find(book.Hwnd());
        lstrcpynA(book.Data()->FindText, c.text, sizeof book.Data()->FindText);
        FindRequest request{};
        request.pass = 1;
        request.dialog = find.dialog;
        request.sectionFilter = (intptr_t)section;
        request.startSection = section;
        request.state = kFindAll;
        EXPECT_NE(book.Raise(PUMP_MSG_FIND, (LPARAM)&request), PUMP_FAIL) << UtilGetErrorCode();
        EXPECT_EQ(find.Rows(), c.rows) << c.text;
        // The request started zeroed, so a nonzero value here was put in during the find.
        ASSERT_TRUE(request.fields);
    }
    for (BackRecord r : {walrus, plain, titled}) BackRecClose(r, 0);
}
