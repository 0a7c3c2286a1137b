// The Customize dialog on a real book, run for real with scripted answers: the binder
// radio buttons and sample, the sections page's buttons, moving sections, the immediate
// changes and Cancel, writing the user set-up, the backup copy and the text preview.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book_settings_res.h"
#include "bookfile/book_record.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/customize.h"
#include "bookfile/section_list.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pixels.h"
#include "render/render.h"
#include "render/settings.h"
#include "render/stock.h"
#include "section_class.h"
#include "settings_book.h"
#include "tsutil.h"

// ---- stand-ins for services other developers build

// The section lists of dialogs: the covers and every section not attached (bit 4) to the
// one before it, in book order, each named by its row.
BOOL SectFillSectionList(HWND list, BOOL covers, BOOL) {
    // Without book data the loop has nothing to walk: the list ends up empty, but the dialog is
    // still notified below.
    AppData* app = AppGetData(BookGetWindow(list));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next) {
        const bool cover = s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER;
        if (cover && !covers) continue;
        if (!cover) {
            int absent = 0;
            const void* flags = BackFieldGet(s->sectionRecord, SECTIONS_FIELD_FLAGS, &absent);
            // A section without a leafWord is left out. Missing flags count as not attached; flags
            // such as 0x84 contain bit 4, so that section moves with the one before it and gets no
            // row.
            if (!s->leafWord || (flags && !absent && (*(const DWORD*)flags & 4))) continue;
        }
        const char* name = cover ? (s->type == SECTION_TYPE_FRONT_COVER ? "Front" : "Back")
                                 : (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
        // The section pointer goes to the index LB_ADDSTRING returned, because a sorted list may
        // insert the row somewhere other than the end.
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)s);
    }
    // Filling a list box by message sends no selection change, so the dialog is told by hand and
    // can bring its buttons in line with the new rows.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    return TRUE;
}

static std::string g_backupFolder;
static int g_savePrefsApplied = 0;
BOOL PrefsGetBackupFolder(HWND, char* buffer) {
    // The count of 260 includes the terminating null, so at most 259 characters are copied and the
    // caller's buffer must have room for 260 bytes.
    lstrcpynA(buffer, g_backupFolder.c_str(), 260);
    return TRUE;
}
BOOL FileApplySavePrefs(HWND) {
    // Counted so that a test can tell that OK applied the save preferences exactly once.
    ++g_savePrefsApplied;
    return TRUE;
}
// Does nothing and answers 0. A test that needs a section button to have an effect installs its
// own runner with CustSetSectionRunner.
int CustRunSectionDialog(HWND, HWND, UINT, SectionInstance*) { return 0; }

namespace {

const UINT kBookArea = 0x80000200u;

// The binder object of the book on screen, which the apply redraws; the book's layout
// makes it with its painter, here the test does.
bool AddBinder(HWND window) {
    // An object that is already there is kept, so calling this again doesn't append a second one
    // with the same id.
    if (PumpGetObjectFromID(window, kBookArea)) return true;
    PumpObject* root = PumpGetObjectFromID(window, 0);
    if (!root) return false;
    struct PumpObjectAttributes tpl = {};
    tpl.id = kBookArea;
    // The same 300 by 200 as the canvases the binder is painted on, so positions in the object are
    // positions in the picture.
    tpl.rect = {0, 0, 300, 200};
    return PumpAppendChildObject(window, root, &tpl, RenderPaintBookArea, nullptr) != nullptr;
}

// The binder as the book paints it: its own painter on its own object, with what it keeps.
void PaintBinder(HWND window, TesCanvas& canvas) {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    PumpObject* area = PumpGetObjectFromID(window, kBookArea);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->paint(window, canvas.Dc(), area, PumpObjectAttributes(area)));
}

void DropBinderPicture(HWND window) {
    if (PumpObject* area = PumpGetObjectFromID(window, kBookArea)) {
        // The painter keeps its picture as a GDI object in the cursor attribute. The handle is
        // zeroed as soon as it is deleted, so that nothing paints with it or deletes it twice.
        struct PumpObjectAttributes* attr = PumpObjectAttributes(area);
        if (attr->cursor) DeleteObject((HGDIOBJ)attr->cursor);
        attr->cursor = 0;
    }
}

// The open-to list asks the sections to add themselves; here the fixture answers for them.
int ListSectionsCombo(PumpMsg* msg, uintptr_t*) {
    // The request arrives in lParam and names the combo box to fill. Rows carry their section as
    // item data, and both covers appear under the same text, "Cover".
    auto* request = (SectionListRequest*)msg->lParam;
    AppData* app = AppGetData(msg->window);
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        const bool cover = s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER;
        if (!cover && !s->leafWord) continue;
        const char* name =
            cover ? "Cover" : (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        LRESULT at = SendMessageA(request->control, CB_ADDSTRING, 0, (LPARAM)name);
        SendMessageA(request->control, CB_SETITEMDATA, (WPARAM)at, (LPARAM)s);
    }
    return PUMP_CONTINUE;
}

