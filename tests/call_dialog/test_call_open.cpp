// Opening the call dialog: the new call of the New Call command (dialled kind, timer running),
// the one dialog a section allows, a stored call's country the list lacks, the help topic of
// each way of opening, and a screenshot of the dialog.
#include <stdio.h>

#include "call_program.h"
#include "pixels.h"
#include "util_dialog.h"
#include "util_tabs.h"
#include "../telephony/telephony_fixture.h"

namespace {

// Each test opens the dialog with a different mix of record, kind and extra pointer, then reads
// what that mix decided: the caption, the visible buttons, the chosen status, the timer and the
// help topic. With no record the kind sets the starting state, a stored record fills the boxes,
// and the extra pointer carries either dial information or the call this one is about. The fixture
// adds nothing of its own to the shared one.
class CallOpen : public TesCallProgram {};

int TimerSeconds(CallDialogState* s) {
    // The timer fills in hours, minutes and seconds, so 0, 1, 1 becomes 61. Starting from zeros
    // gives 0 if the read writes nothing.
    int v[3] = {0, 0, 0};
    SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_READ, 0, (LPARAM)v);
    return v[0] * 3600 + v[1] * 60 + v[2];
}

// The topic the dialog answers to the help question.
INT_PTR HelpTopic(CallDialogState* s) {
    // The help message's number is obtained at run time, and the topic comes back as the result of
    // the message itself, so the request can stay zeroed.
    UtilHelpRequest request{};
    return SendMessageA(s->window, UtilGetHelpMessage(), 0, (LPARAM)&request);
}

// Writes an uncompressed 24-bit bitmap. The ASSERT inside leaves only this function, so the
// calling test goes on even when the picture couldn't be opened for writing.
void TesSaveBmp(const TesCanvas& canvas, const char* path) {
    BITMAPINFOHEADER header = {sizeof header, canvas.Width(), canvas.Height(), 1, 24, BI_RGB};
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    // The vector starts zeroed, so the padding is zero.
    const int stride = (canvas.Width() * 3 + 3) & ~3;
    std::vector<BYTE> rows((size_t)stride * canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // A positive height in the header means the rows are stored from the bottom up, so
            // file row 0 is the canvas's last row.
            COLORREF c = canvas.Pixel(x, canvas.Height() - 1 - y);
            BYTE* p = &rows[(size_t)y * stride + (size_t)x * 3];
            // The format stores blue first, then green, then red.
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    // The two sizes are the whole file and the offset of the pixels. The headers take 14 and 40
    // bytes, so the pixels begin at 54, and a 10 by 10 picture with 32-byte rows makes a file of
    // 374 bytes.
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof header + rows.size()), 0, 0,
                             (DWORD)(sizeof file + sizeof header)};
    FILE* out = fopen(path, "wb");
    ASSERT_TRUE(out) << path;
    fwrite(&file, sizeof file, 1, out);
    fwrite(&header, sizeof header, 1, out);
    fwrite(rows.data(), 1, rows.size(), out);
    fclose(out);
}

// The window as the screen shows it, all its children painted.
void Capture(HWND window, TesCanvas* canvas) {
    // The picture is copied from the screen, so the window is put on top first, or whatever covers
    // it would be captured instead.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // Painting is forced now for the window and its children, since the copy below takes whatever
    // the screen holds at that moment.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPendingMessages();
    RECT r;
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas->Dc(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

}  // namespace

TEST_F(CallOpen, NewCallCommandKindOpensADialledCallWithItsTimerRunning) {
    CallDialogState* s = Open(0, 3);
    ASSERT_TRUE(s);
    char caption[128] = "";
    GetWindowTextA(s->window, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), CallLoadText(IDS_CALL_DIALLED_CAPTION));
    EXPECT_FALSE(Visible(s, IDC_CALL_FOLLOW_UP)) << "a new call has no follow-up yet";
    EXPECT_TRUE(Visible(s, IDC_CALL_SAVE_NEW));
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_GETCURSEL, 0, 0), 3) << "the kind chooses the status";
    // The timer runs: its own tick (the one a second brings) moves it on and the duration follows.
    for (int i = 0; i < 61; ++i) SendMessageA(CallItem(s, IDC_CALL_TIMER), WM_TIMER, 1, 0);
    // One tick counts as one second. After 61 of them the duration shows whole minutes only, so it
    // reads 1.
    EXPECT_EQ(TimerSeconds(s), 61);
    EXPECT_EQ(Text(s, IDC_CALL_DURATION), "1");
    EXPECT_EQ(HelpTopic(s), HELP_ID_CALL_DIALLED);
    // It opens centred over the book's client area, not at the window's corner.
    RECT box, client;
    GetWindowRect(s->window, &box);
    // The dialog's owner may be a child window, so its root is taken to get the book's frame.
    HWND book = GetAncestor(GetWindow(s->window, GW_OWNER), GA_ROOT);
    ASSERT_TRUE(book);
    GetClientRect(book, &client);
    // The rectangle is passed as two points, which turns its corners from client into screen
    // coordinates, the ones GetWindowRect uses.
    MapWindowPoints(book, nullptr, (POINT*)&client, 2);
    // One pixel of tolerance covers the rounding when an odd width or height is halved.
    EXPECT_NEAR((box.left + box.right) / 2, (client.left + client.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (client.top + client.bottom) / 2, 1);
}

