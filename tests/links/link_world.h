// A book window with real book rows standing as entries on it: each entry is an object that
// answers the press hit test and the links hit test at its own rectangle, and its description
// (5453) is its row's name. Sounds are heard through the program's sound seam.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "bookfile/bookfile.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "test_book.h"
#include "test_book_window.h"
#include "link_window.h"
#include "tsutil.h"

namespace linkworld {

inline std::vector<int>& Sounds() {
    static std::vector<int> heard;
    return heard;
}

struct SoundRecorder {
    static HMODULE Load(const char*) { return (HMODULE)GetModuleHandleA(nullptr); }
    static FARPROC Find(HMODULE, const char*) { return (FARPROC)(void*)&Load; }
    static void Free(HMODULE) {}
    static BOOL Play(FARPROC, const char*, HMODULE, DWORD) { return TRUE; }
    static BOOL Beep(DWORD, DWORD) { return TRUE; }
    static void Sleep(DWORD) {}
    static BOOL MessageBeep(UINT) { return TRUE; }
    static void Event(HWND, int index, BOOL) { Sounds().push_back(index); }
    SoundRecorder() {
        static const PrefsSoundSeam kSeam = {Load, Find, Free, Play, Beep, Sleep, MessageBeep, Event};
        Sounds().clear();
        PrefsSetSoundSeam(&kSeam);
    }
    ~SoundRecorder() { PrefsSetSoundSeam(nullptr); }
};

// Whether two handles stand for the same row.
inline bool Same(BackRecord a, BackRecord b) {
    if (a <= 0 || b <= 0) return false;
    const void* x = BackFieldGet(a, 0, nullptr);
    const void* y = BackFieldGet(b, 0, nullptr);
    return x && y && BackIdCompare(x, y) == 0;
}

// Object type of the stand-in entries.
const UINT kEntryType = 4711;

inline int AnswerObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    msg->result = (LRESULT)object;
    return PUMP_CONTINUE;
}

// The row's name as the entry's description.
inline int DescribeByName(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!request || !request->text || request->size <= 0) return PUMP_CONTINUE;
    lstrcpynA(request->text, TesTestBook::Name(request->record).c_str(), request->size);
    return PUMP_HANDLED;
}

// Counts 5437 raised with the back-to-pointer bit.
inline int CountBackToPointer(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam & 2) ++*(int*)data[0];
    return PUMP_CONTINUE;
}

class World : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        HWND w = window.Hwnd();
        LinkAttachBookWindow(window, book);
        ShowWindow(w, SW_SHOWNORMAL);
        uintptr_t none[PUMP_CALLER_WORDS] = {};
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, none, DescribeByName, nullptr));
        uintptr_t counter[PUMP_CALLER_WORDS] = {(uintptr_t)&backToPointer};
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_PREPARE_CHANGE, PUMP_APPEND, counter, CountBackToPointer, nullptr));
        for (UINT message : {(UINT)PUMP_MSG_PRESS_QUERY, (UINT)PUMP_MSG_LINK_MENU_UPDATE}) {
            ASSERT_TRUE(PumpAddObjectTypeEvent(w, kEntryType, PUMP_APPEND, message,
                                               message == PUMP_MSG_PRESS_QUERY ? AnswerObject : LinkMenuUpdate));
        }
    }
    void TearDown() override {
        for (BackRecord r : records) BackRecClose(r, 0);
        UtilClearError();
    }
    BackRecord Add(const char* name) {
        BackRecord r = book.Add(name);
        EXPECT_GT(r, 0);
        records.push_back(r);
        return r;
    }
    // An entry object on the window at a 40 x 20 cell of a grid.
    PumpObject* Show(BackRecord record, int cell, UINT id = 0) {
        struct PumpObjectAttributes attr = {};
        attr.type = kEntryType;
        attr.id = id;
        attr.entry = (uintptr_t)record;
        attr.rect = {10 + 50 * (cell % 6), 10 + 30 * (cell / 6), 50 + 50 * (cell % 6), 30 + 30 * (cell / 6)};
        PumpObject* object = PumpAppendChildObject(window.Hwnd(), nullptr, &attr, nullptr, nullptr);
        EXPECT_TRUE(object);
        return object;
    }
    static POINT Centre(PumpObject* object) {
        const RECT& r = object->attributes->rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A mouse message posted at the object's centre with the pointer there (the framework
    // takes the point from the message position), keys in wParam, and delivered.
    void Post(UINT message, PumpObject* object, WPARAM keys = 0) {
        POINT at = Centre(object);
        POINT screen = at;
        ClientToScreen(window.Hwnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(window.Hwnd(), message, keys, MAKELPARAM(at.x, at.y));
        Drain();
    }
    void Click(PumpObject* object, WPARAM keys = 0) {
        Post(WM_LBUTTONDOWN, object, MK_LBUTTON | keys);
        Post(WM_LBUTTONUP, object, keys);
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
    std::vector<BackRecord> records;
    SoundRecorder sounds;
    int backToPointer = 0;
};

} // namespace linkworld