// Opens a real book for each test and runs the dialog on it. A step passed to Run works the open
// dialog and stores what it sees in the test's locals; the checks follow once the dialog has
// closed, when the book shows what was written.
class Customize : public ::testing::Test {
protected:
    // A derived fixture passes its own sections here, because the book is built before SetUp runs.
    explicit Customize(std::vector<TesSettingsSection> sections = TesSettingsBook::DefaultSections())
        : book(sections) {}
    void SetUp() override {
        ASSERT_TRUE(book.Opened());
        g_backupFolder.clear();
        g_savePrefsApplied = 0;
        // The runner is global, so one left by an earlier test would otherwise answer this test's
        // section buttons. TearDown clears it again for the next fixture.
        CustSetSectionRunner(nullptr);
        // Must be registered before the dialog opens: the open-to list is filled by sending this
        // request to the book window.
        ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS_COMBO, PUMP_APPEND, nullptr,
                                      ListSectionsCombo, nullptr));
        ASSERT_TRUE(AddBinder(book.Hwnd()));
    }
    void TearDown() override {
        CustSetSectionRunner(nullptr);
        // The backup folder these tests stand in for may be gone by the time the book closes:
        // closing makes no backup copy of the test's book.
        if (book.Data()) book.Data()->Preferences.CreateBackup = 0;
    }

    // Runs Customize with one scripted step; the command's answer.
    int Run(int button, TesScriptedDialogs::Step step) {
        // Both recorders stand before the dialog opens, so that no box waits for a real user.
        // Their results are copied into the fixture before the function returns, because the
        // recorders end with it.
        TesScriptedMessageBoxes reported;
        TesScriptedDialogs dialogs;
        dialogs.Answer(button, std::move(step));
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = 5001;
        int answer = CustRunDialog(&msg, nullptr);
        shown = dialogs.Count();
        messages = reported.Shown();
        return answer;
    }

    // The list rows' names as the dialog shows them.
    static std::vector<std::string> Rows(HWND dialog) {
        // The controls are children of the tab pages, not of the dialog, so they are found through
        // UtilGetTabItem where GetDlgItem on the dialog would fail.
        HWND list = UtilGetTabItem(dialog, IDC_CUST_SECTIONS);
        std::vector<std::string> rows;
        for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
            char text[128] = "";
            SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            rows.push_back(text);
        }
        return rows;
    }

    static void ChooseRow(HWND dialog, int row) {
        HWND list = UtilGetTabItem(dialog, IDC_CUST_SECTIONS);
        // LB_SETCURSEL sends no notification, so the LBN_SELCHANGE a user's click would cause is
        // sent after it. Without it the dialog would go on showing the previous row.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CUST_SECTIONS, LBN_SELCHANGE), (LPARAM)list);
    }

    // BM_CLICK goes through the button itself: an automatic check box flips its state, and the
    // notification goes to the button's parent, the tab page, which has to pass it on. Clicking a
    // check box therefore toggles it and doesn't set it.
    static void Click(HWND dialog, int id) {
        HWND button = UtilGetTabItem(dialog, id);
        SendMessageA(button, BM_CLICK, 0, 0);
    }

    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(UtilGetTabItem(dialog, id)) != FALSE; }
    static bool Checked(HWND dialog, int id) {
        return SendMessageA(UtilGetTabItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    // Chooses a picker's colour as the user does: the item, then the change notification.
    static void PickColour(HWND dialog, int id, COLORREF colour) {
        HWND picker = UtilGetTabItem(dialog, id);
        // The picker answers -1 for a colour it doesn't offer. The assertion then leaves the
        // helper before the notification, so the dialog isn't told of a choice that never
        // happened.
        ASSERT_GE(SendMessageA(picker, UTIL_CPM_SETCOLOR, 0, colour), 0) << "colour offered";
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)picker);
    }

    // The argument is a row of the combo box, not a picture number. CB_SETCURSEL is silent too,
    // hence the notification sent by hand.
    static void PickTexture(HWND dialog, int texture) {
        HWND combo = UtilGetTabItem(dialog, IDC_CUST_TEXTURE);
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)texture, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CUST_TEXTURE, CBN_SELCHANGE), (LPARAM)combo);
    }

    // The texture sample as the dialog draws it.
    static int WhitePixelsOfSample(HWND dialog, int* total) {
        // Starts from a colour that isn't white, so pixels the dialog fails to draw aren't counted
        // as white.
        TesCanvas canvas(40, 30, RGB(1, 2, 3));
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_STATIC;
        item.CtlID = IDC_CUST_SAMPLE;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = UtilGetTabItem(dialog, IDC_CUST_SAMPLE);
        item.hDC = canvas.Dc();
        item.rcItem = {0, 0, 40, 30};
        // The dialog draws into the canvas before SendMessage returns, and nothing has to be
        // visible on screen.
        SendMessageA(dialog, WM_DRAWITEM, IDC_CUST_SAMPLE, (LPARAM)&item);
        *total = 40 * 30;
        RECT all = {0, 0, 40, 30};
        return canvas.CountColour(RGB(255, 255, 255), all);
    }

    // Walks the book's own chain of sections and not the list box, so it includes attached
    // sections, which Rows leaves out. Sections that are neither a cover nor have a leafWord are
    // skipped.
    std::vector<std::string> StoredOrder() const {
        std::vector<std::string> names;
        for (SectionInstance* s = book.Data()->SectionInstances; s; s = s->next) {
            if (s->type == SECTION_TYPE_FRONT_COVER) names.push_back("Front");
            else if (s->type == SECTION_TYPE_BACK_COVER) names.push_back("Back");
            else if (s->leafWord) names.push_back((const char*)BackFieldGet(s->sectionRecord, 3, nullptr));
        }
        return names;
    }

    TesSettingsBook book;
    // How many dialogs the last Run opened. It guards against a step that never ran.
    size_t shown = 0;
    std::vector<std::string> messages;  // what the dialog reported
};

