// The class library's control layer on real windows under Wine: message-map rows and
// their fall-through to the window's own procedure, base maps under derived ones,
// notifications reflected from a parent to the sending control, the list's owner-drawn
// rows on the screen's pixels, the list's own header subclassed, and a window's
// destruction letting go of its wrapper.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "tesctrl.h"

namespace {

constexpr UINT kPing = WM_USER + 5;
constexpr COLORREF kRowColour = RGB(200, 30, 40);

// A parent that hands control messages back to their senders, as the book window does.
LRESULT CALLBACK ReflectingParentProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (TesReflectChildMessage(window, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(window, msg, wParam, lParam);
}

HWND MakeParent() {
    static bool registered = false;
    if (!registered) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ReflectingParentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesCtrlTestParent";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassA(&wc);
        registered = true;
    }
    HWND parent = CreateWindowExA(0, "TesCtrlTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420,
                                  300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return parent;
}

void Pump() {
    MSG m;
    for (int i = 0; i < 5; ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(20);
    }
}

// A list whose map answers kPing, counts reflected clicks and paints rows in one colour.
class ProbeList : public CTesListCtrl {
public:
    const TesMsgMap* GetMessageMap() const override { return &messageMap; }
    static const TesMsgMap messageMap;
    void DrawItem(const DRAWITEMSTRUCT* item) override {
        drawn.push_back(static_cast<int>(item->itemID));
        HBRUSH brush = CreateSolidBrush(kRowColour);
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
    }
    void MeasureItem(MEASUREITEMSTRUCT* item) override {
        item->itemHeight = 30;
        ++measured;
    }
    std::vector<int> drawn;
    int measured = 0;
    int clicks = 0;
    int pings = 0;
};

BOOL ProbePing(CTesCtrlWnd* self, WPARAM wParam, LPARAM, LRESULT* result) {
    ++static_cast<ProbeList*>(self)->pings;
    // Odd pings are declined, so they reach the base map and the control's own procedure.
    if (wParam & 1) return FALSE;
    *result = 42;
    return TRUE;
}

BOOL ProbeClick(CTesCtrlWnd* self, WPARAM, LPARAM, LRESULT* result) {
    ++static_cast<ProbeList*>(self)->clicks;
    *result = 0;
    return TRUE;
}

const TesMsgRow kProbeRows[] = {
    {kPing, 0, ProbePing},
    {TES_REFLECT + WM_NOTIFY, NM_CLICK, ProbeClick},
    {0, 0, nullptr},
};
const TesMsgMap ProbeList::messageMap = {&CTesListCtrl::messageMap, kProbeRows};

// A header that records the codes of the notifications its list hands back to it.
class ProbeHeader : public CTesHeaderCtrl {
public:
    const TesMsgMap* GetMessageMap() const override { return &messageMap; }
    static const TesMsgMap messageMap;
    std::vector<UINT> codes;
};

BOOL HeaderAny(CTesCtrlWnd* self, WPARAM, LPARAM lParam, LRESULT*) {
    static_cast<ProbeHeader*>(self)->codes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
    return FALSE;  // the list still sees it
}

const TesMsgRow kHeaderRows[] = {{TES_REFLECT + WM_NOTIFY, 0, HeaderAny}, {0, 0, nullptr}};
const TesMsgMap ProbeHeader::messageMap = {&CTesHeaderCtrl::messageMap, kHeaderRows};

class ClassLibControls : public testing::Test {
protected:
    void SetUp() override {
        parent = MakeParent();
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        if (IsWindow(parent)) DestroyWindow(parent);
    }
    HWND parent = nullptr;
};

TEST_F(ClassLibControls, MapRowsAnswerAndDeclinedOrUnmappedMessagesReachTheControl) {
    ProbeList list;
    RECT rc = {0, 0, 300, 200};
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, rc, parent, 7));
    struct Case {
        WPARAM w;
        LRESULT expected;
    } cases[] = {{2, 42}, {1, 0}};  // an unknown user message answers 0 from the control
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(list, kPing, c.w, 0), c.expected) << c.w;
    }
    EXPECT_EQ(list.pings, 2);
    // Unmapped messages run the control's own procedure through the wrappers.
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, "City", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list.InsertItem(0, "Ann"), 0);
    EXPECT_EQ(list.InsertItem(1, "Bob"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "Oslo"));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_STREQ(list.GetItemText(1, 1).c_str(), "Oslo");
    EXPECT_STREQ(list.GetItemText(0, 0).c_str(), "Ann");
    EXPECT_EQ(list.GetColumnFormat(1) & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    EXPECT_EQ(list.GetColumnWidth(0), 80);
    EXPECT_TRUE(list.SetItemState(1, 0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetItemState(0, 0, LVIS_SELECTED), 0u);
    std::string longText(700, 'x');
    EXPECT_TRUE(list.SetItemText(0, 1, longText.c_str()));
    EXPECT_EQ(list.GetItemText(0, 1).GetLength(), 700);
}

TEST_F(ClassLibControls, OwnerDrawnRowsAreReflectedToTheListAndReachTheScreen) {
    ProbeList list;
    RECT rc = {10, 10, 310, 210};
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, rc, parent, 8));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    list.InsertItem(0, "Ann");
    list.InsertItem(1, "Bob");
    // The list measures again when told its size changed.
    SetWindowPos(list, nullptr, 0, 0, 301, 201, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GT(list.measured, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(parent);
    UpdateWindow(list);
    Pump();
    EXPECT_NE(std::find(list.drawn.begin(), list.drawn.end(), 1), list.drawn.end());
    RECT row = {};
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    EXPECT_EQ(row.bottom - row.top, 30);  // the measured height
    HDC dc = GetDC(list);
    COLORREF seen = GetPixel(dc, row.left + 20, (row.top + row.bottom) / 2);
    ReleaseDC(list, dc);
    EXPECT_EQ(seen, kRowColour);
}

TEST_F(ClassLibControls, ClicksReflectToTheListAndTheHeadersNotificationsToTheSubclassedHeader) {
    ProbeList list;
    RECT rc = {0, 0, 300, 200};
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, rc, parent, 9));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertItem(0, "Ann");
    ProbeHeader header;
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()));
    EXPECT_EQ(header.GetItemCount(), 1);
    RECT item = {};
    ASSERT_TRUE(list.GetItemRect(0, &item, LVIR_LABEL));
    LPARAM at = MAKELPARAM(item.left + 5, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    Pump();
    EXPECT_EQ(list.clicks, 1);
    RECT h = {};
    ASSERT_TRUE(header.GetItemRect(0, &h));
    LPARAM hat = MAKELPARAM(h.left + 10, (h.top + h.bottom) / 2);
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, hat);
    SendMessageA(header, WM_LBUTTONUP, 0, hat);
    Pump();
    bool sawClick = false;
    for (UINT code : header.codes) {
        if (code == HDN_ITEMCLICKA || code == HDN_ITEMCLICKW) sawClick = true;
    }
    EXPECT_TRUE(sawClick);
    // The header's own procedure still works under the subclass.
    int order[1] = {-1};
    EXPECT_EQ(header.GetOrderArray(order, 1), 1);
    EXPECT_EQ(order[0], 0);
}