TEST_F(CallOpen, ASecondRequestForTheSectionOpensNothing) {
    CallDialogState* s = Open(0, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(HelpTopic(s), HELP_ID_CALL_NEW);
    // The refusal shows as a null state, and the count of one confirms that the first dialog is
    // still open.
    EXPECT_EQ(Open(0, 0), nullptr);
    EXPECT_EQ(OpenDialogs(), 1);
    // A request for another section is left alone by the Calls section.
    OpenEntryRequest other = {};
    other.section = Contacts();
    PumpMsg msg = {};
    msg.window = m_window;
    msg.message = PUMP_MSG_OPEN_ENTRY;
    msg.lParam = (LPARAM)&other;
    // The first word tells the handler which section it is answering for. As the request names
    // Contacts, the handler must pass it on with PUMP_CONTINUE and not swallow it.
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)Calls()};
    EXPECT_EQ(CallOpenEntryDialog(&msg, data), PUMP_CONTINUE);
    PumpPendingMessages();
    EXPECT_EQ(OpenDialogs(), 1);
}

TEST_F(CallOpen, StoredCallShowsItsFieldsAndAddsACountryTheListLacks) {
    TelephonyTest::Simulate();
    BackTable table = Calls()->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord call = BackRecCreate(table);
    ASSERT_TRUE(CallEnsureDateTime(m_window, call));
    // The two times are 25 minutes apart, which is the duration expected below.
    TesDateTime start = TesAt(2025, 6, 17, 9, 30), end = TesAt(2025, 6, 17, 9, 55);
    ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_START, &start, 1));
    ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_END, &end, 1));
    for (auto f : {std::make_pair(CALL_FIELD_NUMBER, "555 0100"), std::make_pair(CALL_FIELD_FIRST_NAME, "Ann"),
                   std::make_pair(CALL_FIELD_LAST_NAME, "Smith"), std::make_pair(CALL_FIELD_COUNTRY, "Atlantis (999)"),
                   std::make_pair(CALL_FIELD_AREA_CODE, "12"), std::make_pair(CALL_FIELD_NOTE, "About the order"),
                   std::make_pair(CALL_FIELD_STATUS, "Outgoing"), std::make_pair(CALL_FIELD_EXTENSION, "7"),
                   std::make_pair(CALL_FIELD_COMPANY, "Acme")})
        ASSERT_TRUE(BackFieldSetText(call, f.first, 0, f.second, -1));
    // Numeric fields are set through an address, and this one is 32 bits wide.
    int32_t one = 1;
    ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_USE_CODES, &one, 1));
    ASSERT_TRUE(BackRecWrite(call, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    CallDialogState* s = Open(call);
    ASSERT_TRUE(s);
    char caption[128] = "";
    GetWindowTextA(s->window, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), CallLoadText(IDS_CALL_EDIT_CAPTION));
    EXPECT_FALSE(Visible(s, IDC_CALL_SAVE_NEW)) << "a stored call has no Save and New";
    // The country list has no such entry, so showing it means the dialog added the stored text
    // instead of dropping it.
    EXPECT_EQ(Text(s, IDC_CALL_COUNTRY), "Atlantis (999)") << "the stored country is added and chosen";
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "555 0100");
    EXPECT_EQ(Text(s, IDC_CALL_NAME), CallShownName("Ann", "Smith"));
    EXPECT_EQ(Text(s, IDC_CALL_DURATION), "25");
    EXPECT_EQ(Text(s, IDC_CALL_STATUS), "Outgoing");
    EXPECT_EQ(Text(s, IDC_CALL_EXTENSION), "7");
    EXPECT_TRUE(s->codesInitialised);
    EXPECT_EQ(HelpTopic(s), HELP_ID_CALL_EDIT);
    BackRecClose(call, 0);
}

