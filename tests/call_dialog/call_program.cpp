// The running program and new book of the call dialog tests.
#include "call_program.h"

#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "render/settings.h"
#include "sections/address/address.h"
#include "start_fixture.h"
#include "startup.h"
#include "test_dates.h"
#include "tsutil.h"
#include "util_controls.h"
#include "../telephony/telephony_fixture.h"

// The fixed clock and the scripted boxes are made before the program starts, so start-up already
// runs with them, and TearDown drops them after shutdown for the same reason.
void TesCallProgram::SetUp() {
    TelephonyTest::Forget();
    m_clock = std::make_unique<TesFixedClock>(TesAt(2025, 6, 18, 10, 0));
    m_boxes = std::make_unique<TesScriptedMessageBoxes>();
    m_path = m_dir.File("Calls.TS6");
    StartProgramWithNewBook(m_path, &m_window, &m_app);
    // A fatal failure inside the start helper ends that helper alone; without this check the lines
    // below would use a program that never started.
    ASSERT_FALSE(HasFatalFailure()) << UtilGetErrorCode();
    ASSERT_TRUE(Calls()) << "the new book has a Calls section";
    ASSERT_TRUE(View()) << "with its state";
    ASSERT_TRUE(Contacts()) << "and an Address section";
    // No turning to saved calls unless a test asks: these tests read the store.
    View()->layout &= ~(int32_t)CALL_PREF_TURN_TO_SAVED;
}

// Works inward to outward: call dialogs first, while the program they use still runs, then the
// program, then a book window left over, and last the scripted boxes and the clock. It also has to
// cope with a SetUp that stopped halfway.
void TesCallProgram::TearDown() {
    // Each pass finds one dialog, destroys it and starts the search afresh, since the window walk
    // cannot go on from a destroyed window. The limit of 8 keeps a dialog that refuses to go from
    // looping forever.
    for (int guard = 0; guard < 8; ++guard) {
        CallDialogState* s = nullptr;
        for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w && !s; w = FindWindowExA(nullptr, w, nullptr, nullptr))
            s = CallFindDialog(w);
        if (!s) break;
        DestroyWindow(s->window);
    }
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    // Covers a book window that outlived the shutdown or was never stored in m_window.
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
    m_boxes.reset();
    m_clock.reset();
    TelephonyTest::Forget();
}

SectionInstance* TesCallProgram::Section(DWORD type) const {
    // Gives null if the program is not running; an instance with a leafWord is passed over even
    // when its type matches.
    for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == type && !s->leafWord) return s;
    return nullptr;
}

int TesCallProgram::OpenDialogs() {
    int n = 0;
    // Walks the top-level windows of the whole desktop; CallFindDialog tells the call dialogs from
    // the rest.
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExA(nullptr, w, nullptr, nullptr))
        if (CallFindDialog(w)) ++n;
    return n;
}

CallDialogState* TesCallProgram::Open(BackRecord call, int kind, uintptr_t link, const char* linkCaption,
                                      PumpObject* source) {
    // Counted before the request so that success can be judged by exactly one more dialog; no new
    // one, or two, gives null.
    int before = OpenDialogs();
    OpenEntryRequest request = {};
    request.section = Calls();
    request.entry = (uintptr_t)call;
    request.callKind = kind;
    request.callLink = link;
    request.linkCaption = linkCaption;
    request.linkEntry = (uintptr_t)source;
    int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    EXPECT_NE(answer, PUMP_FAIL) << UtilGetErrorCode() << " " << (UtilGetError() ? UtilGetError()->m_text : "");
    PumpPendingMessages();
    if (OpenDialogs() != before + 1) return nullptr;
    // With no earlier dialog open, the one found is the new one. Otherwise the one at the end of
    // the state list is taken.
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExA(nullptr, w, nullptr, nullptr))
        if (CallDialogState* s = CallFindDialog(w))
            if (s->section == Calls() && (before == 0 || s->next == nullptr)) return s;
    return nullptr;
}

BackRecord TesCallProgram::AddContact(const char* first, const char* last, int trackActivities,
                                      const std::vector<std::pair<int, const char*>>& phones, const char* country) {
    BackTable table = Contacts()->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord r = BackRecCreate(table);
    EXPECT_GT(r, 0);
    EXPECT_TRUE(BackFieldSetText(r, ADDR_F_FIRST_NAME, 0, first, -1));
    EXPECT_TRUE(BackFieldSetText(r, ADDR_F_LAST_NAME, 0, last, -1));
    // A negative value leaves the field unset, which is different from storing 0.
    if (trackActivities >= 0) {
        int32_t track = trackActivities;
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_TRACK_ACTIVITIES, &track, 1));
    }
    // Each pair is an index within the phone field and the number to put there.
    for (const auto& p : phones) EXPECT_TRUE(BackFieldSetText(r, ADDR_F_PHONE, p.first, p.second, -1));
    if (country[0]) {
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COUNTRY, 0, country, -1));
    }
    // Derived fields are filled in before the record is written, so they are stored with it. The
    // record is returned open and the caller closes it.
    EXPECT_TRUE(AddrComputeDerivedFields(AddrGetViewState(Contacts()), r));
    EXPECT_TRUE(BackRecWrite(r, 1));
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return r;
}

std::vector<BackRecord> TesCallProgram::CallRecords() const {
    std::vector<BackRecord> out;
    BackTable table = Calls()->sectionTable;
    // The first call sets the position in the table and the later ones move on from it; a result
    // that is not positive ends the walk.
    for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 0, BACK_POS_NEXT))
        out.push_back(r);
    return out;
}

void TesCallProgram::Type(CallDialogState* s, int id, const char* text) {
    HWND item = CallItem(s, id);
    SetWindowTextA(item, text);
    // A multiline edit sends no EN_CHANGE for text set this way, so the dialog is told explicitly,
    // as typing would do.
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), (LPARAM)item);
}

void TesCallProgram::Click(CallDialogState* s, int id, WORD code) {
    // Sends the command straight to the dialog, so it arrives even when the control is hidden or
    // disabled; tests check those states separately.
    SendMessageA(s->window, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)CallItem(s, id));
}

std::string TesCallProgram::FieldText(BackRecord r, int field) {
    const char* text = BackFieldGetText(r, field, 0);
    // Keeps a field that is missing apart from one that holds empty text.
    return text ? text : "<absent>";
}

int TesCallProgram::FieldInt(BackRecord r, int field) {
    const void* value = BackFieldGet(r, field, nullptr);
    // Stays at -999 when the field is absent, so absence is not mistaken for a stored 0.
    int32_t n = -999;
    if (value) memcpy(&n, value, sizeof n);
    return n;
}

bool TesCallProgram::LinkedTo(BackRecord from, BackRecord to, DWORD kind) {
    bool found = false;
    for (BackLink link = BackLinkOpenFirst(from, kind); link > 0 && !found;) {
        BackRecord dest = BackLinkOpenDestRec(link);
        // Compares the ids in field 0, not the handles, because a record reached through a link is
        // opened anew and may have another handle.
        found = dest > 0 && BackIdCompare(BackFieldGet(dest, 0, nullptr), BackFieldGet(to, 0, nullptr)) == 0;
        if (dest > 0) BackRecClose(dest, 0);
        BackLinkClose(link);
        link = BackLinkOpenNext(from);
    }
    return found;
}
