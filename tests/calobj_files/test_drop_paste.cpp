// Text dropped on a page and calendar data pasted from the real clipboard: each entry stored
// by its section and linked to its web address; a web address read whole from a server on the
// loopback address; refusals, foreign formats and failed downloads leave the book unchanged.
#include "loopback_server.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "entry/entry_dragdrop.h"
#include "entry/entry_handlers.h"
#include "exchange/exchange_handlers.h"
#include "import_book.h"
#include "message_boxes.h"
#include "util_error.h"

namespace {

std::string Events(int count, int padding = 0) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
    for (int i = 0; i < count; ++i) {
        char lines[256];
        snprintf(lines, sizeof lines,
                 "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTART:2024%02d%02dT100000\r\nDTEND:2024%02d%02dT110000\r\n"
                 "SUMMARY:Event %d\r\n",
                 i, i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 28 + 1, i);
        text += lines;
        if (padding) text += "DESCRIPTION:" + std::string((size_t)padding, 'x') + "\r\n";
        if (i == 0) text += "URL:http://example.com/first\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

HGLOBAL Block(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

// The sections' store (5474) as doubles of them: the record is written unless this is the
// refused one; the 5465 insertion and the drop handler registered as the program does.
struct DropBook : ImportBook {
    int refuseAt = 0;
    int seen = 0;
    DropBook() {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, PUMP_APPEND, words, Store, nullptr));
        // The paste target names the Calendar, as a drop on its tab does.
        uintptr_t target[PUMP_CALLER_WORDS] = {0, 0, 0, 0, (uintptr_t)Section(256)};
        EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_INSERT_ENTRY, PUMP_APPEND, target, ClipboardCopyCommand, nullptr));
        EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_DROP_URL, PUMP_APPEND, nullptr, ImpDropUrlText, nullptr));
    }
    static int Store(PumpMsg* msg, uintptr_t* data) {
        auto* self = (DropBook*)data[0];
        auto* request = (EntryCommitRequest*)msg->lParam;
        if (++self->seen == self->refuseAt) return PUMP_CONTINUE;
        if (!BackRecWrite(request->entry, 1)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_CONTINUE;
    }
    int Drop(const std::string& text, UINT format = CF_TEXT) {
        HGLOBAL block = Block(text);
        EntryDropRequest drop = {nullptr, TYMED_HGLOBAL, block, nullptr, {0, 0}, format};
        int answer = PumpRaiseEventEvent(Hwnd(), PUMP_MSG_DROP_URL, 0, (LPARAM)&drop, nullptr, nullptr);
        GlobalFree(block);
        if (UtilIsErrorPending()) error = UtilGetError()->m_text, code = UtilGetErrorCode();
        UtilClearError();
        return answer;
    }
    std::string error;
    int code = 0;
    // A section that stores a copy of the dropped record, as one that brings its own copy
    // into the book does, hands the copy back in the node and closes the record it was given,
    // as the paste's own handler does: the originals it was given.
    std::vector<BackRecord> originals;
    void StoreCopies() {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
        EXPECT_TRUE(PumpAddEventEvent(Hwnd(), PUMP_MSG_INSERT_ENTRY, PUMP_FRONT, words, InsertCopy, nullptr));
    }
    static int InsertCopy(PumpMsg* msg, uintptr_t* data) {
        auto* self = (DropBook*)data[0];
        auto* node = (ImportObjectNode*)msg->lParam;
        BackRecord original = (BackRecord)node->payload;
        BackRecord copy = BackRecCopy(BackRecGetTable(original), original, 0);
        if (copy <= 0) return PUMP_FAIL;
        if (!BackRecWrite(copy, 1)) {
            BackRecClose(copy, 0);
            return PUMP_FAIL;
        }
        self->originals.push_back(original);
        BackRecClose(original, 0);
        node->payload = (uintptr_t)copy;
        return PUMP_HANDLED;
    }
};

// Whether a record handle is still open: a closed one is no record handle any more.
bool IsOpenRecord(BackRecord record) {
    UtilClearError();
    UtilTrap trap(1);
    BackRecIsStored(record);
    bool open = trap.Hits() == 0;
    UtilClearError();
    return open;
}

}  // namespace

