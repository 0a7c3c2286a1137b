// A laid-out book window for the page-element tests: the spread book of the scriptable
// kind, the window's input handlers, the page elements' object classes registered as the
// window's tables register them, and posted mouse input delivered as the loop would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "book/page_elements.h"
#include "spread_fixture.h"

// Delivers what is queued for the window now.
void TesDeliver(HWND window);
// Posts a mouse message at a client point and delivers it.
void TesPostMouse(HWND window, UINT message, POINT at);
// A left click (press and release) at a client point.
void TesClick(HWND window, POINT at);
POINT TesCentre(const RECT& r);
// "left,top,right,bottom", so that two rectangles compare in one readable check.
std::string TesRectText(const RECT& r);

class PageElementsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_book->Hwnd(); }
    AppData* Data() const { return m_book->Data(); }
    TesSpreadBook& Book() { return *m_book; }
    // Lays the window out with a client area of that size, through its own size handling.
    void Resize(int width, int height);
    // A stored entry of section A, with one reference the caller closes.
    BackRecord NewEntry();

    std::unique_ptr<TesSpreadBook> m_book;
};
