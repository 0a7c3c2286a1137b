// Saving a call from the dialog into a real book: the fields written (none when nothing
// changed), the contact linked both ways only when it tracks its activities, a link already
// there, a new status kept in the section's options, the turn to the saved call, a refused
// save reported with the texts kept, and the page table going stale where the call lies.
#include "call_program.h"
#include "dialogs.h"

#include "sections/address/address.h"
#include "../telephony/telephony_fixture.h"

namespace {

class CallSave : public TesCallProgram {
protected:
    // A new call for the name and number, saved with OK; the stored call (the caller closes it).
    BackRecord SaveNew(const char* name, const char* number, const char* status = nullptr) {
        long before = CallCount();
        CallDialogState* s = Open();
        EXPECT_TRUE(s);
        if (!s) return 0;
        Type(s, IDC_CALL_NAME, name);
        Click(s, IDC_CALL_NAME, EN_KILLFOCUS);
        Type(s, IDC_CALL_NUMBER, number);
        if (status) SetWindowTextA(CallItem(s, IDC_CALL_STATUS), status);
        // A name no contact has brings up the contact-not-found dialog: nobody is made.
        TesScriptedDialogs notFound;
        notFound.Answer(IDCANCEL);
        Click(s, IDOK);
        PumpPendingMessages();
        EXPECT_EQ(CallCount(), before + 1) << (m_boxes->Count() ? m_boxes->Shown().back() : std::string());
        std::vector<BackRecord> calls = CallRecords();
        BackRecord last = calls.empty() ? 0 : calls.back();
        for (size_t i = 0; i + 1 < calls.size(); ++i) BackRecClose(calls[i], 0);
        return last;
    }
    // OK on the dialog with the contact-not-found dialog cancelled: the call saved without a
    // message and the dialog closed (one left open goes, so that the next case starts clean).
    void SaveQuietly(CallDialogState* s) {
        size_t before = m_boxes->Count();
        TesScriptedDialogs notFound;
        notFound.Answer(IDCANCEL);
        Click(s, IDOK);
        PumpPendingMessages();
        EXPECT_EQ(m_boxes->Count(), before) << (m_boxes->Count() ? m_boxes->Shown().back() : std::string());
        EXPECT_EQ(OpenDialogs(), 0) << "saved and closed";
        if (OpenDialogs()) {
            DestroyWindow(s->window);
            PumpPendingMessages();
        }
    }
};

}  // namespace

TEST_F(CallSave, AContactIsLinkedBothWaysOnlyWhenItTracksItsActivities) {
    struct Case {
        int track;  // -1: the field is left absent
        bool linked;
    } cases[] = {{1, true}, {0, false}, {-1, false}};
    const char* names[] = {"Tracked", "Untracked", "Unset"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        BackRecord contact = AddContact(names[i], "Miller", cases[i].track);
        std::string typed = std::string(names[i]) + " Miller";
        BackRecord call = SaveNew(typed.c_str(), "555 0100");
        ASSERT_GT(call, 0);
        EXPECT_EQ(FieldText(call, CALL_FIELD_FIRST_NAME), names[i]);
        EXPECT_EQ(FieldText(call, CALL_FIELD_LAST_NAME), "Miller");
        EXPECT_EQ(FieldText(call, CALL_FIELD_NUMBER), "555 0100");
        EXPECT_EQ(LinkedTo(call, contact, CALL_LINK_CONTACT), cases[i].linked);
        EXPECT_EQ(LinkedTo(contact, call, CALL_LINK_CONTACT), cases[i].linked);
        BackRecClose(call, 0);
        BackRecClose(contact, 0);
    }
}

TEST_F(CallSave, ASecondSaveOfALinkedCallIsSilentAboutTheLinkAlreadyThere) {
    BackRecord contact = AddContact("Ann", "Smith", 1);
    BackRecord call = SaveNew("Ann Smith", "555 0100");
    ASSERT_GT(call, 0);
    ASSERT_TRUE(LinkedTo(call, contact, CALL_LINK_CONTACT));
    size_t boxes = m_boxes->Count();
    CallDialogState* s = Open(call);
    ASSERT_TRUE(s);
    // The directory spells her the way the dialog shows her: the save links her again.
    s->contactRecord = contact;
    BackRecAddRef(contact);
    Type(s, IDC_CALL_NOTES, "Called back");
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_EQ(OpenDialogs(), 0) << "saved and closed";
    EXPECT_EQ(m_boxes->Count(), boxes) << "nothing to report";
    BackRecord again = CallRecords().back();
    EXPECT_EQ(FieldText(again, CALL_FIELD_NOTE), "Called back");
    EXPECT_TRUE(LinkedTo(again, contact, CALL_LINK_CONTACT));
    BackRecClose(again, 0);
    BackRecClose(call, 0);
    BackRecClose(contact, 0);
}

