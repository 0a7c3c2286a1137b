// The name typed into the call dialog: the shown form typed again looks nothing up, a name
// the book's contacts know takes that contact, a name nobody has opens the contact-not-found
// dialog and, when nobody is made there, keeps its names unlinked, and a spelling that
// differs from the book's asks which to keep.
#include "call_program.h"

#include "dialogs.h"
#include "sections/address/address.h"
#include "../telephony/telephony_fixture.h"

namespace {

// The tests type into the name box of an open dialog and then start a lookup in one of three ways:
// by leaving the box, by pressing OK, or by calling CallResolveContactName directly. The result is
// read from the dialog state, where contactRecord, firstName and lastName should agree with each
// other. Where a step raises a message box or the contact-not-found dialog, its answer is queued
// before that step, because the box is answered while the step is still running.
class CallNames : public TesCallProgram {
protected:
    // Writes one call inside a single table write and hands the record back still open, so the
    // caller has to close it. The checks are EXPECT and not ASSERT because gtest's ASSERT macros
    // return without a value and can't be used in a function that returns one.
    BackRecord StoredCall(const char* first, const char* last) {
        BackTable table = Calls()->sectionTable;
        EXPECT_TRUE(BackTableBeginWrite(table));
        BackRecord call = BackRecCreate(table);
        EXPECT_TRUE(CallEnsureDateTime(m_window, call));
        // Only the two names carry text. The other seven text fields are stored as empty strings,
        // so a dialog opened on this call has nothing else to show in them.
        for (auto f : {std::make_pair(CALL_FIELD_FIRST_NAME, first), std::make_pair(CALL_FIELD_LAST_NAME, last),
                       std::make_pair(CALL_FIELD_NUMBER, ""), std::make_pair(CALL_FIELD_NOTE, ""),
                       std::make_pair(CALL_FIELD_STATUS, ""), std::make_pair(CALL_FIELD_COMPANY, ""),
                       std::make_pair(CALL_FIELD_AREA_CODE, ""), std::make_pair(CALL_FIELD_COUNTRY, ""),
                       std::make_pair(CALL_FIELD_EXTENSION, "")})
            EXPECT_TRUE(BackFieldSetText(call, f.first, 0, f.second, -1));
        int32_t zero = 0;
        // The bare 1 is a field index like the named ones, and each of the four receives the same
        // 32-bit zero through its address.
        for (int field : {CALL_FIELD_USE_CODES, CALL_FIELD_COMPLETED, CALL_FIELD_DIAL_FLAGS, 1})
            EXPECT_TRUE(BackFieldSet(call, field, &zero, 1));
        EXPECT_TRUE(BackRecWrite(call, 1));
        EXPECT_TRUE(BackTableEndWrite(table, 1));
        return call;
    }
    // Leaving the box is played as its EN_KILLFOCUS notification, so no test has to move the real
    // focus.
    static void Leave(CallDialogState* s) { Click(s, IDC_CALL_NAME, EN_KILLFOCUS); }
};

}  // namespace

TEST_F(CallNames, TheShownFormTypedAgainLooksNothingUpAndAnotherNameTakesItsContact) {
    BackRecord contact = AddContact("Ann", "Smith", 1);
    BackRecord call = StoredCall("Ann", "Smith");
    CallDialogState* s = Open(call);
    ASSERT_TRUE(s);
    // The book does hold Ann Smith, so a contactRecord that stays 0 proves the lookup was skipped,
    // not that it ran and found nobody.
    Type(s, IDC_CALL_NAME, CallShownName("Ann", "Smith").c_str());
    Leave(s);
    EXPECT_EQ(s->contactRecord, 0) << "the names shown were not looked up";
    // The same person in a different form. The step relies on this text not being equal to what
    // CallShownName returns, otherwise it would count as unchanged too.
    Type(s, IDC_CALL_NAME, "Ann Smith");
    Leave(s);
    ASSERT_GT(s->contactRecord, 0) << "a name typed anew is looked up";
    // The state has its own record handle, so the two are compared by the id in field 0 and not by
    // handle value.
    EXPECT_EQ(BackIdCompare(BackFieldGet(s->contactRecord, 0, nullptr), BackFieldGet(contact, 0, nullptr)), 0);
    EXPECT_EQ(s->firstName, "Ann");
    EXPECT_EQ(s->lastName, "Smith");
    // Clearing the box and leaving it forgets the contact and both names.
    Type(s, IDC_CALL_NAME, "");
    Leave(s);
    EXPECT_EQ(s->contactRecord, 0);
    EXPECT_EQ(s->firstName, "");
    EXPECT_EQ(s->lastName, "");
    BackRecClose(call, 0);
    BackRecClose(contact, 0);
}