TEST(CalObjDrop, DroppedTextStoresEachEntryThroughItsSectionAndLinksItsWebAddress) {
    DropBook book;
    ASSERT_TRUE(book.Opened());
    EXPECT_EQ(book.Drop(Events(3)), PUMP_CONTINUE) << book.error;
    std::vector<BackRecord> e = book.Entries(256);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(ImportBook::Text(e[0], 9), "Event 0");
    EXPECT_EQ(ImportBook::Links(e[0]), std::vector<std::string>{"http://example.com/first"});
    EXPECT_TRUE(ImportBook::Links(e[1]).empty());
    Release(e);
    book.Reopen();
    EXPECT_EQ(book.Count(256), 3u) << "stored in the book file";
}

// The section hands back a stored copy: the copy and the original it was made from are each
// closed once (a second close would fail the drop).
TEST(CalObjDrop, ASectionThatStoresACopyHasTheCopyAndTheOriginalClosedOnceEach) {
    DropBook book;
    ASSERT_TRUE(book.Opened());
    book.StoreCopies();
    EXPECT_EQ(book.Drop(Events(3)), PUMP_CONTINUE) << book.error;
    EXPECT_EQ(book.error, "");
    ASSERT_EQ(book.originals.size(), 3u);
    for (BackRecord original : book.originals) EXPECT_FALSE(IsOpenRecord(original)) << "the original was left open";
    std::vector<BackRecord> e = book.Entries(256);
    ASSERT_EQ(e.size(), 3u) << "the copies are the stored entries";
    EXPECT_EQ(ImportBook::Links(e[0]), std::vector<std::string>{"http://example.com/first"});
    Release(e);
}

TEST(CalObjDrop, ARefusalAtTheSecondRecordStopsAndStoresNothingMore) {
    DropBook book;
    ASSERT_TRUE(book.Opened());
    book.refuseAt = 2;
    EXPECT_EQ(book.Drop(Events(4)), PUMP_FAIL);
    EXPECT_EQ(book.seen, 2) << "the records after the refusal were closed, not offered";
    EXPECT_EQ(book.Count(256), 1u);
}

TEST(CalObjDrop, AWebAddressIsReadWholeFromTheServerInChunks) {
    // About 30 KB: well beyond one 10,240-byte read.
    std::string body = Events(120, 160);
    ASSERT_GT(body.size(), 30000u);
    LoopbackServer server(body);
    ASSERT_TRUE(server.Ok());
    DropBook book;
    ASSERT_TRUE(book.Opened());
    EXPECT_EQ(book.Drop(server.Url() + "\r\n"), PUMP_CONTINUE) << book.error;
    EXPECT_EQ(server.Served(), 1);
    EXPECT_EQ(book.Count(256), 120u) << "every event of the file, the last one included";
}

TEST(CalObjDrop, AnAddressThatCannotBeOpenedShowsTheDownloadMessageAndImportsNothing) {
    int port = ClosedLoopbackPort();
    ASSERT_NE(port, 0);
    DropBook book;
    ASSERT_TRUE(book.Opened());
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(book.Drop("http://127.0.0.1:" + std::to_string(port) + "/none.ics"), PUMP_FAIL);
    ASSERT_EQ(boxes.Count(), 1u);
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), 11422, text, sizeof text);
    EXPECT_EQ(boxes.Shown()[0], text);
    EXPECT_NE(boxes.Flags()[0] & MB_ICONEXCLAMATION, 0u);
    EXPECT_EQ(book.Count(256), 0u);
}

TEST(CalObjDrop, MoreThanSixteenMegabytesCountsAsAFailedDownload) {
    std::string body = Events(1, 17 * 1024 * 1024);
    LoopbackServer server(body);
    ASSERT_TRUE(server.Ok());
    DropBook book;
    ASSERT_TRUE(book.Opened());
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(book.Drop(server.Url()), PUMP_FAIL);
    EXPECT_EQ(boxes.Count(), 0u) << "the address was opened; the size failed it";
    EXPECT_EQ(book.Count(256), 0u);
}

