// The description box on a real window: WM_USER with lParam 1 asks the parent for its height
// at its width and takes it, and every paint is the parent's drawing on the parent's
// background with the box's font selected.
#include <gtest/gtest.h>

#include "pixels.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

// Drives the box by messages against a hand-made parent whose answers the test sets and whose
// fields record what it was asked. The two are tied together through the parent window's user
// data, which has to be stored before the box is created. The test first sends measure messages
// with changing heights, then prints the box into a canvas and counts pixels. The last height
// measured, 120, is also the canvas height, so the pixel counts at the end depend on that order.
const int kBoxId = 140;

// A parent that measures the box at a set height and draws a red block into its left half.
struct Parent {
    HWND window = nullptr;
    UINT measuredType = 0, measuredId = 0, measuredWidth = 0;
    int measures = 0;
    UINT height = 37;
    HFONT fontSeen = nullptr;
    // Handed out as the answer to WM_CTLCOLORSTATIC; the system does not free such a brush, so it
    // stays owned here.
    HBRUSH background = CreateSolidBrush(RGB(0, 160, 0));
    // The window goes before the brush, because its procedure may hand the brush out for as long
    // as the window lives.
    ~Parent() {
        if (window) DestroyWindow(window);
        DeleteObject(background);
    }
};

LRESULT CALLBACK ParentProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until the test stores the pointer after CreateWindowA returns. Messages sent during
    // creation must therefore reach DefWindowProcA, as the three cases below use p without a
    // check.
    auto* p = (Parent*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (msg) {
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        p->measuredType = item->CtlType;
        p->measuredId = item->CtlID;
        p->measuredWidth = item->itemWidth;
        item->itemHeight = p->height;
        ++p->measures;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        p->fontSeen = (HFONT)GetCurrentObject(item->hDC, OBJ_FONT);
        RECT half = item->rcItem;
        // For a 200 wide item starting at 0 this paints x 0 to 99 and leaves 100 to 199 to the
        // background.
        half.right /= 2;
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(item->hDC, &half, red);
        DeleteObject(red);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: return (LRESULT)p->background;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

}  // namespace

TEST(DescriptionBox, TakesTheHeightItsParentMeasuresAndPaintsWithTheParent) {
    ASSERT_TRUE(UtilControlsInit());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesDescBoxParent";
    RegisterClassA(&wc);
    Parent parent;
    parent.window = CreateWindowA("TesDescBoxParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(parent.window, nullptr);
    SetWindowLongPtrA(parent.window, GWLP_USERDATA, (LONG_PTR)&parent);
    HWND box = CreateWindowA(UTIL_CLASS_DESC_BOX, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, parent.window,
                             (HMENU)(INT_PTR)kBoxId, wc.hInstance, nullptr);
    ASSERT_NE(box, nullptr);
    HFONT font = (HFONT)GetStockObject(ANSI_VAR_FONT);
    SendMessageA(box, WM_SETFONT, (WPARAM)font, 0);
    EXPECT_EQ((HFONT)SendMessageA(box, WM_GETFONT, 0, 0), font);

    SendMessageA(box, UTIL_DESC_MEASURE, 0, 0);
    EXPECT_EQ(parent.measures, 0) << "only lParam 1 measures";
    struct Row {
        UINT height;
    } rows[] = {{37}, {5}, {0}, {120}};
    for (const Row& row : rows) {
        parent.height = row.height;
        SendMessageA(box, UTIL_DESC_MEASURE, 0, 1);
        RECT r;
        GetClientRect(box, &r);
        EXPECT_EQ(r.bottom, (LONG)row.height);
        EXPECT_EQ(r.right, 200) << "the width stays";
    }
    EXPECT_EQ(parent.measuredType, (UINT)ODT_STATIC);
    EXPECT_EQ(parent.measuredId, (UINT)kBoxId);
    EXPECT_EQ(parent.measuredWidth, 200u);

    // The starting colour is neither the red nor the green, so a pixel left unpainted is missing
    // from both counts.
    TesCanvas canvas(200, 120, RGB(1, 2, 3));
    SendMessageA(box, WM_PRINTCLIENT, (WPARAM)canvas.Dc(), PRF_CLIENT);
    EXPECT_EQ(canvas.CountColour(RGB(255, 0, 0), RECT{0, 0, 100, 120}), 100 * 120) << "the parent's drawing";
    EXPECT_EQ(canvas.CountColour(RGB(0, 160, 0), RECT{100, 0, 200, 120}), 100 * 120) << "on the parent's background";
    EXPECT_EQ(parent.fontSeen, font) << "drawn with the box's font";
}
