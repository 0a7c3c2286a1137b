// Handlers shared by the framework tests: each logs its label (caller-data
// word 0) and answers as its caller data says.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework_window.h"
#include "pump.h"
#include "tsutil.h"

// Caller data of Scripted: label, answer, flags, result to write.
enum { W_LABEL = 0, W_ANSWER = 1, W_FLAGS = 2, W_RESULT = 3, W_EXTRA = 4 };
enum { F_CALL_PREVIOUS = 1, F_WRITE_RESULT = 2, F_REMOVE_SELF = 4, F_RAISE = 8 };

inline std::vector<uintptr_t>& Calls() {
    static std::vector<uintptr_t> calls;
    return calls;
}
inline std::vector<uintptr_t>& Cleanups() {
    static std::vector<uintptr_t> cleanups;
    return cleanups;
}

int Scripted(PumpMsg* msg, uintptr_t* data);
int LogCleanup(HWND window, uintptr_t* data);

inline std::vector<uintptr_t> Words(uintptr_t label, int answer = PUMP_CONTINUE, uintptr_t flags = 0,
                                    uintptr_t result = 0, uintptr_t extra = 0) {
    return { label, (uintptr_t)answer, flags, result, extra };
}

// Raises message `m` through the window's handler chain, with no parameters, point or message record.
inline int RaiseEvent(HWND w, UINT m) { return PumpRaiseEventEvent(w, m, 0, 0, nullptr, nullptr); }

// An object's creation template with the fields the tests vary.
inline struct PumpObjectAttributes ObjectTemplate(UINT id, RECT r, DWORD flags = 0, UINT type = 0,
                                                  uintptr_t entry = 0) {
    struct PumpObjectAttributes a = {};
    a.id = id;
    a.rect = r;
    a.flags = flags;
    a.type = type;
    a.entry = entry;
    return a;
}

// A child object appended under `parent`, optionally with a state painter.
inline PumpObject* MakeObject(HWND w, PumpObject* parent, UINT id, RECT r, DWORD flags = 0, UINT type = 0,
                              uintptr_t entry = 0, PumpPaint2Proc paint2 = nullptr) {
    struct PumpObjectAttributes a = ObjectTemplate(id, r, flags, type, entry);
    return PumpAppendChildObject(w, parent, &a, nullptr, paint2);
}

// A state painter that draws nothing but answers that it did: an object with one can show
// the selection and take the focus.
inline INT_PTR PaintNoMarks(HWND, HDC, PumpObject*, struct PumpObjectAttributes*, DWORD) { return 1; }

// Per-test reset of the logs and of the utility library's error state.
class FrameworkTest : public testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        Cleanups().clear();
        UtilClearError();
    }
    void TearDown() override { UtilClearError(); }
};