TEST(CalObjDrop, CapitalLettersRichTextAndADividerWithoutItsSection) {
    LoopbackServer server(Events(1));
    ASSERT_TRUE(server.Ok());
    DropBook book;
    ASSERT_TRUE(book.Opened());
    // Not "http://" exactly: the address is the text itself, which holds no calendar.
    std::string url = server.Url();
    std::string capitals = "HTTP://" + url.substr(7);
    EXPECT_EQ(book.Drop(capitals), PUMP_FAIL);
    EXPECT_EQ(server.Served(), 0);
    // Rich text is left to other handlers.
    EXPECT_EQ(book.Drop(Events(1), RegisterClipboardFormatA("Rich Text Format")), PUMP_CONTINUE);
    EXPECT_EQ(book.Count(256), 0u);
    // A divider leaf that names no section.
    SectionInstance* leaf = nullptr;
    for (SectionInstance* s = book.Data()->SectionInstances; s && !leaf; s = s->next)
        if (s->leafWord && s->ownerData) leaf = s;
    ASSERT_TRUE(leaf);
    auto* leafData = (SectionLeafData*)leaf->ownerData;
    SectionInstance* named = leafData->section;
    leafData->section = nullptr;
    SectionInstance* left = book.Data()->LeftSection;
    SectionInstance* right = book.Data()->RightSection;
    book.Data()->LeftSection = leaf;
    book.Data()->RightSection = nullptr;
    EXPECT_EQ(book.Drop(Events(1)), PUMP_FAIL);
    EXPECT_EQ(book.code, 86);
    EXPECT_EQ(book.error, "Problem with divider's section instance");
    book.Data()->LeftSection = left;
    book.Data()->RightSection = right;
    leafData->section = named;
    EXPECT_EQ(book.Count(256), 0u);
}

namespace {

void PutOnClipboard(HWND window, const std::vector<std::pair<UINT, std::string>>& items) {
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    for (const auto& item : items) SetClipboardData(item.first, Block(item.second));
    CloseClipboard();
}

// Raises the paste with the one-shot handler attached as the clipboard code attaches it;
// the answer, and the record nodes handed back per table type.
int Paste(ImportBook& book, std::map<DWORD, int>* records) {
    EXPECT_TRUE(PumpAddTransientEventEvent(book.Hwnd(), PUMP_MSG_PASTE_OWN, PUMP_FRONT, nullptr, ImpPasteCalendarText,
                                           nullptr, PUMP_MSG_PASTE_OWN));
    uintptr_t request[2] = {};
    int answer = PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_PASTE_OWN, 0, (LPARAM)request, nullptr, nullptr);
    auto* list = (ImportObjectNode*)request[1];
    for (ImportObjectNode* o = list; o; o = o->next)
        for (auto* r = (ImportObjectNode*)o->payload; r; r = r->next)
            ++(*records)[BackRecGetTableType((BackRecord)r->payload)];
    ImpFreeResultList(&list);
    UtilClearError();
    return answer;
}

}  // namespace

TEST(CalObjPaste, CalendarDataComesFirstThenPlainTextAndAnythingElseIsLeftAlone) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane\r\nEND:VCARD\r\n";
    std::map<DWORD, int> records;
    PutOnClipboard(book.Hwnd(), {{ImpFormatId(IMP_CF_VCARD30), card}, {ImpFormatId(IMP_CF_ICAL20), Events(2)}});
    EXPECT_EQ(Paste(book, &records), PUMP_HANDLED);
    EXPECT_EQ(records, (std::map<DWORD, int>{{256, 2}})) << "the iCalendar data, not the card";
    records.clear();
    PutOnClipboard(book.Hwnd(), {{CF_TEXT, card}});
    EXPECT_EQ(Paste(book, &records), PUMP_HANDLED);
    EXPECT_EQ(records, (std::map<DWORD, int>{{1024, 1}}));
    records.clear();
    PutOnClipboard(book.Hwnd(), {{RegisterClipboardFormatA("Tes test format"), card}});
    EXPECT_EQ(Paste(book, &records), PUMP_CONTINUE);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(book.Count(256) + book.Count(1024), 0u) << "pasted records are handed back, not stored";
}
