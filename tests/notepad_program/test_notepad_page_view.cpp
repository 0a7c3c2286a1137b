// The running program shows a notepad page: the book turned to a page of a real book holds the
// page's objects from the page body down to the rich-text element of "Page Note", paints the
// page in its colour with the page's bold text and its picture, and keeps them through File
// Close and a command-line open. The screenshot is left beside the build's bin folder.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "note_program.h"
#include "pixels.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "sections/notepad/notepad_handlers.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace pageview {
namespace {

// A light green no other part of the book window is painted in.
const COLORREF kPageColour = 0x02C0F0C0u;

bool PutRedPicture(HWND owner) {
    const int side = 24;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + side * side * 4);
    auto* header = (BITMAPINFOHEADER*)GlobalLock(block);
    header->biSize = sizeof *header;
    header->biWidth = side;
    header->biHeight = side;
    header->biPlanes = 1;
    header->biBitCount = 32;
    auto* pixels = (DWORD*)(header + 1);
    for (int i = 0; i < side * side; ++i) pixels[i] = 0x00FF0000;
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const bool put = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; }
bool Red(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }
bool PageGreen(COLORREF c) { return GetRValue(c) == 0xC0 && GetGValue(c) == 0xF0 && GetBValue(c) == 0xC0; }

// The page objects from the page body down, by id and type, as "id:type" joined by " > ".
std::string Chain(HWND window, std::vector<PumpObject*>* objects) {
    std::string out;
    PumpObject* at = PumpGetObjectFromID(window, NOTE_ID_PAGE_BODY);
    const UINT path[] = {NOTE_ID_BODY_LAYOUT, NOTE_ID_TEXT_AREA, NOTE_ID_TEXT_OBJECT, NOTE_ID_INNER_LAYOUT,
                         NOTE_ID_RICH_TEXT};
    char step[40];
    if (!at) return "no page body";
    snprintf(step, sizeof step, "%x:%u", at->attributes->id, at->attributes->type);
    out = step;
    objects->push_back(at);
    for (UINT id : path) {
        at = PumpGetChildObjectFromID(window, at, id);
        if (!at) return out + " > missing " + std::to_string(id);
        snprintf(step, sizeof step, " > %x:%u", at->attributes->id, at->attributes->type);
        out += step;
        objects->push_back(at);
    }
    return out;
}

CMrvRichEdit* EditorOf(PumpObject* rich) {
    auto* control = rich ? (BookRichFieldControl*)rich->attributes->kindData[2] : nullptr;
    return control ? control->editor : nullptr;
}

std::string EditorText(CMrvRichEdit* editor) {
    char text[256] = "";
    GetWindowTextA(editor->GetSafeHwnd(), text, sizeof text);
    return text;
}

bool FirstWordBold(CMrvRichEdit* editor) {
    HWND control = editor->GetSafeHwnd();
    SendMessageA(control, EM_SETSEL, 0, 3);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

}  // namespace
}  // namespace pageview

namespace {
using pageview::Chain;

class NotepadPageView : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
    // Turns to the Notepad's first page and answers its objects from the body down.
    std::string TurnToFirstPage(HWND window, SectionInstance* pages, std::vector<PumpObject*>* objects) {
        PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)pages, nullptr, nullptr);
        PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)pages, nullptr, nullptr);
        if (!BookTurnTo(window, 4104, pages, 0, 1)) return "no turn: " + std::to_string(UtilGetErrorCode());
        PumpPendingMessages();
        return Chain(window, objects);
    }
};

}  // namespace

