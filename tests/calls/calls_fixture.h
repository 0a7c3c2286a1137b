// A book window with the Calls class started on it and a real book in a temp folder whose
// Calls sections are made as the program makes them, then loaded as instances.
#pragma once

#include <string>
#include <vector>

#include "kind_book.h"
#include "sections/calls/calls.h"

// The clock's time in the Calls tests: a Wednesday afternoon.
const TesDateTime kCallNow = {2025, 6, 11, 14, 35, 20, 7};

// One call as a test writes it; a null text leaves the field out.
struct TesCall {
    TesDateTime start;
    int minutes = 20;
    int completed = 0;
    const char* first = "Ann";
    const char* last = "Smith";
    const char* company = "Acme";
    const char* number = "7946 0000";
    const char* note = "About the order";
    const char* status = "";
    const char* categories = nullptr;  // one name
    const char* costCode = nullptr;
    const char* cost = nullptr;
};

class TesCallBook : public TesKindBook {
public:
    // With start false the class is left for the test to start.
    explicit TesCallBook(bool start = true);

    void AddCalls(const char* name) { AddSection(name); }
    std::vector<SectionInstance*> Calls() const { return SectionsOfKind(); }
    SectionInstance* First() const;

    // A stored call of the section.
    BackRecord AddCall(SectionInstance* section, const TesCall& call);
    // Fills an unstored record of the section's table with the call's fields.
    static void FillCall(BackRecord record, const TesCall& call);
    // Writes the section's "PhoneLogOptions" record with only the given 32-bit fields, and
    // field 7 as the given bytes when statuses is not empty.
    struct OptionValue {
        int field;
        int32_t value;
    };
    void WriteOptionsRecord(SectionInstance* section, const std::vector<OptionValue>& values,
                            const std::string& statuses = std::string());
};

// A call's date field; the no-date marker when it is missing.
TesDateTime TesCallDate(BackRecord call, int field);
// A string of the resource library.
std::string TesLoadText(UINT id);
// A date and time.
TesDateTime TesAt(int year, int month, int day, int hour, int minute);
