// The running program on a new book with its Planner section.
#include "plan_program.h"

#include "book/edge_tabs.h"
#include "message_boxes.h"
#include "start_fixture.h"

namespace {

// Drives a running program for the Planner tests. Start opens a new book, finds its planner
// section and keeps window, section and state in members that the later calls read, so it has to
// come first. AddEvent then stores records, GoTo turns the spread and drains the message queue,
// and Objects or Cell look up what was laid out. Pointers to spread objects should be fetched
// again after a turn.
const UINT kRightArea = 0x80000223u;

SectionInstance* FindPlanner(AppData* app) {
    // Takes the first section of the Planner type whose leafWord is zero, or null when the list
    // holds none.
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == PLAN_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

}  // namespace

// Appends in depth-first order, a parent before its children. A removed object is skipped with its
// whole subtree, and a null parent adds nothing.
void CollectObjects(PumpObject* parent, UINT type, std::vector<PumpObject*>* out) {
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if (c->attributes->type == type) out->push_back(c);
        CollectObjects(c, type, out);
    }
}

std::vector<PumpObject*> PlanBarsOf(const std::vector<PumpObject*>& bars, BackRecord record) {
    std::vector<PumpObject*> out;
    for (PumpObject* b : bars)
        if (PumpSameEntry(b->attributes->entry, (uintptr_t)record)) out.push_back(b);
    return out;
}

int PlanIconObjects(PumpObject* bar) {
    int n = 0;
    for (PumpObject* c = bar->firstChild; c; c = c->next) n += c->attributes->type == 13;
    return n;
}

void PlanInProgram::TearDown() {
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
}

SectionInstance* PlanInProgram::Start(int view) {
    StartProgramWithNewBook(m_dir.File("Plans.TS6"), &m_window, &m_app);
    if (!m_app) return nullptr;
    m_planner = FindPlanner(m_app);
    m_state = PlanGetState(m_planner);
    if (m_state) {
        // The page count is computed from the state, so the view must be set before it.
        m_state->view = (WORD)view;
        m_planner->pageCount = PlanPageCount(m_state);
    }
    return m_planner;
}

BackRecord PlanInProgram::AddEvent(const TesDateTime& start, const TesDateTime& end, int row, int kind, int zOrder,
                                   const char* subject) {
    BackTable table = m_planner->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord r = BackRecCreate(table);
    EXPECT_GT(r, 0);
    // The field setter receives bare addresses, so the int arguments are first narrowed to
    // variables of the stored width.
    const int16_t row16 = (int16_t)row, kind16 = (int16_t)kind;
    const int32_t z = zOrder;
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_START, &start, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_END, &end, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_ROW, &row16, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_KEY_ID, &kind16, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_ZORDER, &z, 1));
    if (*subject) {
        EXPECT_TRUE(BackFieldSetText(r, PLAN_F_SUBJECT, 0, subject, -1));
    }
    EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return r;
}

int PlanInProgram::GoTo(const TesDateTime& date, int noFocus) {
    // The request lives on the stack, which works because the event is raised directly and not
    // posted.
    EdgeTabGoToDate request{m_planner, date, noFocus};
    const int answer = PumpRaiseEventEvent(m_window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr);
    PumpPendingMessages();
    return answer;
}

PumpObject* PlanInProgram::Area() const { return PumpGetObjectFromID(m_window, kRightArea); }

std::vector<PumpObject*> PlanInProgram::Objects(UINT type) const {
    std::vector<PumpObject*> out;
    CollectObjects(Area(), type, &out);
    return out;
}

PumpObject* PlanInProgram::Cell(const TesDateTime& day) const {
    std::vector<PumpObject*> grids = Objects(PLAN_OBJ_GRID);
    return grids.empty() ? nullptr : PlanFindDayCell(m_window, grids[0], day);
}
