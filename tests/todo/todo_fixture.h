// A book window with the To Do class started on it and a real book in a temp folder whose
// To Do sections are made as the program makes them, then loaded as instances.
#pragma once

#include "kind_book.h"
#include "sections/sect_create.h"
#include "sections/todo/todo.h"

// The clock's time in the To Do tests: a Wednesday afternoon.
const TesDateTime kTodoNow = {2025, 6, 11, 14, 35, 20, 7};

class TesTodoBook : public TesKindBook {
public:
    // With start false the class is left for the test to start.
    explicit TesTodoBook(bool start = true)
        : TesKindBook(TodoSectionStart, SectCreateTodoSection, TODO_SECTION_TYPE, start) {}

    // A To Do section as a new book or Add Section makes it.
    void AddTodo(const char* name) { AddSection(name); }
    // The To Do instances in book order.
    std::vector<SectionInstance*> Todos() const { return SectionsOfKind(); }
    SectionInstance* First() const;

    // A stored task of the section: start, due, status and priority; completion the today marker.
    BackRecord AddTask(SectionInstance* section, const char* text, const TesDateTime& start, const TesDateTime& due,
                       int status, int priority = 3);
    // Writes the section's "TodoOptions" record with only the given fields (id, 32-bit value;
    // field 7 is written as 16 bits).
    struct OptionValue {
        int field;
        int32_t value;
    };
    void WriteOptionsRecord(SectionInstance* section, const std::vector<OptionValue>& values);
};

// The two date markers.
TesDateTime TesNoDate();
TesDateTime TesTodayMarker();
// A task record's 32-bit field.
int32_t TesTaskInt(BackRecord task, int field);