TEST_F(Customize, OpensOnTheBooksValuesWithTheTextureRadioOfANewBook) {
    // The starting values differ from the expected ones, so a step that never ran can't pass.
    BOOL texture = FALSE, colour = TRUE;
    COLORREF binder = 0;
    std::string width;
    int widthItem = -1, percent = -1;
    EXPECT_EQ(Run(IDCANCEL,
                  [&](HWND d) {
                      texture = Checked(d, IDC_CUST_SHOW_TEXTURE);
                      colour = Checked(d, IDC_CUST_SHOW_COLOUR);
                      SendMessageA(UtilGetTabItem(d, IDC_CUST_BINDER_COLOUR), UTIL_CPM_GETCOLOR, 0, (LPARAM)&binder);
                      widthItem = (int)SendMessageA(UtilGetTabItem(d, IDC_CUST_TAB_WIDTH), CB_GETCURSEL, 0, 0);
                      // GetDlgItemInt looks among direct children only, so it is given the
                      // control's parent, the tab page.
                      percent = (int)GetDlgItemInt(GetParent(UtilGetTabItem(d, IDC_CUST_OVERLAP_PERCENT)),
                                                   IDC_CUST_OVERLAP_PERCENT, nullptr, TRUE);
                  }),
              PUMP_CONTINUE);
    EXPECT_EQ(shown, 1u);
    EXPECT_TRUE(texture);
    EXPECT_FALSE(colour);
    // The top byte 0x02 makes this a palette-relative RGB value. The rest reads blue, green, red:
    // 0x41, 0x40 and 0x00.
    EXPECT_EQ(binder, 0x02414000u);
    EXPECT_EQ(widthItem, 1);
    EXPECT_EQ(percent, 15);
}

TEST_F(Customize, AColourChoosesTheColourRadioAndATextureTheTextureRadio) {
    bool afterColour = false, afterTexture = false;
    int white0 = 0, white5 = 0, total = 0;
    Run(IDCANCEL, [&](HWND d) {
        // A new book starts on the texture radio, so picking a colour has to switch it. Picking a
        // texture afterwards must switch it back.
        PickColour(d, IDC_CUST_BINDER_COLOUR, 0x02ffffff);
        afterColour = Checked(d, IDC_CUST_SHOW_COLOUR) && !Checked(d, IDC_CUST_SHOW_TEXTURE);
        PickTexture(d, 0);
        afterTexture = Checked(d, IDC_CUST_SHOW_TEXTURE) && !Checked(d, IDC_CUST_SHOW_COLOUR);
        white0 = WhitePixelsOfSample(d, &total);
        PickTexture(d, 5);
        white5 = WhitePixelsOfSample(d, &total);
    });
    EXPECT_TRUE(afterColour);
    EXPECT_TRUE(afterTexture);
    EXPECT_EQ(white0, total) << "texture 0: a white sample";
    EXPECT_LT(white5, total) << "a texture fills the sample with its picture";
}

TEST_F(Customize, OkShowsTheNewBinderTextureOnTheBookAtOnce) {
    // A 64 by 64 square around (150, 100), the middle of the 300 by 200 canvas.
    const RECT face = {118, 68, 182, 132};
    TesCanvas before(300, 200), after(300, 200);
    // Painting before the dialog opens matters: the painter keeps its picture, so the second
    // painting shows the new texture only if the apply got rid of the kept one.
    PaintBinder(book.Hwnd(), before);
    EXPECT_TRUE(TesShowsTexture(before, face, 921)) << "a new book's texture";
    EXPECT_EQ(Run(IDOK, [](HWND d) { PickTexture(d, 5); }), PUMP_CONTINUE);
    EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, BOOK_BINDER_TEXTURE), 5u);
    PaintBinder(book.Hwnd(), after);
    EXPECT_TRUE(TesShowsTexture(after, face, 905)) << "the texture chosen, without opening the book again";
    EXPECT_FALSE(TesShowsTexture(after, face, 921));
    // The picture from the second painting is still kept on the object, so the test frees it.
    DropBinderPicture(book.Hwnd());
}

