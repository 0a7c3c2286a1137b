// A call item's painters on a memory canvas of a real book window: the grey box on white,
// and the strike-out of a completed call's rows, which stays with that call's own item so
// that an open call repainted alone after it is drawn plain.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "calls_fixture.h"
#include "elements.h"
#include "pixels.h"

namespace {

class CallsPaint : public testing::Test {
protected:
    void SetUp() override {
        m_book.AddCalls("Calls");
        ASSERT_TRUE(m_book.Load()) << UtilGetErrorCode();
        m_section = m_book.First();
        ASSERT_NE(m_section, nullptr);
        m_state = CallGetState(m_section);
        ASSERT_NE(m_state, nullptr);
    }

    BackRecord Call(int completed, const char* number) {
        TesCall call;
        call.start = kCallNow;
        call.completed = completed;
        call.number = number;
        BackRecord record = m_book.AddCall(m_section, call);
        EXPECT_GT(record, 0);
        return record;
    }

    // The item's rows as this section builds them for the call.
    const ElementTemplate* BodyRows(BackRecord call) const {
        const ElementTemplate* item = CallItemTemplate(m_state->sortField, TRUE, CallItemStruck(m_state, call));
        return (const ElementTemplate*)item[1].attributes.kindWord;
    }

    struct PumpObjectAttributes Attr(BackRecord call, const ElementTemplate* row, const RECT& rect) const {
        struct PumpObjectAttributes attr{};
        attr.entry = (uintptr_t)call;
        attr.selectionValue = (uintptr_t)m_section;
        attr.kindWord = (uintptr_t)row;
        attr.rect = rect;
        return attr;
    }

    // The number row of the call painted alone into the canvas.
    void PaintNumber(TesCanvas& canvas, BackRecord call) {
        const ElementTemplate* row = &BodyRows(call)[0];
        ASSERT_EQ(row->paint, CallPaintNumber);
        struct PumpObjectAttributes attr = Attr(call, row, RECT{4, 4, canvas.Width() - 4, canvas.Height() - 4});
        EXPECT_TRUE(CallPaintNumber(m_book.Hwnd(), canvas.Dc(), nullptr, &attr));
    }

    TesCallBook m_book;
    SectionInstance* m_section = nullptr;
    CallViewState* m_state = nullptr;
};

TEST_F(CallsPaint, ACallBoxIsFramedInGreyOnWhite) {
    BackRecord call = Call(0, "7946 0000");
    TesCanvas canvas(80, 40, RGB(0, 0, 255));
    const ElementTemplate* item = CallItemTemplate(20, TRUE, FALSE);
    struct PumpObjectAttributes attr = Attr(call, &item[1], RECT{10, 5, 70, 35});
    ASSERT_TRUE(CallPaintItemBox(m_book.Hwnd(), canvas.Dc(), nullptr, &attr));
    const COLORREF grey = RGB(128, 128, 128);
    EXPECT_EQ(canvas.Pixel(10, 5), grey);
    EXPECT_EQ(canvas.Pixel(69, 34), grey);
    EXPECT_EQ(canvas.Pixel(40, 5), grey);
    EXPECT_EQ(canvas.Pixel(10, 20), grey);
    EXPECT_EQ(canvas.CountColour(RGB(255, 255, 255), RECT{11, 6, 69, 34}), 58 * 28);
    EXPECT_EQ(canvas.Pixel(9, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(70, 35), RGB(0, 0, 255));

    // Measuring draws nothing.
    TesCanvas untouched(80, 40, RGB(0, 0, 255));
    TesCanvas measured(80, 40, RGB(0, 0, 255));
    attr.flags |= ELEM_ATTR_MEASURE;
    EXPECT_TRUE(CallPaintItemBox(m_book.Hwnd(), measured.Dc(), nullptr, &attr));
    EXPECT_EQ(measured.CountDifferences(untouched), 0);
}

TEST_F(CallsPaint, ACompletedCallIsStruckThroughAndAnOpenOneRepaintedAloneAfterItIsNot) {
    m_state->layout |= CALL_PREF_STRIKE_OUT;
    // Same number, so only the strike-out can tell the two apart.
    BackRecord open = Call(0, "7946 0000");
    BackRecord done = Call(1, "7946 0000");
    std::vector<ElementTemplate> before(BodyRows(open), BodyRows(open) + 17);

    TesCanvas plain(160, 30), struck(160, 30), after(160, 30);
    PaintNumber(plain, open);
    // The completed call's box and its note block are painted, then the open call's number
    // row alone, as when only that row is invalidated.
    const ElementTemplate* item = CallItemTemplate(m_state->sortField, TRUE, CallItemStruck(m_state, done));
    struct PumpObjectAttributes box = Attr(done, &item[1], RECT{0, 0, 160, 30});
    EXPECT_TRUE(CallPaintItemBox(m_book.Hwnd(), struck.Dc(), nullptr, &box));
    struct PumpObjectAttributes note = Attr(done, &BodyRows(done)[6], RECT{0, 0, 160, 30});
    EXPECT_TRUE(CallSetStrikeOut(m_book.Hwnd(), struck.Dc(), nullptr, &note));
    TesCanvas doneOnly(160, 30);
    PaintNumber(doneOnly, done);
    PaintNumber(after, open);

    EXPECT_GT(doneOnly.CountDifferences(plain), 0) << "the completed call is struck through";
    EXPECT_EQ(after.CountDifferences(plain), 0) << "the open call is drawn plain after the completed one";
    EXPECT_GT(plain.CountColour(RGB(0, 0, 0), RECT{0, 0, 160, 30}), 0) << "the number is drawn";
    // The open call's rows are as they were.
    EXPECT_EQ(memcmp(before.data(), BodyRows(open), before.size() * sizeof(ElementTemplate)), 0);

    // Without layout flag 1024 a completed call is drawn plain too.
    m_state->layout &= ~CALL_PREF_STRIKE_OUT;
    TesCanvas unmarked(160, 30);
    PaintNumber(unmarked, done);
    EXPECT_EQ(unmarked.CountDifferences(plain), 0);
    BackRecClose(open, 0);
    BackRecClose(done, 0);
}

}  // namespace