TEST_F(CallSave, AnUnchangedDialogWritesNoFieldAndStillCommits) {
    BackRecord call = SaveNew("Bob Stone", "555 0199");
    ASSERT_GT(call, 0);
    CallDialogState* s = Open(call);
    ASSERT_TRUE(s);
    BackTable table = Calls()->sectionTable;
    ASSERT_TRUE(BackTableBeginWrite(table));
    ASSERT_TRUE(CallStoreDialogFields(s));
    EXPECT_FALSE(BackRecIsModified(s->callRecord)) << "every field equals what the record holds";
    BackTableEndWrite(table, 0);
    TesScriptedDialogs notFound;
    notFound.Answer(IDCANCEL);
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_EQ(OpenDialogs(), 0) << "the unchanged call was saved and the dialog closed";
    BackRecClose(call, 0);
}

TEST_F(CallSave, ANewStatusReachesTheOptionsRecordOnceWhateverItsCase) {
    BackRecord first = SaveNew("Bob Stone", "555 0199", "Urgent");
    ASSERT_GT(first, 0);
    EXPECT_EQ(FieldText(first, CALL_FIELD_STATUS), "Urgent");
    BackRecord second = SaveNew("Bob Stone", "555 0199", "URGENT");
    BackRecord builtIn = SaveNew("Bob Stone", "555 0199", "outgoing");
    ASSERT_GT(second, 0);
    ASSERT_GT(builtIn, 0);
    // The options record holds the list the section keeps.
    BackTable options = BackTableOpen(m_app->BookFile, "PhoneLogOptions");
    ASSERT_GT(options, 0);
    BackRecord record = BackRecOpenAt(options, 0, BACK_POS_FIRST);
    ASSERT_GT(record, 0);
    int size = BackFieldGetSize(record, CALL_OPT_EXTRA_STATUSES);
    const char* list = (const char*)BackFieldGet(record, CALL_OPT_EXTRA_STATUSES, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(std::string(list, (size_t)size), std::string("Urgent\0\0", 8));
    BackRecClose(record, 0);
    BackTableClose(options, 0);
    BackRecClose(first, 0);
    BackRecClose(second, 0);
    BackRecClose(builtIn, 0);
}

TEST_F(CallSave, TurningToTheSavedCallSelectsIt) {
    View()->layout |= CALL_PREF_TURN_TO_SAVED;
    BackRecord call = SaveNew("Carol King", "555 0111");
    ASSERT_GT(call, 0);
    EXPECT_TRUE(m_app->LeftSection == Calls() || m_app->RightSection == Calls()) << "the book shows the Calls pages";
    PumpFocusState* focus = PumpGetFocusState(m_window);
    ASSERT_TRUE(focus && focus->focusEntry) << "an entry has the focus";
    EXPECT_EQ(BackIdCompare(BackFieldGet((BackRecord)focus->focusEntry, 0, nullptr), BackFieldGet(call, 0, nullptr)), 0)
        << "the saved call";
    BackRecClose(call, 0);
}

// A refusal inside the save: the change barrier the save raises is answered with an error.
int RefuseBarrier(PumpMsg*, uintptr_t*) {
    UtilRaiseError(1, "The book refused the change.");
    return PUMP_FAIL;
}

TEST_F(CallSave, ARefusedSaveIsReportedAndTheDialogKeepsItsCall) {
    CallDialogState* s = Open();
    ASSERT_TRUE(s);
    Type(s, IDC_CALL_NAME, "Dan Fox");
    Type(s, IDC_CALL_NOTES, "Quote for the roof");
    PumpHandler* refusal = PumpAddEventEvent(m_window, PUMP_MSG_UNDO_BARRIER, PUMP_FRONT, nullptr, RefuseBarrier, nullptr);
    ASSERT_TRUE(refusal);
    size_t before = m_boxes->Count();
    TesScriptedDialogs notFound;
    for (int id : {IDOK, IDC_CALL_SAVE_NEW}) {
        SCOPED_TRACE(id);
        notFound.Answer(IDCANCEL);
        Click(s, id);
        PumpPendingMessages();
        EXPECT_EQ(CallCount(), 0) << "nothing of the save is kept";
        ASSERT_EQ(OpenDialogs(), 1) << "the dialog stays with its call";
        EXPECT_EQ(m_boxes->Count(), ++before) << "the refusal is reported";
        EXPECT_EQ(Text(s, IDC_CALL_NAME), CallShownName("Dan", "Fox"));
        EXPECT_EQ(Text(s, IDC_CALL_NOTES), "Quote for the roof");
    }
    // The follow-up waits for a call that could not be saved: the dialog shows it again.
    notFound.Answer(IDCANCEL);
    EXPECT_EQ(CallStartFollowUp(s), 0);
    EXPECT_EQ(CallCount(), 0);
    EXPECT_TRUE(IsWindowVisible(s->window));
    EXPECT_FALSE(s->linkedMode) << "still the same new call";
    EXPECT_EQ(Text(s, IDC_CALL_NOTES), "Quote for the roof");
    UtilClearError();
    PumpRemoveEventEvent(m_window, PUMP_MSG_UNDO_BARRIER, refusal);
    notFound.Answer(IDCANCEL);
    Click(s, IDOK);
    PumpPendingMessages();
    EXPECT_EQ(CallCount(), 1) << "once the book takes changes, the same call is saved";
    EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(CallSave, PageTableGoesStaleFromThePageBeforeTheOneHoldingThePosition) {
    struct Case {
        long position;
        int stalePage;
    } cases[] = {{16, 0}, {6, 0}, {26, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        CallViewState state{};
        for (int page = 0; page < 3; ++page) ASSERT_TRUE(CallSetPageEntry(&state, page, {page * 10, 10}));
        CallMarkPageTableStaleAt(m_window, &state, c.position);
        auto* pages = (CallPageEntry*)GlobalLock(state.pageTable);
        ASSERT_TRUE(pages);
        for (int page = 0; page < 3; ++page) EXPECT_EQ(pages[page].count, page == c.stalePage ? -1 : 10) << page;
        GlobalUnlock(state.pageTable);
        EXPECT_EQ(state.computedPages, c.stalePage) << "laid out again from there";
        CallFreePageTable(&state);
    }
    // A position no page holds marks nothing.
    CallViewState state{};
    ASSERT_TRUE(CallSetPageEntry(&state, 0, {0, 10}));
    CallMarkPageTableStaleAt(m_window, &state, 50);
    EXPECT_EQ(CallGetPageEntry(&state, 0).count, 10);
    CallFreePageTable(&state);
}

TEST_F(CallSave, ACallTheBooksFilterHidesIsSavedAllTheSame) {
    // The book shows only the calls to one number: the one saved now is not among them.
    char table[128] = "";
    ASSERT_TRUE(BackTableGetName(Calls()->sectionTable, table, sizeof table));
    std::string tables = std::string(table) + '\0' + '\0';
    char shown[] = "555 0000";
    FilterCondition condition{CALL_FIELD_NUMBER, BACK_FILTER_EQUAL, 0, shown, 0, 0};
    FilterDescriptor filter{&condition, 1, tables.c_str()};
    ASSERT_TRUE(BackFileSetFilter(m_window, m_app->BookFile, &filter));
    for (bool turn : {false, true}) {
        SCOPED_TRACE(turn ? "turning to the saved call" : "the page in view redrawn");
        if (turn) View()->layout |= CALL_PREF_TURN_TO_SAVED;
        CallDialogState* s = Open();
        ASSERT_TRUE(s);
        Type(s, IDC_CALL_NAME, "Eva Lund");
        Type(s, IDC_CALL_NUMBER, "555 0100");
        SaveQuietly(s);
        UtilClearError();
    }
    ASSERT_TRUE(BackFileSetFilter(m_window, m_app->BookFile, nullptr));
    EXPECT_EQ(CallCount(), 2) << "both calls are in the book";
}

TEST_F(CallSave, ACallWithoutAStatusIsSavedAndAddsNoStatus) {
    BackRecord call = SaveNew("Bob Stone", "555 0199");
    ASSERT_GT(call, 0);
    CallDialogState* s = Open(call);
    ASSERT_TRUE(s);
    // The status box is one the user may type into: emptied, the call has no status.
    SetWindowTextA(CallItem(s, IDC_CALL_STATUS), "");
    Type(s, IDC_CALL_NOTES, "No status");
    SaveQuietly(s);
    BackRecord saved = CallRecords().back();
    EXPECT_EQ(FieldText(saved, CALL_FIELD_NOTE), "No status");
    EXPECT_EQ(FieldText(saved, CALL_FIELD_STATUS), "");
    EXPECT_EQ(CallStatusListNth(View()->extraStatuses, View()->extraStatusesSize, 0), nullptr)
        << "no empty status joins the list";
    BackRecClose(saved, 0);
    BackRecClose(call, 0);
}

TEST_F(CallSave, AKnownNameTypedAndConfirmedAtOnceIsSavedWithItsContact) {
    BackRecord contact = AddContact("Ann", "Smith", 1);
    for (int button : {IDOK, IDC_CALL_SAVE_NEW}) {
        SCOPED_TRACE(button);
        long before = CallCount();
        CallDialogState* s = Open();
        ASSERT_TRUE(s);
        // Enter in the name box: the button the dialog clicks takes the focus, and the name
        // left behind is looked up before the save.
        Type(s, IDC_CALL_NAME, "Ann Smith");
        Type(s, IDC_CALL_NUMBER, "555 0100");
        Click(s, button);
        PumpPendingMessages();
        ASSERT_EQ(CallCount(), before + 1);
        BackRecord call = CallRecords().back();
        EXPECT_EQ(FieldText(call, CALL_FIELD_FIRST_NAME), "Ann");
        EXPECT_EQ(FieldText(call, CALL_FIELD_LAST_NAME), "Smith");
        EXPECT_TRUE(LinkedTo(call, contact, CALL_LINK_CONTACT));
        BackRecClose(call, 0);
        if (CallDialogState* open = CallFindDialog(s->window)) {
            DestroyWindow(open->window);
            PumpPendingMessages();
        }
    }
    BackRecClose(contact, 0);
}