TEST_F(Customize, TheDefaultButtonsPutBackTheSectionAndBinderDefaults) {
    // The local variable hides the fixture's member of the same name, so in this test "shown"
    // means the values read back from the dialog. Most of them start as something the defaults
    // can't be.
    struct Shown {
        COLORREF page = 0, text = 0;
        bool sizeToName = false, overlap = false, percentOn = false;
        int percent = -1;
        LRESULT width = -1;
        std::vector<COLORREF> binder;
        LRESULT texture = -1;
        bool colour = true, textureRadio = false;
        std::string openTo;
    } shown;
    // The order matters: the colours read back are compared with the expected list position by
    // position.
    const int kBinderPickers[] = {IDC_CUST_BINDER_COLOUR, IDC_CUST_CONTROL_COLOUR, IDC_CUST_POCKET_COLOUR,
                                  IDC_CUST_DAY_COLOUR,    IDC_CUST_TODAY_COLOUR,   IDC_CUST_MONTH_COLOUR};
    auto picked = [](HWND d, int id) {
        COLORREF c = 0;
        SendMessageA(UtilGetTabItem(d, id), UTIL_CPM_GETCOLOR, 0, (LPARAM)&c);
        return c;
    };
    EXPECT_EQ(Run(IDOK,
                  [&](HWND d) {
                      // Everything away from its default first.
                      const size_t rows = Rows(d).size();
                      for (size_t i = 0; i < rows; ++i) {
                          ChooseRow(d, (int)i);
                          PickColour(d, IDC_CUST_PAGE_COLOUR, 0x02ffffff);
                          // A click toggles, so it is made only where the box is still off. Every
                          // row then has the automatic text colour on before the defaults are
                          // asked for.
                          if (!Checked(d, IDC_CUST_AUTO_TEXT)) Click(d, IDC_CUST_AUTO_TEXT);
                      }
                      Click(d, IDC_CUST_SIZE_TO_NAME);
                      Click(d, IDC_CUST_OVERLAP);
                      HWND percent = UtilGetTabItem(d, IDC_CUST_OVERLAP_PERCENT);
                      // 40 is an arbitrary value away from the default; the button has to bring
                      // back 15.
                      SetDlgItemInt(GetParent(percent), IDC_CUST_OVERLAP_PERCENT, 40, TRUE);
                      SendMessageA(UtilGetTabItem(d, IDC_CUST_TAB_WIDTH), CB_SETCURSEL, 2, 0);
                      PickTexture(d, 5);
                      for (int id : kBinderPickers) PickColour(d, id, 0x02ffffff);
                      HWND openTo = UtilGetTabItem(d, IDC_CUST_OPEN_TO);
                      // The last row is the last fixed choice, so the defaults have to go back to
                      // another one.
                      SendMessageA(openTo, CB_SETCURSEL, SendMessageA(openTo, CB_GETCOUNT, 0, 0) - 1, 0);

                      // Row 0 is the front cover and row 1 is Tasks. The page and text colours
                      // read below are therefore those of a To Do section.
                      ChooseRow(d, 1);
                      Click(d, IDC_CUST_SECTION_DEFAULTS);
                      Click(d, IDC_CUST_BINDER_DEFAULTS);
                      shown.page = picked(d, IDC_CUST_PAGE_COLOUR);
                      shown.text = picked(d, IDC_CUST_TEXT_COLOUR);
                      shown.sizeToName = Checked(d, IDC_CUST_SIZE_TO_NAME);
                      shown.overlap = Checked(d, IDC_CUST_OVERLAP);
                      shown.percentOn = Enabled(d, IDC_CUST_OVERLAP_PERCENT);
                      shown.percent = (int)GetDlgItemInt(GetParent(percent), IDC_CUST_OVERLAP_PERCENT, nullptr, TRUE);
                      shown.width = SendMessageA(UtilGetTabItem(d, IDC_CUST_TAB_WIDTH), CB_GETCURSEL, 0, 0);
                      for (int id : kBinderPickers) shown.binder.push_back(picked(d, id));
                      HWND texture = UtilGetTabItem(d, IDC_CUST_TEXTURE);
                      // Reads the item data of the chosen row, the value that is stored for the
                      // book, and not the row's position.
                      shown.texture = SendMessageA(texture, CB_GETITEMDATA,
                                                   (WPARAM)SendMessageA(texture, CB_GETCURSEL, 0, 0), 0);
                      shown.colour = Checked(d, IDC_CUST_SHOW_COLOUR);
                      shown.textureRadio = Checked(d, IDC_CUST_SHOW_TEXTURE);
                      char text[128] = "";
                      LRESULT at = SendMessageA(openTo, CB_GETCURSEL, 0, 0);
                      // CB_GETCURSEL answers -1 when nothing is chosen. The text then stays empty
                      // and the comparison below fails cleanly.
                      if (at >= 0) SendMessageA(openTo, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
                      shown.openTo = text;
                  }),
              PUMP_CONTINUE);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // 204: the chosen tab row's kind colours, the tab options' defaults.
    EXPECT_EQ(shown.page, BookGetSectionColourSet(book.Hwnd(), 768, FALSE)) << "Tasks is a To Do";
    EXPECT_EQ(shown.text, BookGetSectionColourSet(book.Hwnd(), 768, TRUE));
    EXPECT_TRUE(shown.sizeToName);
    EXPECT_TRUE(shown.overlap);
    EXPECT_TRUE(shown.percentOn);
    EXPECT_EQ(shown.percent, 15);
    EXPECT_EQ(shown.width, 1) << "the second tab width";
    // 205: the binder's defaults.
    EXPECT_EQ(shown.binder, (std::vector<COLORREF>{0x02414000, 0x02ceefff, 0x02bcc27f, 0x02e1e1e1, 0x020f009f,
                                                   0x02b2b2b2}));
    EXPECT_EQ(shown.texture, 21);
    EXPECT_FALSE(shown.colour);
    EXPECT_TRUE(shown.textureRadio);
    EXPECT_EQ(shown.openTo, TesString(IDS_CUST_OPEN_TO_TODAY)) << "the first fixed choice";

    // OK wrote them: the book record's defaults and every row's colours.
    const struct {
        // Field numbers of the book record with their expected values. Field 4 is the texture 21,
        // field 7 the 15 percent, and field 14 the pocket colour, which stands third among the
        // pickers.
        int field;
        DWORD value;
    } kBook[] = {{3, 0x02414000}, {4, 21},          {5, 1},          {6, 1},          {7, 15},         {8, 1},
                 {9, 0x02ceefff}, {10, 0x02e1e1e1}, {11, 0x020f009f}, {12, 0x02b2b2b2}, {13, 0}, {14, 0x02bcc27f}};
    for (const auto& f : kBook)
        EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, f.field), f.value) << "field " << f.field;
    const struct {
        const char* name;
        DWORD kind;
    } kKinds[] = {{"Tasks", 768}, {"People", 1024}, {"Notes", 1296}};
    int rows = 0;
    for (SectionInstance* s = book.Data()->SectionInstances; s; s = s->next) {
        // Reads a number from the section's record and answers 0xdead for an absent field, so that
        // a missing value can't pass for the 0 expected of field 23.
        auto number = [s](int field) {
            int absent = 0;
            const void* v = BackFieldGet(s->sectionRecord, field, &absent);
            return v && !absent ? *(const DWORD*)v : 0xdeadu;
        };
        // The covers' defaults, light grey pages with black text. The empty branch below leaves
        // them as they are, and a tab's branch replaces both.
        COLORREF page = 0x02c0c0c0, text = 0x02000000;
        if (s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER) {
        } else if (s->leafWord) {
            std::string name = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
            DWORD kind = 0;
            for (const auto& k : kKinds)
                if (name == k.name) kind = k.kind;
            // A tab name that isn't in the table leaves the kind at 0. The test stops there and
            // doesn't compare with the colours of a kind that doesn't exist.
            ASSERT_NE(kind, 0u) << name;
            page = BookGetSectionColourSet(book.Hwnd(), kind, FALSE);
            text = BookGetSectionColourSet(book.Hwnd(), kind, TRUE);
        } else {
            continue;
        }
        ++rows;
        EXPECT_EQ(number(SECTIONS_FIELD_PAGE_COLOUR), page) << rows;
        EXPECT_EQ(number(SECTIONS_FIELD_TEXT_COLOUR), text) << rows;
        EXPECT_EQ(number(23), 0u) << rows << ": the automatic text colour is off";
        // The values were read through the book's own record, so this also checks that they were
        // written to the table and aren't just waiting in it.
        EXPECT_FALSE(BackRecIsModified(s->sectionRecord)) << rows;
    }
    // Counted so that the loop can't pass by skipping rows: two covers and three tabs make five.
    EXPECT_EQ(rows, 5) << "both covers and the three tabs";
}