TEST_F(CallNames, AnUnknownNameOnOkAsksForAContactAndWithoutOneKeepsItsNamesUnlinked) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "Bob Stone");
    Leave(s);
    // Created only after the box was left, so the single dialog counted below is the one OK
    // raised. Its answer must be waiting before the click, which doesn't return until the dialog
    // is done.
    TesScriptedDialogs notFound;
    notFound.Answer(IDCANCEL);
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_EQ(notFound.Count(), 1u) << "the contact-not-found dialog was asked";
    ASSERT_EQ(CallCount(), 1);
    // The ASSERT on the count guards this back(), which would be undefined on an empty list. The
    // record comes back open and is closed at the end.
    BackRecord call = CallRecords().back();
    EXPECT_EQ(FieldText(call, CALL_FIELD_FIRST_NAME), "Bob");
    EXPECT_EQ(FieldText(call, CALL_FIELD_LAST_NAME), "Stone");
    BackLink link = BackLinkOpenFirst(call, CALL_LINK_CONTACT);
    // Zero or below means no link was opened. Should one turn up, the test fails but still closes
    // it.
    EXPECT_LE(link, 0) << "no contact to link";
    if (link > 0) BackLinkClose(link);
    BackRecClose(call, 0);
}

TEST_F(CallNames, ANameTheBookKnowsTakesItsSpellingWithoutAsking) {
    BackRecord contact = AddContact("Ann", "Smith", 1);
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "ann smith");
    // Boxes are counted relative to this point, so one shown earlier, while the dialog opened,
    // doesn't matter.
    size_t before = m_boxes->Count();
    EXPECT_TRUE(CallResolveContactName(s, TRUE, FALSE));
    EXPECT_EQ(m_boxes->Count(), before) << (m_boxes->Count() ? m_boxes->Shown().back() : std::string());
    // The typed "ann smith" has been replaced by the contact's capitals, which shows that the
    // match ignores case and that the stored spelling wins.
    EXPECT_EQ(s->firstName, "Ann");
    EXPECT_EQ(s->lastName, "Smith");
    ASSERT_GT(s->contactRecord, 0);
    EXPECT_EQ(BackIdCompare(BackFieldGet(s->contactRecord, 0, nullptr), BackFieldGet(contact, 0, nullptr)), 0);
    BackRecClose(contact, 0);
}

// Both cases create the same contact, Greta Lindqvist, after "greta lind" was typed. IDYES puts
// the contact's spelling in the call and IDNO keeps the typed one, but the contact is attached in
// both.
TEST_F(CallNames, AContactMadeUnderAnotherSpellingAsksWhichToKeep) {
    struct Case {
        int answer;
        const char* first;
        const char* last;
    } cases[] = {{IDYES, "Greta", "Lindqvist"}, {IDNO, "greta", "lind"}};
    // The first pass's contact isn't deleted before the second. That pass still expects the
    // contact-not-found dialog, so the typed "lind" must not match a stored "Lindqvist" merely by
    // being its beginning.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        CallDialogState* s = Open();
        ASSERT_TRUE(s);
        Type(s, IDC_CALL_NAME, "greta lind");
        size_t before = m_boxes->Count();
        m_boxes->Answer(c.answer);
        {
            // The user corrects the name in the contact-not-found dialog and adds the contact.
            TesScriptedDialogs notFound;
            notFound.Answer(107, [](HWND dialog) {
                // The position of each line matters: the first name is on the second line and the
                // last name on the fourth, with the lines around them left blank.
                SetDlgItemTextA(dialog, 102, "\r\nGreta\r\n\r\nLindqvist\r\n\r\n");
                // A multi-line edit control sends no EN_CHANGE when its text is set by a program,
                // so the notification is sent by hand to let the dialog notice the new name.
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 102));
            });
            EXPECT_TRUE(CallResolveContactName(s, TRUE, FALSE)) << UtilGetErrorCode();
            EXPECT_EQ(notFound.Count(), 1u);
        }
        ASSERT_EQ(m_boxes->Count(), before + 1) << "the question was asked";
        EXPECT_NE(m_boxes->Shown().back().find("greta lind"), std::string::npos) << m_boxes->Shown().back();
        EXPECT_EQ(s->firstName, c.first);
        EXPECT_EQ(s->lastName, c.last);
        ASSERT_GT(s->contactRecord, 0) << "the contact made is the call's either way";
        EXPECT_EQ(FieldText(s->contactRecord, ADDR_F_LAST_NAME), "Lindqvist");
        // The section allows one call dialog at a time, so this one has to be gone before the next
        // pass opens its own.
        DestroyWindow(s->window);
        PumpPendingMessages();
    }
}