TEST_F(ClassLibControls, UnsubclassingGivesBackTheProcedureAndDestructionLetsGo) {
    HWND plain = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 100, 100, parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(plain, nullptr);
    LONG_PTR own = GetWindowLongPtrA(plain, GWLP_WNDPROC);
    {
        ProbeList list;
        ASSERT_TRUE(list.SubclassWindow(plain));
        EXPECT_NE(GetWindowLongPtrA(plain, GWLP_WNDPROC), own);
        EXPECT_EQ(CTesCtrlWnd::FromHandleSubclassed(plain), &list);
        EXPECT_FALSE(ProbeList().SubclassWindow(plain));  // one wrapper per window
        EXPECT_EQ(list.UnsubclassWindow(), plain);
        EXPECT_EQ(GetWindowLongPtrA(plain, GWLP_WNDPROC), own);
        EXPECT_EQ(SendMessageA(plain, kPing, 2, 0), 0);
    }
    ProbeList list;
    ASSERT_TRUE(list.SubclassWindow(plain));
    DestroyWindow(plain);
    EXPECT_EQ(list.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CTesCtrlWnd::FromHandleSubclassed(plain), nullptr);
    EXPECT_EQ(CTesWnd::FromHandlePermanent(plain), nullptr);
}

}  // namespace
