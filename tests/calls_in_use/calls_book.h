// The running program with its new book (the Calendar's fixture, today Wednesday 18 June
// 2025), and the calls written into its Calls section.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pages_fixture.h"
#include "sections/calls/calls.h"

// Gives tests of the running program a Calls section, its view state, and helpers to store calls
// and find their rows on screen. SetUp builds on the Calendar fixture and then looks the section
// up, so the helpers work only after it has succeeded. AddCall keeps every handle it opens in
// m_own, and TearDown closes them before the base fixture is taken down.
class CallsInUse : public CalendarOnScreen {
protected:
    void SetUp() override {
        CalendarOnScreen::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // has to be checked here before m_app is relied on.
        if (HasFatalFailure()) return;
        m_calls = SectionOf(CALL_SECTION_TYPE);
        ASSERT_TRUE(m_calls) << "the new book has a Calls section";
        m_callState = CallGetState(m_calls);
        ASSERT_TRUE(m_callState);
    }
    void TearDown() override {
        for (BackRecord r : m_own) BackRecClose(r, 0);
        m_own.clear();
        CalendarOnScreen::TearDown();
    }
    SectionInstance* SectionOf(DWORD type) const {
        for (SectionInstance* s = m_app ? m_app->SectionInstances : nullptr; s; s = s->next)
            if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
        return nullptr;
    }
    // A stored call starting at the time (ending 15 minutes later); the test holds the handle.
    BackRecord AddCall(const TesDateTime& start, const char* note, bool completed = false) {
        BackTable table = m_calls->sectionTable;
        EXPECT_TRUE(BackTableBeginWrite(table));
        BackRecord call = BackRecCreate(table);
        EXPECT_GT(call, 0);
        TesDateTime end = start;
        // There is no carry into the hour, so the start must be at minute 44 or earlier.
        end.minute = (uint8_t)(end.minute + 15);
        const int32_t done = completed ? 1 : 0;
        // The note doubles as the last name, and StoredCompleted later finds the call by it.
        EXPECT_TRUE(BackFieldSet(call, CALL_FIELD_START, &start, 1) && BackFieldSet(call, CALL_FIELD_END, &end, 1) &&
                    BackFieldSet(call, CALL_FIELD_NOTE, note, -1) && BackFieldSet(call, CALL_FIELD_LAST_NAME, note, -1) &&
                    BackFieldSet(call, CALL_FIELD_NUMBER, "555-0100", -1) &&
                    BackFieldSet(call, CALL_FIELD_COMPLETED, &done, 1));
        EXPECT_TRUE(BackRecWrite(call, 1)) << UtilGetErrorCode();
        EXPECT_TRUE(BackTableEndWrite(table, 1));
        m_own.push_back(call);
        return call;
    }
    // The call rows (entries of the Calls table) under an object, in tree order.
    std::vector<PumpObject*> CallRows(PumpObject* under) const {
        std::vector<PumpObject*> out;
        std::function<void(PumpObject*)> walk = [&](PumpObject* o) {
            for (PumpObject* c = o ? o->firstChild : nullptr; c; c = c->next) {
                // A removed object is skipped together with everything below it.
                if (PumpIsObjectRemoved(c)) continue;
                const auto entry = (BackRecord)c->attributes->entry;
                // A matching row is collected without looking inside it; anything else is searched
                // further down.
                if (c->attributes->type == CAL_CLASS_ROW && entry > 0 && BackRecGetTable(entry) == m_calls->sectionTable)
                    out.push_back(c);
                else walk(c);
            }
        };
        walk(under);
        return out;
    }
    std::vector<PumpObject*> ShownCallRows() const {
        std::vector<PumpObject*> rows = CallRows(Area(0)), right = CallRows(Area(1));
        rows.insert(rows.end(), right.begin(), right.end());
        return rows;
    }
    int32_t StoredCompleted(BackRecord call) {
        // Looks the call up again in the table, so the value comes from the stored record and not
        // from the test's open handle. Notes must differ between calls for this to find the right
        // one. The result is -1 when no record or no field is found.
        BackRecord fresh = BackRecFind(m_calls->sectionTable, CALL_FIELD_NOTE, BackFieldGet(call, CALL_FIELD_NOTE, nullptr), 1);
        if (fresh <= 0) return -1;
        const int32_t* v = (const int32_t*)BackFieldGet(fresh, CALL_FIELD_COMPLETED, nullptr);
        const int32_t value = v ? *v : -1;
        BackRecClose(fresh, 0);
        return value;
    }

    SectionInstance* m_calls = nullptr;
    CallViewState* m_callState = nullptr;
    std::vector<BackRecord> m_own;
};
