// What the editor does with the entry's lock and its section's answers: the lock given back
// when editing ends without a store, when the section refuses the entry or takes it over,
// and when the editor cannot open; and the commit request's word saying whether the entry
// is the current section's focus entry.
#include "field_edit_test.h"

#include "app_data.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "render/field_edit.h"
#include "tsutil.h"

namespace {

std::vector<uintptr_t>& CurrentWords() {
    static std::vector<uintptr_t> words;
    return words;
}

int NoteCurrentWord(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (request) CurrentWords().push_back(request->current);
    return PUMP_CONTINUE;
}

int RefuseEditorRect(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_FAIL; }

class FieldEditLock : public FieldEditTest {
protected:
    void SetUp() override {
        FieldEditTest::SetUp();
        m_rows = { TextRow(NAME), EndRow() };
    }
    PumpObject* FocusedEntry(const char* name) {
        m_record = AddRow({ { NAME, name } });
        PumpObject* block = AddEntry(m_rows.data(), m_record);
        if (block) Focus(block);
        return block;
    }
    // The word parameters of 5468 as the section heard them.
    std::vector<WPARAM> EditEndWords() const {
        std::vector<WPARAM> out;
        for (const TesFakeCall& c : m_kind->Calls())
            if (c.message == PUMP_MSG_EDIT_END) out.push_back(c.wParam);
        return out;
    }
    std::vector<ElementTemplate> m_rows;
    BackRecord m_record = 0;
};

}  // namespace

// Escape after typing drops the text, and F2 over unchanged text writes nothing: both end
// with the lock given back and the section told whether it was a store.
TEST_F(FieldEditLock, EscapeAndAnUnchangedF2GiveTheLockBack) {
    const struct {
        const char* what;
        UINT key;
        const char* typed;
        WPARAM store;
    } cases[] = { { "Escape after typing", VK_ESCAPE, " Lee", 0 }, { "F2, nothing typed", VK_F2, "", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_kind->ClearCalls();
        PumpObject* block = FocusedEntry("Ann");
        ASSERT_NE(block, nullptr);
        Click(Child(block, 0));
        ASSERT_TRUE(Editing());
        EXPECT_TRUE(BackRecIsLocked(m_record)) << "locked while editing";
        SendMessageA(Editor(), EM_SETSEL, 100, 100);
        Type(c.typed);
        PostKey(c.key);
        EXPECT_FALSE(Editing());
        EXPECT_FALSE(BackRecIsLocked(m_record)) << "the lock goes back";
        EXPECT_EQ(EditEndWords(), std::vector<WPARAM>({ c.store }));
        EXPECT_EQ(m_kind->Count(PUMP_MSG_STORE_ENTRY), 0u);
        EXPECT_EQ(FieldText(m_record, NAME), "Ann");
        PumpRemoveObject(Hwnd(), block);
    }
}

// A section that refuses the entry (0) or handles it itself (2) gets no editor over it; the
// entry is not left locked, and no end of editing is announced for an editing that never began.
TEST_F(FieldEditLock, AnEntryItsSectionRefusesOrTakesOverIsNotEditedAndStaysUnlocked) {
    for (int answer : { PUMP_FAIL, PUMP_HANDLED }) {
        SCOPED_TRACE(answer);
        TesScriptedMessageBoxes boxes;
        m_kind->ClearCalls();
        m_kind->SetAnswer(PUMP_MSG_EDIT_BEGIN, answer);
        PumpObject* block = FocusedEntry("Ann");
        ASSERT_NE(block, nullptr);
        Click(Child(block, 0));
        EXPECT_FALSE(Editing());
        EXPECT_EQ(Data()->EditedObject, nullptr);
        EXPECT_FALSE(BackRecIsLocked(m_record)) << "the lock goes back";
        EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_BEGIN), 1u);
        EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_END), 0u);
        EXPECT_EQ(boxes.Count(), 0u) << "nothing to report";
        // Another program's lock can take it now.
        EXPECT_EQ(BackRecLock(m_record), 1);
        BackRecUnlock(m_record);
        PumpRemoveObject(Hwnd(), block);
    }
}

// The entry was locked and announced, then the editor could not be placed: editing ends
// without a commit and the lock goes back.
TEST_F(FieldEditLock, AnEditorThatCannotOpenFinishesTheEntryWithoutCommit) {
    TesScriptedMessageBoxes boxes;
    PumpObject* block = FocusedEntry("Ann");
    ASSERT_NE(block, nullptr);
    PumpObjectEvent* refuse = PumpAddObjectEvent(Hwnd(), Child(block, 0), PUMP_CHAIN_BEFORE, PUMP_FRONT,
                                                 PUMP_MSG_EDITOR_RECT, RefuseEditorRect);
    ASSERT_NE(refuse, nullptr);
    m_kind->ClearCalls();
    Click(Child(block, 0));
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Data()->EditedObject, nullptr);
    EXPECT_EQ(m_kind->Count(PUMP_MSG_EDIT_BEGIN), 1u);
    EXPECT_EQ(EditEndWords(), std::vector<WPARAM>({ 0 })) << "finished without commit";
    EXPECT_EQ(m_kind->Count(PUMP_MSG_STORE_ENTRY), 0u);
    EXPECT_FALSE(BackRecIsLocked(m_record)) << "the lock goes back";
    EXPECT_EQ(boxes.Count(), 1u) << "the failure is shown";
    PumpRemoveObjectEvent(Hwnd(), Child(block, 0), PUMP_CHAIN_BEFORE, refuse);
}

// The commit request says 1 only when the entry's section is the book's current section and
// the entry has the focus.
TEST_F(FieldEditLock, TheCommitRequestNamesTheCurrentSectionsFocusEntry) {
    PumpHandler* note = PumpAddEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, PUMP_FRONT, nullptr, NoteCurrentWord, nullptr);
    ASSERT_NE(note, nullptr);
    SectionInstance elsewhere{};
    const struct {
        const char* what;
        SectionInstance* shown;
        uintptr_t current;
    } cases[] = { { "its section on show", &m_section, 1 }, { "another section on show", &elsewhere, 0 },
                  { "nothing on show", nullptr, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentWords().clear();
        Data()->LeftSection = nullptr;
        Data()->RightSection = c.shown;
        PumpObject* block = FocusedEntry("Ann");
        ASSERT_NE(block, nullptr);
        Click(Child(block, 0));
        ASSERT_TRUE(Editing());
        SendMessageA(Editor(), EM_SETSEL, 100, 100);
        Type(" Lee");
        PostKey(VK_F2);
        EXPECT_EQ(FieldText(m_record, NAME), "Ann Lee");
        EXPECT_EQ(CurrentWords(), std::vector<uintptr_t>({ c.current }));
        PumpRemoveObject(Hwnd(), block);
    }
    Data()->RightSection = nullptr;
    PumpRemoveEventEvent(Hwnd(), PUMP_MSG_STORE_ENTRY, note);
}
