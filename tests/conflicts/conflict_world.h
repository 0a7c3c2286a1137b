// A book window with real book rows standing as entries of a section whose small picture is
// resource bitmap 110; an entry's description (5453) is its row's name. Conflicting versions
// are made by the store's hook, as a replication would leave them.
#pragma once

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "entry/conflicts.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "pixels.h"
#include "section_class.h"
#include "test_book.h"
#include "test_book_window.h"
#include "tsutil.h"
#include "util_draw.h"

namespace conflictworld {

const UINT kSectionBitmap = 110;
const UINT kMarkMain = 2725, kMarkVersion = 2728;

// Whether two handles stand for the same row.
inline bool Same(BackRecord a, BackRecord b) {
    if (a <= 0 || b <= 0) return false;
    const void* x = BackFieldGet(a, 0, nullptr);
    const void* y = BackFieldGet(b, 0, nullptr);
    return x && y && BackIdCompare(x, y) == 0;
}

inline std::string Loaded(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The row's name as the entry's description.
inline int DescribeByName(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!request || !request->text || request->size <= 0) return PUMP_CONTINUE;
    lstrcpynA(request->text, TesTestBook::Name(request->record).c_str(), request->size);
    return PUMP_HANDLED;
}

// Draws a resource bitmap centred in the 16 x 16 half at x, its top-left colour left out.
inline void DrawCentred(HDC dc, int x, int y, UINT id) {
    HBITMAP bitmap = UtilLoadBitmap(UtilGetResourceModule(), id, 0);
    ASSERT_TRUE(bitmap) << id;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF key = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteDC(memory);
    int left = x + (16 - info.bmWidth) / 2, top = y + (16 - info.bmHeight) / 2;
    RECT at = {left, top, left + info.bmWidth, top + info.bmHeight};
    UtilDrawTransparentBitmap(dc, &at, bitmap, 0, key);
    DeleteObject(bitmap);
}

// What a 32 x 16 picture of a version looks like at (x, y) over the canvas: the mark (0 none)
// on the left, the section's picture (0 none) on the right.
inline void DrawExpectedIcon(const TesCanvas& canvas, int x, int y, UINT mark, UINT section) {
    if (mark) DrawCentred(canvas.Dc(), x, y, mark);
    if (section) DrawCentred(canvas.Dc(), x + 16, y, section);
}

// Pixels that differ between two canvases inside r.
inline int Differences(const TesCanvas& a, const TesCanvas& b, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) ++n;
    return n;
}

class World : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        HWND w = window.Hwnd();
        AppData* app = window.Data();
        app->BookFile = book.File();
        ShowWindow(w, SW_SHOWNORMAL);
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, nullptr, DescribeByName, nullptr));
        kind.resourceModule = UtilGetResourceModule();
        kind.secondStringId = kSectionBitmap;
        section.type = 256;
        section.sectionTable = book.Table();
        section.sectionClass = &kind;
        app->SectionInstances = &section;
    }
    void TearDown() override {
        window.Data()->SectionInstances = nullptr;
        for (BackRecord r : records) BackRecClose(r, 0);
        UtilClearError();
    }
    BackRecord Add(const char* name) {
        BackRecord r = book.Add(name);
        EXPECT_GT(r, 0);
        records.push_back(r);
        return r;
    }
    // A competing version of the entry, named apart from it.
    BackRecord Version(BackRecord entry, const char* name) {
        BackRecord v = 0;
        EXPECT_TRUE(BackTestMakeConflict(entry, 0, &v)) << UtilGetErrorCode();
        EXPECT_GT(v, 0);
        if (v <= 0) return 0;
        records.push_back(v);
        EXPECT_TRUE(BackFieldSet(v, TesTestBook::FIELD_NAME, name, -1));
        EXPECT_TRUE(BackRecWrite(v, 1));
        return v;
    }
    void MissingVersion(BackRecord entry) {
        ASSERT_TRUE(BackTestMakeConflict(entry, BACK_CONFLICT_VERSION_MISSING, nullptr)) << UtilGetErrorCode();
    }
    // Whether the row is still in the book.
    bool Stored(BackRecord r) {
        BackRecord again = BackRecFind(book.Table(), 0, BackFieldGet(r, 0, nullptr), 1);
        UtilClearError();
        if (again <= 0) return false;
        BackRecClose(again, 0);
        return true;
    }
    // Runs the posted messages waiting for the window.
    void Drain() {
        MSG msg;
        while (PeekMessageA(&msg, window.Hwnd(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    TesTestBook book;
    TesBookWindow window;
    SectionClass kind = {};
    SectionInstance section = {};
    std::vector<BackRecord> records;
};

} // namespace conflictworld