TEST_F(Customize, APickerChoosesOfferedColoursOnlyAndAnswersMinusOneForOthers) {
    // -2 is neither a row nor the picker's refusal, so an answer that was never taken can't look
    // like either.
    LRESULT offered = -2, unlisted = -2;
    BOOL readAfterUnlisted = TRUE;
    COLORREF read = 0;
    Run(IDCANCEL, [&](HWND d) {
        HWND picker = UtilGetTabItem(d, IDC_CUST_DAY_COLOUR);
        offered = SendMessageA(picker, UTIL_CPM_SETCOLOR, 0, 0x02ffffff);
        SendMessageA(picker, UTIL_CPM_GETCOLOR, 0, (LPARAM)&read);
        // Asked while white is still chosen, which shows that a refused colour also clears the
        // earlier choice.
        unlisted = SendMessageA(picker, UTIL_CPM_SETCOLOR, 0, 0x02123456);
        COLORREF none = 0;
        readAfterUnlisted = (BOOL)SendMessageA(picker, UTIL_CPM_GETCOLOR, 0, (LPARAM)&none);
    });
    EXPECT_GE(offered, 0);
    EXPECT_EQ(read, 0x02ffffffu);
    EXPECT_EQ(unlisted, -1);
    EXPECT_FALSE(readAfterUnlisted) << "an unlisted colour leaves nothing chosen";
}

