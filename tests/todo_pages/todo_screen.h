// The program as it starts with its new book, turned to its To Do section, with a fixed
// clock; tasks are written into the section's own table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "pump.h"
#include "sections/todo/pages/todo_pages.h"
#include "sections/todo/todo.h"
#include "tsutil.h"

TesDateTime TesDate(int year, int month, int day);
TesDateTime TesMarker(int value);  // 1 no date, 2 today

class TodoOnScreen : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a task; the handle is the test's to release. Completion is the today marker
    // unless given.
    BackRecord Add(const char* text, const TesDateTime& start, const TesDateTime& due, int status, int priority = 3,
                   const TesDateTime* completion = nullptr);
    // Shows the section's page (from the front cover, so that it is built afresh); the
    // options take effect and the pages are counted again.
    void Show(int page = 0);
    PumpObject* Area(int side) const;
    // Objects of a class under an object, in tree order.
    std::vector<PumpObject*> All(PumpObject* under, UINT type) const;
    // Element objects painted by one painter under an object.
    std::vector<PumpObject*> Painted(PumpObject* under, PumpPaintProc paint) const;
    std::string Text(PumpObject* object) const;
    void PumpPending();
    // The mouse as a user works it: the pointer put there, then the messages the window
    // gets for a click or a double click at that point of its client area.
    static POINT Centre(PumpObject* object);
    void ClickAt(POINT p);
    void DoubleClickAt(POINT p);

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_todo = nullptr;
    TodoState* m_state = nullptr;
    std::unique_ptr<TesFixedClock> m_clock;
    TesScriptedMessageBoxes m_boxes;
    std::vector<BackRecord> m_records;
};
