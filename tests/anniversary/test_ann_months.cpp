// The month blocks of the date views: an entry moved onto a month keeps its day where the
// month has it and takes the month's last day where not; a double click makes a new entry on
// the month's first day in the entry dialog, and nothing in a read-only book.
#include <gtest/gtest.h>

#include "ann_fixture.h"
#include "book/book_handlers.h"
#include "framework_window.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

struct OpenWatch {
    int asked = 0;
    TesDateTime date{};
};

int WatchOpen(PumpMsg* msg, uintptr_t* data) {
    auto* watch = (OpenWatch*)data[0];
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    ++watch->asked;
    if (request && request->entry) watch->date = TesAnnDate((BackRecord)request->entry, ANN_F_START);
    return PUMP_HANDLED;  // as the dialog does when it opened
}

struct PumpObjectAttributes Block(SectionInstance* section, int page, int id) {
    struct PumpObjectAttributes a = {};
    a.type = ANN_CLASS_BLOCK;
    a.id = (UINT)id;
    a.rect = {0, 0, 100, 100};
    a.selectionValue = (uintptr_t)section;
    a.keyData = (uintptr_t)section;
    a.kindData[0] = (uintptr_t)page;
    a.kindData[2] = (uintptr_t)AnnGetState(section);
    return a;
}

}  // namespace

TEST(AnnMonths, AnEntryMovedOntoAMonthKeepsItsDayWhereTheMonthHasIt) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    const struct {
        TesDateTime date;
        int page;
        int id;
        const char* want;
    } rows[] = {
        {TesDay(1990, 1, 31), 802, 0, "2001-04-30"},  // April of the page's year
        {TesDay(1990, 3, 31), 801, 1, "2001-02-28"},
        {TesDay(1990, 3, 31), 5, 1, "1802-02-28"},
        {TesDay(1996, 1, 29), 781, 1, "1996-02-29"},
        {TesDay(1990, 5, 15), 802, 2, "2001-06-15"},
        {TesDay(1990, 5, 15), 0, 2, "1990-05-15"},  // no month before the first page
    };
    for (const auto& row : rows) {
        BackRecord record = BackRecCreate(section->sectionTable);
        ASSERT_GT(record, 0);
        ASSERT_TRUE(BackFieldSet(record, ANN_F_START, &row.date, 1));
        const struct PumpObjectAttributes block = Block(section, row.page, row.id);
        EXPECT_TRUE(AnnMoveEntryToMonth(record, &block)) << row.want;
        EXPECT_EQ(TesAnnStamp(TesAnnDate(record, ANN_F_START)).substr(0, 10), row.want);
        BackRecClose(record, 0);
    }
}

TEST(AnnMonths, ADoubleClickOnAMonthOpensANewEntryOnItsFirstDayButNotInAReadOnlyBook) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    OpenWatch watch;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&watch};
    PumpHandler* node = PumpAddEventEvent(book.Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, words, WatchOpen, nullptr);
    ASSERT_TRUE(node);
    PumpWindow* record = PumpFindWindow(book.Hwnd())->record;
    struct PumpObjectAttributes a = Block(section, 803, 1);  // August 2001
    PumpObject* block = PumpAppendChildObject(book.Hwnd(), record->root, &a, nullptr, nullptr);
    ASSERT_TRUE(block);

    PumpMsg msg{};
    EXPECT_EQ(PumpEventCountedRaise(book.Hwnd(), WM_LBUTTONDBLCLK, 0, 0, block, &msg), PUMP_HANDLED);
    EXPECT_EQ(watch.asked, 1);
    EXPECT_EQ(TesAnnStamp(watch.date).substr(0, 10), "2001-08-01");

    // The same click in a book opened for reading only makes nothing.
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile reader = BackFileOpenConvert(nullptr, 0, &book.Data()->BookFileName, kTags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(reader, 0);
    const BackFile own = section->bookFile;
    section->bookFile = reader;
    msg = PumpMsg();
    PumpEventCountedRaise(book.Hwnd(), WM_LBUTTONDBLCLK, 0, 0, block, &msg);
    section->bookFile = own;
    BackFileClose(reader);
    EXPECT_EQ(watch.asked, 1) << "no new entry in a read-only book";
    EXPECT_EQ(msg.result, 0);
    PumpRemoveObject(book.Hwnd(), block);
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_OPEN_ENTRY, node);
}

namespace {

struct ControlKey {
    BYTE keys[256] = {};
    explicit ControlKey(bool down) {
        GetKeyboardState(keys);
        BYTE changed[256];
        memcpy(changed, keys, sizeof changed);
        changed[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(changed);
    }
    ~ControlKey() { SetKeyboardState(keys); }
};

std::vector<std::string> Dated(SectionInstance* section) {
    std::vector<std::string> out;
    for (BackRecord r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -1); r > 0;
         r = BackRecOpenAt(section->sectionTable, ANN_F_KEY, -2)) {
        out.push_back(TesAnnSubject(r) + " " + TesAnnStamp(TesAnnDate(r, ANN_F_START)).substr(0, 10));
        BackRecClose(r, 0);
    }
    return out;
}

}  // namespace

TEST(AnnMonths, DroppedEntriesMoveIntoTheMonth) {
    // With Ctrl the drop asks the repeat service first, which needs a whole book: the
    // program's tests drop with Ctrl.
    {
        TesAnnBook book;
        SectionInstance* section = book.LoadOne();
        ASSERT_TRUE(section);
        BackRecord entry = book.Add(section, "Moved", TesDay(1990, 1, 31), true);
        ASSERT_GT(entry, 0);
        PumpWindow* record = PumpFindWindow(book.Hwnd())->record;
        struct PumpObjectAttributes a = Block(section, 802, 0);  // April 2001
        PumpObject* block = PumpAppendChildObject(book.Hwnd(), record->root, &a, nullptr, nullptr);
        ASSERT_TRUE(block);
        ASSERT_TRUE(SelSelectEntry(book.Hwnd(), (uintptr_t)entry, (uintptr_t)section));
        {
            ControlKey ctrl(false);
            PumpMsg msg{};
            EXPECT_NE(PumpEventCountedRaise(book.Hwnd(), PUMP_MSG_DROP, 0, 0, block, &msg), PUMP_FAIL)
                << (UtilIsErrorPending() ? UtilGetError()->m_text : "");
        }
        EXPECT_EQ(Dated(section), (std::vector<std::string>{"Moved 2001-04-30"})) << "31 January on April";
        PumpRemoveObject(book.Hwnd(), block);
        BackRecClose(entry, 0);
    }
}