TEST_F(Customize, ChoosingATabShowsItsPageAndItsControlsAnswerToTheDialog) {
    // Filled from the pages' own WS_VISIBLE bits, because IsWindowVisible also answers false while
    // a parent window is hidden.
    std::vector<bool> visible;
    int current = -1;
    bool fontsCheckedAfterClick = false;
    Run(IDCANCEL, [&](HWND d) {
        // The focus macro is used on these tabs because it makes the control send its selection
        // notifications. TabCtrl_SetCurSel changes the tab silently, and the dialog would not
        // switch pages.
        HWND tabs = GetDlgItem(d, IDC_CUST_TABS);
        // The user picks the third tab: the tab control tells the dialog.
        TabCtrl_SetCurFocus(tabs, 2);
        current = UtilGetCurrentTabPage(tabs);
        // The dialog itself shows once it has started; its pages carry their own visible style.
        for (int i = 0; i < 3; ++i)
            visible.push_back((GetWindowLongPtrA(UtilGetTabPage(tabs, i), GWL_STYLE) & WS_VISIBLE) != 0);
        // A click on a page's control reaches the dialog, which stores the choice at once.
        Click(d, IDC_CUST_FONT_MEDIUM);
        fontsCheckedAfterClick = Checked(d, IDC_CUST_FONT_MEDIUM);
    });
    EXPECT_EQ(current, 2);
    EXPECT_EQ(visible, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(fontsCheckedAfterClick);
    // Stored although the dialog ended with Cancel: the text size takes effect on the click.
    EXPECT_EQ(book.Data()->TextSize, 1);
}

TEST(CustomizeColours, TheAutomaticTextColourDarkensLightPagesAndLightensDarkOnes) {
    // Each channel moves by 96 and stops at 0 or 255: from (100, 200, 50) down to (4, 104, 0),
    // from (200, 100, 180) up to (255, 196, 255). The last two rows fix the border: green 128
    // still lightens and green 129 darkens. The second row lightens in spite of its high red and
    // blue.
    const struct {
        COLORREF page;
        COLORREF text;
    } kCases[] = {
        {0x02000000 | RGB(100, 200, 50), 0x02000000 | RGB(4, 104, 0)},
        {0x02000000 | RGB(200, 100, 180), 0x02000000 | RGB(255, 196, 255)},
        {0x02000000 | RGB(10, 128, 10), 0x02000000 | RGB(106, 224, 106)},
        {0x02000000 | RGB(10, 129, 10), 0x02000000 | RGB(0, 33, 0)},
    };
    for (const auto& c : kCases) EXPECT_EQ(CustAutoTextColour(c.page), c.text) << std::hex << c.page;
}

TEST_F(Customize, MoveButtonsStopAtTheEndsAndEveryRowButtonIsOffOnTheCovers) {
    struct Seen {
        bool up, down, rename, remove;
    };
    std::vector<std::string> rows;
    std::vector<Seen> seen;
    Run(IDCANCEL, [&](HWND d) {
        rows = Rows(d);
        // Takes each row in turn and reads the four buttons after the selection change, which is
        // when the dialog updates them.
        for (int i = 0; i < (int)rows.size(); ++i) {
            ChooseRow(d, i);
            seen.push_back({Enabled(d, IDC_CUST_UP), Enabled(d, IDC_CUST_DOWN), Enabled(d, IDC_CUST_RENAME),
                            Enabled(d, IDC_CUST_REMOVE)});
        }
    });
    // Has to be an assertion: the loop below indexes the expected array by row, and that array has
    // exactly five entries.
    ASSERT_EQ(rows, (std::vector<std::string>{"Front", "Tasks", "People", "Notes", "Back"}));
    const Seen kExpected[] = {
        {false, false, false, false}, {false, true, true, true}, {true, true, true, true},
        {true, false, true, true},    {false, false, false, false},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].up, kExpected[i].up) << rows[i];
        EXPECT_EQ(seen[i].down, kExpected[i].down) << rows[i];
        EXPECT_EQ(seen[i].rename, kExpected[i].rename) << rows[i];
        EXPECT_EQ(seen[i].remove, kExpected[i].remove) << rows[i];
    }
}

TEST_F(Customize, ThePageColourGivesTheAutomaticTextColourWhileItIsOn) {
    COLORREF text = 0;
    bool textOff = false;
    Run(IDOK, [&](HWND d) {
        ChooseRow(d, 1);
        // The box is off to begin with, so one click turns it on. This has to come before the page
        // colour, whose change is what sets the text colour.
        Click(d, IDC_CUST_AUTO_TEXT);
        PickColour(d, IDC_CUST_PAGE_COLOUR, 0x02000000);
        // A black page has green 0, so it lightens: each channel becomes 0 + 96 = 96. The top byte
        // 0x02 stays.
        SendMessageA(UtilGetTabItem(d, IDC_CUST_TEXT_COLOUR), UTIL_CPM_GETCOLOR, 0, (LPARAM)&text);
        textOff = !Enabled(d, IDC_CUST_TEXT_COLOUR);
    });
    EXPECT_EQ(text, 0x02000000u | RGB(96, 96, 96)) << "black pages get text 96 lighter";
    EXPECT_TRUE(textOff);
    // OK wrote the row.
    SectionInstance* tasks = book.Data()->SectionInstances;
    // The loop below tests leafWord before it calls this, so the name is read from tab sections
    // and not from the covers.
    auto name = [](SectionInstance* s) { return std::string((const char*)BackFieldGet(s->sectionRecord, 3, nullptr)); };
    while (tasks && !(tasks->leafWord && name(tasks) == "Tasks")) tasks = tasks->next;
    ASSERT_TRUE(tasks);
    EXPECT_EQ(*(const DWORD*)BackFieldGet(tasks->sectionRecord, SECTIONS_FIELD_PAGE_COLOUR, nullptr),
              0x02000000u);
    // OK must have written the row, so no change is left waiting in the record.
    EXPECT_FALSE(BackRecIsModified(tasks->sectionRecord));
}

// The book for the moving test. Extra has the flags 0x84, which contain bit 4, so it belongs to
// People and has no row of its own. The stored chain is longer than the list the user sees.
class CustomizeAttached : public Customize {
protected:
    CustomizeAttached()
        : Customize({{"Tasks", 768, 3}, {"People", 1024, 1}, {"Extra", 1296, 0x120, 0x84}, {"Notes", 2304, 0}}) {}
};