TEST_F(CallNames, ThePickersLoopEndsWithTheDialogAndTakesThePickerAlong) {
    AddContact("Ann", "Smith", 1);
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    // The window handle is kept separately because the state isn't read again once the dialog has
    // closed.
    HWND dialog = s->window;
    // The dialog is closed while its picker is open: the close arrives inside the picker's loop.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND pickerButton = GetDlgItem(CallPage(s, 0), IDC_CALL_PICKER);
    // This call returns only when the picker's loop has ended. The close posted above is still in
    // the queue at this point, so that loop is what dispatches it.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CALL_PICKER, BN_CLICKED), (LPARAM)pickerButton);
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog closed";
    EXPECT_EQ(OpenDialogs(), 0);
    int pickers = 0;
    // With no parent given, the search walks the top-level windows titled "Names", each time going
    // on from the last hit. The thread check leaves out windows of that title belonging to other
    // programs.
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, "Names"); w; w = FindWindowExA(nullptr, w, nullptr, "Names"))
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) ++pickers;
    EXPECT_EQ(pickers, 0) << "no picker is left behind";
}

TEST_F(CallNames, AKnownNameTypedOffersTheContactsNumbers) {
    TelephonyTest::Simulate();
    BackRecord contact = AddContact("Hans", "Meier", 1, {{0, "555 0100"}, {1, "555 0199"}});
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    // Without codes the whole number belongs in the number box, so "555 0100" can be compared
    // there unchanged.
    SendMessageA(CallItem(s, IDC_CALL_USE_CODES), BM_SETCHECK, BST_UNCHECKED, 0);
    Type(s, IDC_CALL_NAME, "Hans Meier");
    Leave(s);
    EXPECT_EQ(SendMessageA(CallItem(s, IDC_CALL_NUMBERS), CB_GETCOUNT, 0, 0), 3) << "the prompt and both numbers";
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "555 0100") << "the first number is taken";
    HWND numbers = CallItem(s, IDC_CALL_NUMBERS);
    // CB_SETCURSEL doesn't notify the parent, so CBN_SELCHANGE is sent after it. Index 0 is the
    // prompt, which makes index 2 the second number.
    SendMessageA(numbers, CB_SETCURSEL, 2, 0);
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(IDC_CALL_NUMBERS, CBN_SELCHANGE), (LPARAM)numbers);
    EXPECT_EQ(Text(s, IDC_CALL_NUMBER), "555 0199");
    BackRecClose(contact, 0);
}

TEST_F(CallNames, AContactMadeForAnUnknownNameBecomesTheCallsContact) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "Greta Lind");
    Type(s, IDC_CALL_NUMBER, "555 0123");
    // Taken before the lookup so that the check below sees a growth of exactly one, whatever the
    // book held already.
    long contacts = BackIndexGetCount(Contacts()->sectionTable, 0);
    {
        TesScriptedDialogs notFound;
        notFound.Answer(107);  // add the contact, without opening it
        EXPECT_TRUE(CallResolveContactName(s, TRUE, FALSE)) << UtilGetErrorCode();
        EXPECT_EQ(notFound.Count(), 1u);
    }
    EXPECT_EQ(BackIndexGetCount(Contacts()->sectionTable, 0), contacts + 1) << "the contact was made";
    ASSERT_GT(s->contactRecord, 0) << "and is the call's contact";
    // The typed text was split at the space: "Greta Lind" became first name Greta and last name
    // Lind in the new contact, and the same pair in the dialog state. No spelling was changed, so
    // no answer to a spelling question is queued here.
    EXPECT_EQ(FieldText(s->contactRecord, ADDR_F_FIRST_NAME), "Greta");
    EXPECT_EQ(FieldText(s->contactRecord, ADDR_F_LAST_NAME), "Lind");
    EXPECT_EQ(s->firstName, "Greta");
    EXPECT_EQ(s->lastName, "Lind");
}