TEST_F(CallOpen, ScreenshotOfTheCallDialogShowsBothPagesDrawn) {
    TelephonyTest::Simulate();
    CallDialogState* s = Open(0, 0);
    ASSERT_TRUE(s);
    ShowWindow(s->window, SW_SHOW);
    UpdateWindow(s->window);
    RECT r;
    GetWindowRect(s->window, &r);
    TesCanvas whole(r.right - r.left, r.bottom - r.top);
    Capture(s->window, &whole);
    TesSaveBmp(whole, "call-dialog-contact.bmp");
    // An untouched canvas of the same size is the measure for "something was drawn", which needs
    // no stored reference picture.
    TesCanvas blank(whole.Width(), whole.Height());
    EXPECT_GT(whole.CountDifferences(blank), 1000) << "the contact page was drawn";
    UtilSelectTabPage(GetDlgItem(s->window, IDC_CALL_TABS), 1);
    UpdateWindow(s->window);
    // The rectangle measured before the page change is used again, so both pictures have the same
    // size and can be compared pixel by pixel.
    TesCanvas notes(r.right - r.left, r.bottom - r.top);
    Capture(s->window, &notes);
    TesSaveBmp(notes, "call-dialog-notes.bmp");
    EXPECT_GT(notes.CountDifferences(whole), 100) << "the notes page differs from the contact page";
}

TEST_F(CallOpen, ADialledCallOpensPrefilledFromItsDialInfoWithTheTimerRunning) {
    TelephonyTest::Simulate();
    // Zeroed first, so the fields not set below, the country among them, reach the dialog empty.
    // The structure is passed by address and has to live until Open returns.
    DialInfo info = {};
    lstrcpyA(info.number, "7946 0000");
    lstrcpyA(info.firstName, "Ann");
    lstrcpyA(info.lastName, "Smith");
    lstrcpyA(info.company, "Acme");
    lstrcpyA(info.areaCode, "20");
    lstrcpyA(info.extension, "12");
    info.useCodes = 1;
    info.device = 1;
    CallDialogState* s = Open(0, 2, (uintptr_t)&info);
    ASSERT_TRUE(s);
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "7946 0000");
    EXPECT_EQ(Text(s, IDC_CALL_NAME), CallShownName("Ann", "Smith"));
    EXPECT_EQ(s->firstName, "Ann");
    EXPECT_EQ(s->lastName, "Smith");
    EXPECT_EQ(Text(s, IDC_CALL_AREA_CODE), "20");
    EXPECT_EQ(Text(s, IDC_CALL_EXTENSION), "12");
    // The device number from the dial information is the index of the line chosen in the list.
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_LINES), CB_GETCURSEL, 0, 0), 1) << "the line dialled from";
    char company[64] = "";
    // The company box is a control of its own kind, so it is read with its own message, which is
    // given the buffer's size.
    SendMessageA(CallItem(s, IDC_CALL_COMPANY), UTIL_FIELD_GET_TEXT, sizeof company, (LPARAM)company);
    EXPECT_STREQ(company, "Acme");
    int v[3];
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_TIMER), CALL_TIMER_READ, 0, (LPARAM)v), 2) << "the timer runs";
    // The status index equals the kind passed to Open, 2 here, as it is 3 for the New Call
    // command.
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_STATUS), CB_GETCURSEL, 0, 0), 2);
}