TEST_F(CustomizeAttached, MovingASectionCarriesItsAttachedRowsAndTheCoversStayAtTheEnds) {
    std::vector<std::string> rows;
    Run(IDOK, [&](HWND d) {
        // Read before anything moves, so this is the opening order.
        rows = Rows(d);
        ChooseRow(d, 2); // People, with Extra attached after it
        // People changes places with Tasks and takes Extra along: People, Extra, Tasks. In the
        // list that is still two rows, so Notes remains row 3 for the next choice.
        Click(d, IDC_CUST_UP);
        ChooseRow(d, 3); // Notes
        Click(d, IDC_CUST_DOWN); // already last: nothing
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"Front", "Tasks", "People", "Notes", "Back"}));
    // Extra still follows People directly. Had it stayed behind, it would now follow Tasks and
    // count as attached to that section.
    EXPECT_EQ(StoredOrder(), (std::vector<std::string>{"Front", "People", "Extra", "Tasks", "Notes", "Back"}));
}

TEST_F(Customize, CancelAfterAnImmediateChangeAppliesTheRestAndTheButtonSaysClose) {
    // The remove button's dialog, standing in for the section dialogs: removes the section.
    CustSetSectionRunner([](HWND bookWindow, HWND, UINT button, SectionInstance* chosen) {
        // The answer 1 tells the dialog that the book has already changed, which is what makes
        // Cancel a Close. The lambda captures nothing, so everything it needs comes in as
        // arguments.
        int r = button == IDC_CUST_REMOVE && SectRemoveSection(bookWindow, chosen, FALSE) ? 1 : 0;
        AddBinder(bookWindow); // the book's layout makes it again after the rebuild
        return r;
    });
    std::string cancelText;
    std::vector<std::string> after;
    Run(IDCANCEL, [&](HWND d) {
        // Picked before the removal and not yet applied. The point of the test is that this
        // pending choice survives the immediate change and is written even though the dialog ends
        // with Cancel.
        PickColour(d, IDC_CUST_BINDER_COLOUR, 0x02ffffff);
        ChooseRow(d, 2); // People
        Click(d, IDC_CUST_REMOVE);
        char text[64] = "";
        GetWindowTextA(GetDlgItem(d, IDCANCEL), text, sizeof text);
        cancelText = text;
        // Read while the dialog is still open, so it shows that the list was filled again without
        // People.
        after = Rows(d);
    });
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(cancelText, TesString(IDS_CUST_CLOSE));
    EXPECT_EQ(after, (std::vector<std::string>{"Front", "Tasks", "Notes", "Back"}));
    EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, BOOK_BINDER_COLOUR), 0x02ffffffu)
        << "the binder colour chosen before was applied";
    // Picking the colour had also moved the radio button from texture to colour, and that choice
    // is applied with it.
    EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, BOOK_SHOWS_COLOUR), 1u);
}

// The counterpart of the test before: the same binder colour is picked, but nothing was changed at
// once, so Cancel drops it.
TEST_F(Customize, CancelWithoutAnImmediateChangeKeepsTheBook) {
    Run(IDCANCEL, [&](HWND d) {
        PickColour(d, IDC_CUST_BINDER_COLOUR, 0x02ffffff);
        ChooseRow(d, 1);
        PickColour(d, IDC_CUST_PAGE_COLOUR, 0x02ffffff);
    });
    EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, BOOK_BINDER_COLOUR), 0x02414000u);
    for (SectionInstance* s = book.Data()->SectionInstances; s; s = s->next)
        EXPECT_FALSE(s->sectionRecord && BackRecIsModified(s->sectionRecord));
}

TEST_F(Customize, OkWritesTheUserSetupAndTheBookRecord) {
    // A user set-up row as a new book has it.
    BackRecord row = BackRecCreate(book.Data()->UserSetupTable);
    BYTE mode = 0;
    BYTE id[8] = {};
    short size = 0;
    BOOL scale = FALSE;
    DWORD page = 0;
    // The chain stops at the first field that can't be set, and the row is written only when all
    // six are in place.
    ASSERT_TRUE(BackFieldSet(row, 3, &mode, 1) && BackFieldSet(row, 4, id, 1) && BackFieldSet(row, 5, &size, 1) &&
                BackFieldSet(row, 6, &scale, 1) && BackFieldSet(row, 7, id, 1) && BackFieldSet(row, 8, &page, 1) &&
                BackRecWrite(row, 1));
    // The step sets five values away from those of the row and the book above. The checks below
    // look for each: large text as 2, scaling on, the second open-to choice as 1, size to name off
    // and the tab width 2.
    Run(IDOK, [&](HWND d) {
        Click(d, IDC_CUST_FONT_LARGE);
        Click(d, IDC_CUST_FONT_SCALE);
        HWND openTo = UtilGetTabItem(d, IDC_CUST_OPEN_TO);
        // The second fixed choice: the page shown last.
        SendMessageA(openTo, CB_SETCURSEL, SendMessageA(openTo, CB_GETCOUNT, 0, 0) - 1, 0);
        // A new book has this on, so the click turns it off and 0 is expected in the record.
        Click(d, IDC_CUST_SIZE_TO_NAME);
        SendMessageA(UtilGetTabItem(d, IDC_CUST_TAB_WIDTH), CB_SETCURSEL, 2, 0);
    });
    EXPECT_EQ(g_savePrefsApplied, 1);
    // Reads the row through a new record, because the one created above still has the values this
    // test put in.
    BackRecord stored = BackRecOpenAt(book.Data()->UserSetupTable, 0, BACK_POS_FIRST);
    // Stops the test on a failed open, before the fields are read through an unusable handle.
    ASSERT_GT(stored, 0);
    EXPECT_EQ(*(const BYTE*)BackFieldGet(stored, 3, nullptr), 1);
    EXPECT_EQ(*(const short*)BackFieldGet(stored, 5, nullptr), 2);
    EXPECT_EQ(*(const BOOL*)BackFieldGet(stored, 6, nullptr), TRUE);
    // OK has to release the row after writing it.
    EXPECT_FALSE(BackRecIsLocked(stored));
    BackRecClose(stored, 0);
    BackRecClose(row, 0);
    EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, BOOK_TAB_SIZE_TO_NAME), 0u);
    EXPECT_EQ(BookRecordValue(book.Data()->BookSettingsRow, BOOK_TAB_WIDTH), 2u);
}

