// The running program on a new book with its Planner section, and the events and spread
// objects the Planner program tests look at.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "sections/planner/planner.h"
#include "temp_dir.h"
#include "test_dates.h"

class PlanInProgram : public testing::Test {
protected:
    void TearDown() override;
    // Starts the program on a new book; its Planner section in the given view.
    SectionInstance* Start(int view = PLAN_VIEW_QUARTER);
    // A stored event; the caller releases the record.
    BackRecord AddEvent(const TesDateTime& start, const TesDateTime& end, int row, int kind, int zOrder,
                        const char* subject = "");
    // Turns to the date's spread (undirected go-to-date) and runs the queue.
    int GoTo(const TesDateTime& date, int noFocus = 0);
    // The spread area, and the objects of a type under it (depth first).
    PumpObject* Area() const;
    std::vector<PumpObject*> Objects(UINT type) const;
    PumpObject* Cell(const TesDateTime& day) const;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_planner = nullptr;
    PlanSectionState* m_state = nullptr;
    TesTempDir m_dir;
};

void CollectObjects(PumpObject* parent, UINT type, std::vector<PumpObject*>* out);
// The segments of a record among bars, and the icon objects of a segment.
std::vector<PumpObject*> PlanBarsOf(const std::vector<PumpObject*>& bars, BackRecord record);
int PlanIconObjects(PumpObject* bar);