TEST_F(CallOpen, ACallAboutAnotherCallOpensLinkedWithItsLinkBoxTicked) {
    BackTable table = Calls()->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord earlier = BackRecCreate(table);
    ASSERT_TRUE(CallEnsureDateTime(m_window, earlier));
    for (auto f : {std::make_pair(CALL_FIELD_FIRST_NAME, "Ann"), std::make_pair(CALL_FIELD_LAST_NAME, "Smith"),
                   std::make_pair(CALL_FIELD_NUMBER, ""), std::make_pair(CALL_FIELD_NOTE, ""),
                   std::make_pair(CALL_FIELD_STATUS, ""), std::make_pair(CALL_FIELD_COMPANY, ""),
                   std::make_pair(CALL_FIELD_AREA_CODE, ""), std::make_pair(CALL_FIELD_COUNTRY, ""),
                   std::make_pair(CALL_FIELD_EXTENSION, "")})
        ASSERT_TRUE(BackFieldSetText(earlier, f.first, 0, f.second, -1));
    int32_t zero = 0;
    for (int field : {CALL_FIELD_USE_CODES, CALL_FIELD_COMPLETED, CALL_FIELD_DIAL_FLAGS, 1})
        ASSERT_TRUE(BackFieldSet(earlier, field, &zero, 1));
    ASSERT_TRUE(BackRecWrite(earlier, 1));
    // The new call starts as a copy of the earlier one. It is made within the table write but not
    // written itself, so at this point only the earlier call has been stored.
    BackRecord copy = BackRecCopy(table, earlier, 0);
    ASSERT_GT(copy, 0);
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // The copy is the record being edited and the earlier call travels as the extra value, which
    // is what puts the dialog into linked mode. Both records stay the test's to close.
    CallDialogState* s = Open(copy, 0, (uintptr_t)earlier);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->linkedMode);
    char caption[128] = "";
    GetWindowTextA(s->window, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), CallLoadText(IDS_CALL_LINKED_CAPTION));
    EXPECT_FALSE(Visible(s, IDC_CALL_FOLLOW_UP));
    EXPECT_FALSE(Visible(s, IDC_CALL_SAVE_NEW));
    EXPECT_TRUE(Visible(s, IDC_CALL_LINK));
    EXPECT_TRUE(CallIsChecked(s, IDC_CALL_LINK));
    // The tick box names the person of the earlier call, so the user can see what is being linked.
    EXPECT_NE(Text(s, IDC_CALL_LINK).find("Ann"), std::string::npos) << Text(s, IDC_CALL_LINK);
    EXPECT_EQ(HelpTopic(s), HELP_ID_CALL_LINKED);
    BackRecClose(copy, 0);
    BackRecClose(earlier, 0);
}

// A call the book's filter hides is on no page, but its links still open it: the dialog opens
// with its fields and no place in the section's order, and its OK stores the edit.
TEST_F(CallOpen, ACallTheBooksFilterHidesOpensAllTheSame) {
    BackTable table = Calls()->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord call = BackRecCreate(table);
    ASSERT_TRUE(CallEnsureDateTime(m_window, call));
    const TesDateTime start = TesAt(2025, 6, 17, 9, 30), end = TesAt(2025, 6, 17, 9, 55);
    ASSERT_TRUE(BackFieldSet(call, CALL_FIELD_START, &start, 1) && BackFieldSet(call, CALL_FIELD_END, &end, 1));
    ASSERT_TRUE(BackFieldSetText(call, CALL_FIELD_NUMBER, 0, "555 0100", -1));
    ASSERT_TRUE(BackFieldSetText(call, CALL_FIELD_NOTE, 0, "About the order", -1));
    ASSERT_TRUE(BackRecWrite(call, 1));
    ASSERT_TRUE(BackTableEndWrite(table, 1));
    // The book shows only the calls to another number.
    char name[128] = "";
    ASSERT_TRUE(BackTableGetName(table, name, sizeof name));
    // The table names form a list ended by an empty name, hence the two null characters. Joining
    // std::string values keeps them, where a C string function would stop at the first.
    const std::string tables = std::string(name) + '\0' + '\0';
    char shown[] = "555 0000";
    // The stored call has 555 0100 and the filter admits only 555 0000, so the call is hidden. The
    // condition points at the text and the filter points at the condition and the table list, so
    // all of them are kept as locals while the filter is handed over.
    FilterCondition condition{CALL_FIELD_NUMBER, BACK_FILTER_EQUAL, 0, shown, 0, 0};
    FilterDescriptor filter{&condition, 1, tables.c_str()};
    ASSERT_TRUE(BackFileSetFilter(m_window, m_app->BookFile, &filter));
    CallDialogState* s = Open(call);
    ASSERT_TRUE(s) << "the hidden call's dialog opened";
    EXPECT_EQ(Text(s, IDC_CALL_NOTES), "About the order");
    // A position of -1 stands for no place, and it must not count as a failure: no error may be
    // pending after the dialog has opened.
    EXPECT_EQ(s->position, -1) << "no place in the section's order";
    EXPECT_FALSE(UtilIsErrorPending());
    Type(s, IDC_CALL_NOTES, "Order confirmed");
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_EQ(OpenDialogs(), 0) << "saved and closed";
    UtilClearError();
    // The filter is taken off before the calls are read back, because the edited call still has
    // the hidden number.
    ASSERT_TRUE(BackFileSetFilter(m_window, m_app->BookFile, nullptr));
    std::vector<BackRecord> calls = CallRecords();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(FieldText(calls[0], CALL_FIELD_NOTE), "Order confirmed");
    // CallRecords returns open records, so each is closed here, apart from the test's own handle
    // to the same call.
    for (BackRecord r : calls) BackRecClose(r, 0);
    BackRecClose(call, 0);
}