TEST(CustomizeBackup, TheCopyGoesBesideTheBookUnlessThatIsTheBookItself) {
    // The first two rows differ only in the folder's closing backslash, which must not be doubled.
    // In the last two the copy would be the book itself, also when the case differs, and the
    // answer is an empty path.
    const struct {
        const char* book;
        const char* folder;
        const char* copy;
    } kCases[] = {
        {"C:\\Books\\Mine.TS6", "D:\\Backups", "D:\\Backups\\Mine.TS6"},
        {"C:\\Books\\Mine.TS6", "D:\\Backups\\", "D:\\Backups\\Mine.TS6"},
        {"C:\\Program\\Mine.TS6", "C:\\Program", ""},
        {"C:\\Program\\Mine.TS6", "c:\\program\\", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(CustBackupCopyPath(c.book, c.folder), c.copy) << c.book << " " << c.folder;
}

TEST_F(Customize, TheBackupButtonRefusesToWriteOverTheOpenBook) {
    const std::string path = book.Path();
    // Everything before the last backslash is the book's own folder, so the copy's path would be
    // the open book.
    g_backupFolder = path.substr(0, path.find_last_of('\\'));
    WIN32_FILE_ATTRIBUTE_DATA before = {}, after = {};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &before));
    Run(IDCANCEL, [&](HWND d) { Click(d, IDC_CUST_BACKUP); });
    EXPECT_EQ(messages.size(), 1u) << "error 104 is reported";
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after));
    // An unchanged write time shows that the refusal came before anything was written to the book.
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);

    // Into another folder the copy is written.
    TesTempDir other;
    // The same button with another folder: now the copy has to appear there under the book's file
    // name.
    g_backupFolder = other.Path();
    Run(IDCANCEL, [&](HWND d) { Click(d, IDC_CUST_BACKUP); });
    const std::string copy = other.File(path.substr(path.find_last_of('\\') + 1).c_str());
    EXPECT_NE(GetFileAttributesA(copy.c_str()), INVALID_FILE_ATTRIBUTES) << copy;
    DeleteFileA(copy.c_str());
}

TEST(CustomizePreview, TheTextSizeChoicesAreEightTenAndTwelvePoints) {
    // Without scaling the height plays no part: all three sizes come out as chosen at 600 pixels.
    // With scaling, 864 pixels are 648 points, twice 324, so 10 becomes 20.
    const struct {
        int choice;
        BOOL scaled;
        int height;
        int points;
    } kCases[] = {
        {0, FALSE, 600, 8}, {1, FALSE, 600, 10}, {2, FALSE, 600, 12},
        // Scaled: 432 pixels at 96 per inch are 324 points, the size as chosen; twice that doubles it.
        {1, TRUE, 432, 10}, {1, TRUE, 864, 20},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CustPreviewPoints(c.choice, c.scaled, c.height, 96), c.points) << c.choice << " " << c.height;
}

// The rows of the preview that hold ink, for each size choice.
TEST_F(Customize, ThePreviewsTextGrowsWithTheChosenSize) {
    // One count per size, in the order small, medium, large.
    std::vector<int> inkRows;
    Run(IDCANCEL, [&](HWND d) {
        for (int id : {IDC_CUST_FONT_SMALL, IDC_CUST_FONT_MEDIUM, IDC_CUST_FONT_LARGE}) {
            Click(d, id);
            HWND preview = UtilGetTabItem(d, IDC_CUST_PREVIEW);
            RECT r;
            GetClientRect(preview, &r);
            TesCanvas canvas(r.right, r.bottom, RGB(1, 2, 3));
            // Makes the preview draw its client area into the canvas at once, whether or not the
            // window is visible.
            SendMessageA(preview, WM_PRINTCLIENT, (WPARAM)canvas.Dc(), PRF_CLIENT);
            // The corner is taken as the background, which relies on the preview drawing no text
            // there.
            const COLORREF back = canvas.Pixel(0, 0);
            int rows = 0;
            for (int y = 0; y < r.bottom; ++y) {
                RECT line = {0, y, r.right, y + 1};
                // The comparison adds 1 for a row in which at least one pixel differs from the
                // background, and 0 for an empty row.
                rows += canvas.CountColour(back, line) < r.right;
            }
            inkRows.push_back(rows);
        }
    });
    // The comparisons below index three entries, so the count must be certain first.
    ASSERT_EQ(inkRows.size(), 3u);
    EXPECT_GT(inkRows[0], 0);
    EXPECT_LT(inkRows[0], inkRows[1]);
    EXPECT_LT(inkRows[1], inkRows[2]);
    // Large was the last size clicked, and it stays in the book's data although the dialog was
    // cancelled.
    EXPECT_EQ(book.Data()->TextSize, 2) << "the choice is stored at once";
}

} // namespace
