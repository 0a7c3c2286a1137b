// The calendar book and the fake in-tray of the appointment tests.
#include "appt_fixture.h"

#include "refresh.h"
#include "sections/calendar/appointments/appt_fields.h"

namespace {

// The handlers are plain functions registered with no context of their own, so they reach the
// running test's in-tray through this pointer. They use it without a null check, so they may run
// only between SetUp, which sets it, and TearDown, which clears it.
TesFakeInTray* g_inTray = nullptr;

// The ask is counted before the presence check, so a test can see that the section was asked for
// even when the tray plays absent. In that case the request's answer is left untouched.
int AnswerMailSection(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalMailSectionRequest*)msg->lParam;
    ++g_inTray->mailSectionAsks;
    if (!g_inTray->present) return PUMP_CONTINUE;
    request->answer = 0x5CED;
    return PUMP_HANDLED;
}

// Kind and object are pushed together, so the same index in both lists describes one notice.
// Unlike the section handler, this one answers even when the tray is not present.
int AnswerNotice(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalNoticeRequest*)msg->lParam;
    g_inTray->noticeKinds.push_back(request->kind);
    g_inTray->noticeObjects.push_back(request->schedObject);
    return PUMP_HANDLED;
}

int AnswerMailOptions(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalMailOptionsRequest*)msg->lParam;
    request->flags = g_inTray->mailFlags;
    return PUMP_HANDLED;
}

// 6142: {section, master, 1, 1, object out, flag, spare}.
int AnswerSchedObject(PumpMsg* msg, uintptr_t*) {
    auto* request = (INT_PTR*)msg->lParam;
    if (!g_inTray->present || !g_inTray->answersSchedObject) return PUMP_CONTINUE;
    INT_PTR object = BackSchedOpen((BackRecord)request[1]);
    // Three outcomes: -1 fails the message, 0 is handed back as a handled answer with nothing to
    // close, and any other object is also remembered so that TearDown can close it.
    if (object == -1) return PUMP_FAIL;
    if (object) g_inTray->schedObjects.push_back(object);
    request[4] = object;
    return PUMP_HANDLED;
}

}  // namespace

TesDateTime TesAt(int year, int month, int day, int hour, int minute) {
    TesDateTime d = TesDay(year, month, day);
    d.hour = (uint8_t)hour;
    d.minute = (uint8_t)minute;
    return d;
}

void TesAppointmentBook::SetUp() {
    m_book = new TesCalendarBook();
    m_book->AddCalendar("Diary");
    ASSERT_TRUE(m_book->Load()) << UtilGetErrorCode();
    // Stops here unless there is exactly one calendar, so the index below is valid and must mean
    // the Diary.
    ASSERT_EQ(m_book->Calendars().size(), 1u);
    m_calendar = m_book->Calendars()[0];
    ASSERT_TRUE(CalGetState(m_calendar));
    g_inTray = &m_inTray;
    AppCancelEntryRefresh(Hwnd(), nullptr);
}

void TesAppointmentBook::TearDown() {
    // Schedule objects go first, then records, and the book last, because the records were created
    // in its section table.
    for (INT_PTR object : m_inTray.schedObjects) BackSchedClose(object);
    for (BackRecord r : m_open)
        if (r > 0) BackRecClose(r, 0);
    AppCancelEntryRefresh(Hwnd(), nullptr);
    delete m_book;
    g_inTray = nullptr;
    UtilClearError();
}

void TesAppointmentBook::InstallInTray() {
    m_handlers.push_back(PumpAddEventEvent(Hwnd(), CAL_MSG_MAIL_SECTION, PUMP_APPEND, nullptr, AnswerMailSection, nullptr));
    m_handlers.push_back(PumpAddEventEvent(Hwnd(), CAL_MSG_MEETING_NOTICE, PUMP_APPEND, nullptr, AnswerNotice, nullptr));
    m_handlers.push_back(PumpAddEventEvent(Hwnd(), CAL_MSG_MAIL_OPTIONS, PUMP_APPEND, nullptr, AnswerMailOptions, nullptr));
    m_handlers.push_back(PumpAddEventEvent(Hwnd(), CAL_MSG_SCHED_OBJECT, PUMP_APPEND, nullptr, AnswerSchedObject, nullptr));
}

BackRecord TesAppointmentBook::NewAppointment(const TesDateTime& start, const TesDateTime& end, const char* subject) {
    BackRecord r = BackRecCreate(m_calendar->sectionTable);
    EXPECT_GT(r, 0);
    // Kept even if creation failed, since EXPECT_GT does not stop the test; TearDown skips values
    // that are not above 0.
    m_open.push_back(r);
    EXPECT_TRUE(appt::SetDate(r, CAL_FIELD_START, start));
    EXPECT_TRUE(appt::SetDate(r, CAL_FIELD_END, end));
    EXPECT_TRUE(BackFieldSet(r, CAL_FIELD_SUBJECT, subject, -1));
    return r;
}

BackRecord TesAppointmentBook::StoredAppointment(const TesDateTime& start, const TesDateTime& end,
                                                 const char* subject) {
    BackRecord r = NewAppointment(start, end, subject);
    EXPECT_EQ(Save(r), 1) << TesErrorText();
    // Discards the refreshes queued by this save, so a later TakeQueue shows what the test's own
    // steps caused.
    AppCancelEntryRefresh(Hwnd(), nullptr);
    return r;
}

void TesAppointmentBook::MakeMeeting(BackRecord entry, bool sent) {
    INT_PTR object = 0;
    ASSERT_GT(BackSchedCreateFor(0, entry, 0, &object), 0) << UtilGetErrorCode();
    if (sent) {
        ASSERT_TRUE(BackSchedMarkSent(object, 1, 1));
    }
    ASSERT_TRUE(BackSchedClose(object));
    ASSERT_TRUE(appt::SetKind(entry, "3"));
    ASSERT_TRUE(BackRecWrite(entry, 1));
}

int TesAppointmentBook::Save(BackRecord entry, BOOL remove) {
    INT_PTR alarm = 0, rule = 0;
    CalSaveContext context = {};
    context.section = m_calendar;
    context.master = entry;
    context.alarm = &alarm;
    context.noUndo = TRUE;
    // A removal needs the entry locked; the lock is taken here only if the caller does not already
    // hold it.
    if (remove && !BackRecIsLocked(entry)) {
        EXPECT_EQ(BackRecLock(entry), 1);
    }
    return CalSaveThroughRepeats(Hwnd(), entry, &rule, &context, -1, nullptr, remove);
}

std::vector<std::pair<int, DWORD>> TesAppointmentBook::TakeQueue() {
    std::vector<std::pair<int, DWORD>> out;
    for (DeferredRefresh* n = AppGetRefreshQueue(); n; n = n->next)
        if (n->section == m_calendar) out.push_back({n->key, n->flags});
    AppCancelEntryRefresh(Hwnd(), nullptr);
    return out;
}

long TesAppointmentBook::StoredCount() { return BackIndexGetCount(m_calendar->sectionTable, 0); }

void TesAppointmentBook::SetViewFormat(int format) {
    CalGetState(m_calendar)->options.displayMode = (int16_t)format;
}

// With code 12 and text "locked" this gives "12: locked".
std::string TesErrorText() {
    CTesException* e = UtilGetError();
    if (!e) return "no error";
    return std::to_string(e->m_code) + ": " + e->m_text;
}
