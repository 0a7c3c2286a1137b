// Entry objects on the input test window: page objects standing for rows of a real book
// file, answering the selection and press questions as the page building makes them,
// with Shift and Ctrl held through the thread's keyboard state.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "book_handlers.h"
#include "input_test.h"
#include "test_book.h"

// Holds keys down in the thread's keyboard state while alive.
class TesHeldKeys {
public:
    explicit TesHeldKeys(std::initializer_list<int> keys) {
        GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof state);
        for (int k : keys) state[k] |= 0x80;
        SetKeyboardState(state);
    }
    ~TesHeldKeys() { SetKeyboardState(m_saved); }
    TesHeldKeys(const TesHeldKeys&) = delete;
    TesHeldKeys& operator=(const TesHeldKeys&) = delete;

private:
    BYTE m_saved[256];
};

// Posts a key press and delivers it.
inline void TesPostKey(HWND window, UINT key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    TesPumpMessages(window);
}

class EntryInputTest : public InputTest {
protected:
    static constexpr int kRows = 6;

    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(m_book.Ok());
        for (int i = 0; i < kRows; ++i) {
            BackRecord written = m_book.Add(("row" + std::to_string(i)).c_str(), i);
            ASSERT_GT(written, 0);
            BackRecClose(written, 0);
        }
        // Handles opened by position, as a page's entries are.
        for (int i = 0; i < kRows; ++i) m_rows.push_back(m_book.At(0, i + 1));
    }
    void TearDown() override {
        InputTest::TearDown();
        for (BackRecord r : m_rows) BackRecClose(r, 0);
        m_rows.clear();
    }

    BackRecord Row(int n) const { return m_rows.at(n); }

    // An object standing for row n: it answers the selection click and the entry press
    // with itself, as page building arranges for entry elements.
    PumpObject* AddEntry(int row, RECT r, PumpProperty* key = nullptr) {
        struct PumpObjectAttributes a = {};
        a.rect = r;
        a.entry = (uintptr_t)Row(row);
        a.flags = PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE;
        a.key = key;
        PumpObject* o = PumpAppendChildObject(Hwnd(), Root(), &a, nullptr, nullptr);
        if (!o) return nullptr;
        PumpAddObjectEvent(Hwnd(), o, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_SELECT_QUERY, BookAnswerObject);
        if (!key) PumpAddObjectEvent(Hwnd(), o, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY, BookAnswerObject);
        return o;
    }

    // Rows whose entries are selected, in row order.
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int i = 0; i < kRows; ++i)
            if (SelIsEntrySelected(Hwnd(), (uintptr_t)Row(i))) out.push_back(i);
        return out;
    }

    PumpObject* Focused() const { return PumpGetFocusState(Hwnd())->focused; }

    void Click(int x, int y) {
        TesPostMouse(Hwnd(), WM_LBUTTONDOWN, x, y);
        TesPostMouse(Hwnd(), WM_LBUTTONUP, x, y);
    }

    TesTestBook m_book;
    std::vector<BackRecord> m_rows;
};

// Rectangles of a column of entries 20 pixels high, row n at y = 10 + 25 n.
inline RECT TesEntryRect(int n) { return { 10, 10 + 25 * n, 150, 30 + 25 * n }; }
inline POINT TesEntryPoint(int n) { return { 50, 20 + 25 * n }; }
