// The main window's small handlers on a real framework window: Go to Today always counts as
// run and names today to the sections, and a newly realised palette makes the painters
// rebuild what they keep of the desk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/edge_tabs.h"
#include "bookfile/bookfile_handlers.h"
#include "clock.h"
#include "framework_window.h"
#include "message_boxes.h"
#include "render/render.h"
#include "tsutil.h"

namespace {

const UINT kClipboardTool = 0x80000121u;

struct GoToDateSeen {
    int count = 0;
    WPARAM wParam = 0;
    TesDateTime date{};
    int answer = PUMP_CONTINUE;
    bool raise = false;
};
GoToDateSeen g_seen;

int AnswerGoToDate(PumpMsg* msg, uintptr_t*) {
    ++g_seen.count;
    g_seen.wParam = msg->wParam;
    if (auto* request = (const EdgeTabGoToDate*)msg->lParam) g_seen.date = request->date;
    if (g_seen.raise) {
        try {
            UtilRaiseError(1, "The diary cannot show that day.");
        } catch (CTesException*) {
        }
    }
    return g_seen.answer;
}

TEST(MainWindowSmall, GoTodayNamesTodayQuietlyAndCountsAsRunWhateverTheSectionsAnswer) {
    struct Row {
        int answer;
        bool raise;
    };
    // A section that handles, passes on, or fails the date: the command has run each time;
    // an error the failing section left is shown once and not left pending.
    const Row rows[] = {{PUMP_CONTINUE, false}, {PUMP_HANDLED, false}, {PUMP_FAIL, false}, {PUMP_FAIL, true}};
    TesFrameworkWindow window;
    const TesDateTime now = {2027, 3, 10, 9, 30, 0, 0};
    TesFixedClock clock(now);
    PumpHandler* node =
        PumpAddEventEvent(window.Hwnd(), PUMP_MSG_GO_TO_DATE, PUMP_APPEND, nullptr, AnswerGoToDate, nullptr);
    ASSERT_TRUE(node);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "5444 answers " << row.answer << (row.raise ? " with an error" : ""));
        TesScriptedMessageBoxes boxes;
        g_seen = GoToDateSeen();
        g_seen.answer = row.answer;
        g_seen.raise = row.raise;
        PumpMsg msg{};
        msg.window = window.Hwnd();
        msg.message = WM_COMMAND;
        msg.wParam = 13020;
        EXPECT_EQ(GoTodayCommand(&msg, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(g_seen.count, 1);
        EXPECT_EQ(g_seen.wParam, 1u);
        EXPECT_EQ(memcmp(&g_seen.date, &now, sizeof now), 0);
        EXPECT_FALSE(UtilIsErrorPending());
        EXPECT_EQ(boxes.Count(), row.raise ? 1u : 0u);
        if (row.raise && boxes.Count()) {
            EXPECT_NE(boxes.Shown()[0].find("The diary cannot show that day."), std::string::npos) << boxes.Shown()[0];
        }
        UtilClearError();
    }
    PumpRemoveEventEvent(window.Hwnd(), PUMP_MSG_GO_TO_DATE, node);
}

// The clipboard tool keeps a piece of the desk as its face; the desk-changed mark drops it.
class DeskPiece {
public:
    explicit DeskPiece(HWND window) : m_window(window) {
        struct PumpObjectAttributes tpl = {};
        tpl.type = 10;
        tpl.id = kClipboardTool;
        tpl.rect = {20, 20, 80, 60};
        m_tool = PumpAppendChildObject(window, nullptr, &tpl, nullptr, nullptr);
    }
    PumpObject* Tool() const { return m_tool; }
    // A fresh face, with no mark left over from earlier drawing.
    void Keep() {
        RenderDropToolFacesIfDeskChanged(m_window);
        struct PumpObjectAttributes* attr = PumpObjectAttributes(m_tool);
        if (attr->cursor) DeleteObject((HGDIOBJ)attr->cursor);
        attr->cursor = (uintptr_t)CreateBitmap(4, 4, 1, 1, nullptr);
    }
    // Whether the painters still keep the face after the desk is next painted.
    bool KeptAfterPaint() const {
        RenderDropToolFacesIfDeskChanged(m_window);
        return PumpObjectAttributes(m_tool)->cursor != 0;
    }

private:
    HWND m_window;
    PumpObject* m_tool = nullptr;
};

TEST(MainWindowSmall, ANewlyRealisedPaletteMakesThePaintersRebuildTheDesk) {
    TesFrameworkWindow window;
    DeskPiece desk(window.Hwnd());
    ASSERT_TRUE(desk.Tool());
    const struct {
        int changed;
        bool kept;
    } rows[] = {{0, true}, {1, false}, {236, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.changed << " entries moved");
        desk.Keep();
        AppTakeNewPalette(window.Hwnd(), row.changed);
        EXPECT_EQ(desk.KeptAfterPaint(), row.kept);
    }

    // The query itself, on this screen without a palette: answered (result 1), nothing moved.
    desk.Keep();
    PumpMsg msg{};
    msg.window = window.Hwnd();
    msg.message = WM_QUERYNEWPALETTE;
    EXPECT_EQ(AppOnQueryNewPalette(&msg, nullptr), PUMP_HANDLED);
    EXPECT_EQ(msg.result, 1);
    EXPECT_TRUE(desk.KeptAfterPaint());
    struct PumpObjectAttributes* attr = PumpObjectAttributes(desk.Tool());
    if (attr->cursor) DeleteObject((HGDIOBJ)attr->cursor);
    attr->cursor = 0;
}

} // namespace
