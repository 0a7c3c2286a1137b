// A Notepad web page's update and open buttons on a real book: update refetches the address
// from a server on the loopback address and rewrites the stored page and its date, a failed
// or too large capture leaves both as they were, and open hands the address to the system's
// http handler (a recorder here), an empty address nothing.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "message_boxes.h"
#include "note_fixture.h"
#include "page_server.h"
#include "recorder_handler.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "sections/notepad/note_web.h"

using notepad_web::RecorderAsHandler;

namespace {

// Adds a page and writes it as a web page inside one begin and end of the table's write. The
// note's size counts its closing zero, so "<p>old</p>" goes in as 11 bytes. The record comes back
// still open; the caller closes it.
BackRecord AddWebPage(TesNoteBook& book, SectionInstance* section, const std::string& url, const std::string& stored,
                      const TesDateTime& updated) {
    BackRecord page = book.Add(section, "web", 1);
    BackTable table = section->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    const WORD web = 1;
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_TYPE, &web, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL, url.c_str(), -1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_NOTE, stored.c_str(), (int)stored.size() + 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_URL_UPDATED, &updated, 1));
    EXPECT_TRUE(BackRecWrite(page, 1));
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return page;
}

// The stored page as read back from the book, not from the open record.
struct Stored {
    std::string note;
    TesDateTime updated = {};
};
// Opens the first page in sequence anew and copies its fields out before closing it. A page that
// can't be opened gives an empty note and a zero date, which no test here expects.
Stored ReadBack(SectionInstance* section) {
    Stored out;
    BackRecord page = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, 1);
    if (page <= 0) return out;
    const size_t size = (size_t)BackFieldGetSize(page, NOTE_F_NOTE);
    // strnlen stops at the closing zero or at the field's size, whichever comes first.
    if (const char* note = (const char*)BackFieldGet(page, NOTE_F_NOTE, nullptr))
        out.note.assign(note, strnlen(note, size));
    if (const void* when = BackFieldGet(page, NOTE_F_URL_UPDATED, nullptr)) memcpy(&out.updated, when, sizeof out.updated);
    BackRecClose(page, 0);
    return out;
}

const TesDateTime kOld = {2020, 1, 2, 3, 4, 5, 0};

// Compares down to the minute in spite of its name; the two remaining fields are left out.
bool SameDay(const TesDateTime& a, const TesDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

} // namespace

TEST(NoteWebPage, UpdateRefetchesThePageAndStampsItsDate) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    // The relative pic.gif is resolved against the page's own address, so /news/today.htm turns it
    // into /news/pic.gif in the stored text.
    server.Page("/news/today.htm", "<p>fresh</p><img src=\"pic.gif\">");
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    BackRecord page = AddWebPage(book, section, server.Url("/news/today.htm"), "<p>old</p>", kOld);
    TesScriptedMessageBoxes boxes;
    TesDateTime before = {};
    UtilGetNow(&before);
    EXPECT_EQ(NoteUpdateWebPage(book.Hwnd(), page), 2) << TesNoteError();
    // Closed before reading back, so the check rests on a newly opened record.
    BackRecClose(page, 0);
    const Stored now = ReadBack(section);
    EXPECT_EQ(now.note, "<p>fresh</p><img src=\"" + server.Url("/news/pic.gif") + "\">");
    EXPECT_FALSE(SameDay(now.updated, kOld));
    EXPECT_EQ(now.updated.year, before.year);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(NoteWebPage, AFailedOrTooLargeUpdateKeepsThePageAsItWas) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    // 17 * 1024 * 1024 is 17,825,792 bytes, past the 16 MB (16,777,216) a capture takes.
    server.Page("/big.htm", std::string(17u * 1024u * 1024u, 'z'));
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    for (const char* path : {"/big.htm", "/missing.htm"}) {
        BackRecord page = AddWebPage(book, section, server.Url(path), "<p>kept</p>", kOld);
        // Made anew for each path, so the count of 1 is this update's own box.
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(NoteUpdateWebPage(book.Hwnd(), page), 0) << path;
        EXPECT_EQ(boxes.Count(), 1u) << path << ": the container's box";
        BackRecClose(page, 0);
        const Stored now = ReadBack(section);
        EXPECT_EQ(now.note, "<p>kept</p>") << path;
        EXPECT_TRUE(SameDay(now.updated, kOld)) << path;
        // The page is deleted again so that the next path's page is the first in sequence, which
        // is the one ReadBack opens.
        BackRecord first = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        ASSERT_TRUE(BackRecLock(first));
        ASSERT_TRUE(BackRecDelete(first));
        ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
        BackRecClose(first, 0);
    }
}

TEST(NoteWebPage, OpenHandsTheAddressToTheHttpHandlerAndAnEmptyOneNothing) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_NE(section, nullptr);
    {
        // In place before the open call, as the address goes to whatever http command is
        // registered at that moment.
        RecorderAsHandler recorder;
        BackRecord page = AddWebPage(book, section, "http://tes.example/page.htm", "<p/>", kOld);
        EXPECT_EQ(NoteOpenWebAddress(book.Hwnd(), page), 2);
        EXPECT_EQ(recorder.WaitForArgument(), "http://tes.example/page.htm");
        BackRecClose(page, 0);
    }
    {
        // A second recorder, waited on for 20 tries 50 ms apart: about one second for something to
        // appear, against ten seconds for the default 200.
        RecorderAsHandler recorder;
        BackRecord page = AddWebPage(book, section, "", "<p/>", kOld);
        EXPECT_EQ(NoteOpenWebAddress(book.Hwnd(), page), 2) << "handled, though nothing is opened";
        // Nothing starts: a short wait for a recorder that would have written by then.
        EXPECT_EQ(recorder.WaitForArgument(20), "");
        EXPECT_FALSE(recorder.Ran());
        BackRecClose(page, 0);
    }
}