TEST_F(NotepadPageView, APageShowsItsObjectsColourBoldTextAndPictureAndKeepsThemThroughReopening) {
    TesTempDir dir;
    const std::string path = dir.File("Pages.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    ASSERT_FALSE(HasFatalFailure());
    SetWindowPos(window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    PumpPendingMessages();
    SectionInstance* pages = NoteProgramFindPages(app);
    ASSERT_TRUE(pages);
    ASSERT_TRUE(NoteProgramNewPage(window, pages, "Page One")) << UtilGetErrorCode();

    // The page gets its colour and a bold word in its note.
    {
        BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        const std::string rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\plain\\f0\\fs36 {\\b WMWMWM}\\par plain words\\par }";
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_NOTE, rtf.c_str(), (int)rtf.size()));
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_COLOUR, &pageview::kPageColour, 1));
        ASSERT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
        // A picture pasted after the words and stored with them, through an editor of its own.
        RECT place = {0, 0, 300, 200};
        CMrvRichEdit* own = RtfCreateEditor(window, nullptr, 0, &place, 0x7001, (uintptr_t)page, NOTE_F_NOTE, 48,
                                            nullptr, nullptr);
        ASSERT_TRUE(own) << UtilGetErrorCode();
        ASSERT_TRUE(pageview::PutRedPicture(window));
        SendMessageA(own->GetSafeHwnd(), EM_SETSEL, -1, -1);
        SendMessageA(own->GetSafeHwnd(), WM_PASTE, 0, 0);
        EXPECT_EQ(own->ObjectCount(), 1);
        EXPECT_TRUE(RtfSaveField(own, (INT_PTR)page, NOTE_F_NOTE, 1)) << UtilGetErrorCode();
        RtfReleaseEditor(own, (uintptr_t)page);
        ASSERT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
        BackRecClose(page, 0);
    }

    std::vector<PumpObject*> objects;
    EXPECT_EQ(TurnToFirstPage(window, pages, &objects),
              "81000008:1401 > 81000006:13 > 8100000b:1397 > 8100000d:1398 > 81000002:13 > 80000195:26");
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(app->RightSection, pages);
    PumpObject* rich = objects.back();
    CMrvRichEdit* editor = pageview::EditorOf(rich);
    ASSERT_TRUE(editor) << "the page's note has its editor";
    EXPECT_NE(pageview::EditorText(editor).find("WMWMWM"), std::string::npos) << pageview::EditorText(editor);
    EXPECT_TRUE(pageview::FirstWordBold(editor));
    PumpObject* titleArea = PumpGetObjectFromID(window, NOTE_ID_RIGHT_TITLE_AREA);
    ASSERT_TRUE(titleArea);
    PumpObject* line = PumpGetChildObjectFromID(window, titleArea, NOTE_ID_TITLE_LINE);
    ASSERT_TRUE(line) << "the title line hangs in the title area";
    EXPECT_TRUE(PumpGetChildObjectFromID(window, line, NOTE_ID_TITLE_TEXT));

    RECT client;
    GetClientRect(window, &client);
    TesCanvas shot(client.right, client.bottom);
    const RECT shownBody = objects[0]->attributes->rect;
    // The turn ends on timers: the screen shows the page once they have run.
    PumpUntil([&] {
        TesShootWindow(window, &shot);
        return TesCountPixels(shot, shownBody, pageview::PageGreen) > 1000;
    });
    CreateDirectoryA("..\\screenshots", nullptr);
    EXPECT_TRUE(TesSaveBitmap(shot, "..\\screenshots\\notepad_page.bmp"));
    const RECT body = objects[0]->attributes->rect;
    const RECT text = rich->attributes->rect;
    EXPECT_GT(TesCountPixels(shot, body, pageview::PageGreen), (body.right - body.left) * (body.bottom - body.top) / 4)
        << "the page shows its colour";
    EXPECT_GT(TesCountPixels(shot, text, pageview::Dark), 60) << "and its text";
    EXPECT_GT(TesCountPixels(shot, text, pageview::Red), 200) << "and its picture";

    // File Close, then the book from the command line: the page comes back as it was.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0) << UtilGetErrorCode();
    PumpPendingMessages();
    pages = NoteProgramFindPages(app);
    ASSERT_TRUE(pages);
    // The reopened book's page, read through an editor of its own: the bold word and the
    // picture are still in its note.
    {
        BackRecord page = BackRecOpenAt(pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        RECT place = {0, 0, 300, 200};
        CMrvRichEdit* own = RtfCreateEditor(window, nullptr, 0, &place, 0x7002, (uintptr_t)page, NOTE_F_NOTE, 48,
                                            nullptr, nullptr);
        ASSERT_TRUE(own) << UtilGetErrorCode();
        EXPECT_EQ(own->ObjectCount(), 1) << "the picture came back";
        EXPECT_TRUE(pageview::FirstWordBold(own)) << "and the bold word";
        EXPECT_NE(pageview::EditorText(own).find("plain words"), std::string::npos);
        RtfReleaseEditor(own, (uintptr_t)page);
        BackRecClose(page, 0);
    }
    // And the reopened book turns to it: the page is on screen with its colour and text.
    objects.clear();
    EXPECT_EQ(TurnToFirstPage(window, pages, &objects),
              "81000008:1401 > 81000006:13 > 8100000b:1397 > 8100000d:1398 > 81000002:13 > 80000195:26");
    EXPECT_EQ(app->RightSection, pages);
    if (objects.size() == 6u) {
        const RECT again = objects[0]->attributes->rect;
        const RECT againText = objects.back()->attributes->rect;
        PumpUntil([&] {
            TesShootWindow(window, &shot);
            return TesCountPixels(shot, again, pageview::PageGreen) > 1000;
        });
        EXPECT_GT(TesCountPixels(shot, again, pageview::PageGreen),
                  (again.right - again.left) * (again.bottom - again.top) / 4)
            << "the reopened page shows its colour";
        EXPECT_GT(TesCountPixels(shot, againText, pageview::Dark), 60) << "and its text";
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
}

TEST_F(NotepadPageView, WithNothingShownTheTextFillsTheBodyAndTabOnTheRightPageLeavesTheTurnToTheBook) {
    TesTempDir dir;
    const std::string path = dir.File("Plain.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    StartProgramWithNewBook(path, &window, &app);
    ASSERT_FALSE(HasFatalFailure());
    SectionInstance* pages = NoteProgramFindPages(app);
    ASSERT_TRUE(pages);
    // Edit Text in the page dialog: the book turns to the new page and its text opens in place.
    ASSERT_TRUE(NoteProgramNewPage(window, pages, "Plain page", IDC_NOTEPAGE_EDIT_TEXT)) << UtilGetErrorCode();
    EXPECT_EQ(app->RightSection, pages) << "the book shows the page";
    {
        std::vector<PumpObject*> shown;
        EXPECT_EQ(Chain(window, &shown),
                  "81000008:1401 > 81000006:13 > 8100000b:1397 > 8100000d:1398 > 81000002:13 > 80000195:26");
        CMrvRichEdit* editor = shown.size() == 6 ? pageview::EditorOf(shown.back()) : nullptr;
        ASSERT_TRUE(editor);
        EXPECT_TRUE(IsWindowVisible(editor->GetSafeHwnd())) << "the page's text is open for editing";
        SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        PumpPendingMessages();
    }
    NotepadState* state = NoteGetState(pages);
    ASSERT_TRUE(state);

    // With the default view the categories line stands under the text.
    std::vector<PumpObject*> objects;
    ASSERT_EQ(TurnToFirstPage(window, pages, &objects),
              "81000008:1401 > 81000006:13 > 8100000b:1397 > 8100000d:1398 > 81000002:13 > 80000195:26");
    EXPECT_TRUE(PumpGetChildObjectFromID(window, objects[1], 0x81000003)) << "the categories line";
    EXPECT_LT(objects[2]->attributes->rect.bottom, objects[1]->attributes->rect.bottom);
    PumpObject* titleArea = PumpGetObjectFromID(window, NOTE_ID_RIGHT_TITLE_AREA);
    ASSERT_TRUE(titleArea);
    PumpObject* title = PumpGetChildObjectFromID(window, titleArea, NOTE_ID_TITLE_TEXT);
    ASSERT_TRUE(title);

    // Keyboard focus: tab on the right page and codes 12-14 leave the answer empty; shift-tab
    // there goes to the left page's title, which a blank left page does not have; a code past
    // 14 is an error.
    struct Move {
        int code;
        int result;
        bool answered;
    } moves[] = {{11, PUMP_CONTINUE, false}, {12, PUMP_CONTINUE, false}, {14, PUMP_CONTINUE, false},
                 {1, PUMP_CONTINUE, true},   {4, PUMP_CONTINUE, true},   {15, PUMP_FAIL, false}};
    for (const Move& m : moves) {
        PumpMsg ask = {};
        ask.window = window;
        ask.wParam = (WPARAM)m.code;
        EXPECT_EQ(NoteMoveFocus(&ask, title, title->attributes), m.result) << m.code;
        EXPECT_EQ(ask.result != 0, m.answered) << m.code;
        if (m.answered) {
            EXPECT_EQ((PumpObject*)ask.result, title) << m.code;
        }
        if (UtilIsErrorPending()) {
            EXPECT_EQ(m.result, PUMP_FAIL) << m.code;
            UtilClearError();
        }
    }

    // View flags 0 and no markers: neither title nor categories nor marker; the text area
    // fills the body.
    state->viewFlags = 0;
    state->preferences &= ~NOTE_PREF_MARKERS;
    ASSERT_TRUE(BookTurnTo(window, 4104, app->FrontCover, 0, 1));
    PumpPendingMessages();
    objects.clear();
    ASSERT_EQ(TurnToFirstPage(window, pages, &objects),
              "81000008:1401 > 81000006:13 > 8100000b:1397 > 8100000d:1398 > 81000002:13 > 80000195:26");
    EXPECT_FALSE(PumpGetChildObjectFromID(window, objects[1], 0x81000003));
    EXPECT_FALSE(PumpGetChildObjectFromID(window, objects[1], 0x81000009));
    EXPECT_EQ(objects[2]->attributes->rect.bottom, objects[0]->attributes->rect.bottom) << "the text fills the body";
    EXPECT_EQ(objects[2]->attributes->rect.top, objects[0]->attributes->rect.top);
    titleArea = PumpGetObjectFromID(window, NOTE_ID_RIGHT_TITLE_AREA);
    ASSERT_TRUE(titleArea);
    PumpObject* line = PumpGetChildObjectFromID(window, titleArea, NOTE_ID_TITLE_LINE);
    ASSERT_TRUE(line);
    EXPECT_FALSE(PumpGetChildObjectFromID(window, line, NOTE_ID_TITLE_TEXT)) << "no title shown";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
    EXPECT_EQ(RtfEditorList, nullptr) << "no page editor outlives the program";
}
