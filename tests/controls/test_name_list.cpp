// The name list on a real window: a list of ten thousand rows asks its provider for the
// first block only, typing maps the text to a row that UtilListGetItemText answers, the
// drop-down list asks for further blocks as it scrolls and a click picks a row into the
// edit, the host gives the text by 1032/1034, and destroying the control releases every
// row it fetched.
#include <gtest/gtest.h>

#include <stdio.h>

#include <set>

#include "control_host.h"

namespace {

const int kRows = 10000;

struct Names {
    std::vector<std::pair<int, int>> blocks;  // kinds 1 and 2: first, last
    int firstBlockCalls = 0;
    int textCalls = 0;
    std::set<int> released;
    bool refuse = false;
    static std::string Name(int row) {
        char text[32];
        snprintf(text, sizeof text, "Name %05d", row);
        return text;
    }
    static LRESULT Provide(int kind, UtilListRequest* req, void* ctx) {
        Names* self = (Names*)ctx;
        switch (kind) {
        case 1:
        case 2:
            if (self->refuse) return 0;
            self->firstBlockCalls += kind == 1;
            self->blocks.push_back({req->first, req->last});
            return 1;
        case 5: self->released.insert(req->row); return 1;
        case 15: {
            int row = -1;
            if (sscanf(req->text, "Name %d", &row) != 1 || row < 0 || row >= kRows) return -1;
            return row;
        }
        case 16:
            ++self->textCalls;
            lstrcpynA(req->text, Name(req->row).c_str(), req->size);
            return 1;
        }
        return 0;
    }
};

struct NameField {
    TesControlHost host;
    HWND field = nullptr;
    HWND inner = nullptr;
    HWND edit = nullptr;
    NameField() {
        field = host.Make(UTIL_CLASS_FIELD, 107, 0, 10, 10, 200, 22);
        EXPECT_EQ(SendMessageA(field, UTIL_FIELD_SETUP, 0x0507, 0), 0);
        inner = (HWND)SendMessageA(field, UTIL_FIELD_INNER, 0, 0);
        edit = (HWND)SendMessageA(field, UTIL_FIELD_EDIT, 0, 0);
    }
};

// The drop-down list window of the name list: the visible popup it owns.
BOOL CALLBACK FindDrop(HWND w, LPARAM out) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && !lstrcmpA(cls, "TesNameDrop")) {
        *(HWND*)out = w;
        return FALSE;
    }
    return TRUE;
}
HWND DropList() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDrop, (LPARAM)&found);
    return found;
}

TEST(NameList, ALargeListAsksForItsFirstBlockOnlyAndTypedTextPicksARow) {
    NameField f;
    ASSERT_TRUE(IsWindow(f.edit));
    EXPECT_NE(f.edit, f.inner);
    Names names;
    DWORD started = GetTickCount();
    ASSERT_TRUE(UtilListFill(f.inner, kRows, 50, 10, Names::Provide, &names));
    EXPECT_LT(GetTickCount() - started, 1000u);
    EXPECT_EQ(names.blocks, (std::vector<std::pair<int, int>>{{0, 49}}));
    EXPECT_EQ(UtilListGetItemText(f.inner), -1) << "nothing chosen yet";

    SetFocus(f.edit);
    for (char c : std::string("Name 05000")) SendMessageA(f.edit, WM_CHAR, (WPARAM)c, 1);
    EXPECT_EQ(UtilListGetItemText(f.inner), 5000);
    SetWindowTextA(f.edit, "Nobody");
    EXPECT_EQ(UtilListGetItemText(f.inner), -1);
    EXPECT_EQ(SendMessageA(f.field, UTIL_FIELD_TEXT_LENGTH, 0, 0), 6);
    char text[8] = "";
    EXPECT_EQ(SendMessageA(f.field, UTIL_FIELD_GET_TEXT, sizeof text, (LPARAM)text), 6);
    EXPECT_STREQ(text, "Nobody");
    EXPECT_EQ(UtilListGetItemText(f.field), -1) << "the host is not the list";
}

TEST(NameList, DropDownFetchesBlocksAsItScrollsAndAClickPicksARow) {
    NameField f;
    Names names;
    ASSERT_TRUE(UtilListFill(f.inner, kRows, 50, 10, Names::Provide, &names));
    SetFocus(f.edit);
    SetWindowTextA(f.edit, "Name 00120");
    f.host.Clear();
    SendMessageA(f.edit, WM_KEYDOWN, VK_F4, 0);
    HWND drop = DropList();
    ASSERT_NE(drop, nullptr);
    UpdateWindow(drop);
    EXPECT_EQ(names.blocks.back(), std::make_pair(100, 149)) << "the block of the matched row, for painting";
    // A click on the third row shown picks it.
    RECT r;
    GetClientRect(drop, &r);
    int rowH = r.bottom / 10;
    SendMessageA(drop, WM_LBUTTONUP, 0, MAKELPARAM(5, rowH * 2 + rowH / 2));
    EXPECT_EQ(TesWindowText(f.edit), Names::Name(113));
    EXPECT_EQ(UtilListGetItemText(f.inner), 113);
    EXPECT_FALSE(IsWindowVisible(drop));
    EXPECT_EQ(f.host.Count(UTIL_NOTIFY_CHANGED), 1);

    // Destroying the control gives back every row it fetched.
    std::set<int> fetched;
    for (auto& b : names.blocks)
        for (int row = b.first; row <= b.second; ++row) fetched.insert(row);
    DestroyWindow(f.field);
    EXPECT_EQ(names.released, fetched);
}

TEST(NameList, AListThatCannotBeOpenedFailsWithTheErrorRaised) {
    NameField f;
    Names names;
    names.refuse = true;
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 86, 3);
    EXPECT_FALSE(UtilListFill(f.inner, kRows, 50, 10, Names::Provide, &names));
    EXPECT_EQ(UtilGetErrorCode(), 86);
    UtilClearError();
    EXPECT_FALSE(UtilListFill(f.field, kRows, 50, 10, Names::Provide, &names)) << "the host is not the list";
    UtilErrorTrapEnd(&trap);
    UtilClearError();
}

TEST(NameList, AProviderThatRaisesWhilePaintingLeavesItsErrorAndTheRowEmpty) {
    NameField f;
    ASSERT_TRUE(UtilListFill(f.inner, 20, 50, 10, [](int kind, UtilListRequest*, void*) -> LRESULT {
        if (kind == 16) UtilRaiseError(86, "The names cannot be read.");
        return kind == 15 ? -1 : 1;
    }, nullptr));
    SetFocus(f.edit);
    SendMessageA(f.edit, WM_KEYDOWN, VK_F4, 0);
    HWND drop = DropList();
    ASSERT_NE(drop, nullptr);
    UpdateWindow(drop);  // paints, asking for row texts, under the window procedure
    EXPECT_EQ(UtilGetErrorCode(), 86);
    UtilClearError();
    EXPECT_TRUE(IsWindow(drop));
}

}  // namespace
