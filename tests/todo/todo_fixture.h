// A book window with the To Do class started on it and a real book in a temp folder whose
// To Do sections are made as the program makes them, then loaded as instances.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app_data.h"
#include "bookfile/section_instance.h"
#include "message_boxes.h"
#include "rovuvo.h"
#include "section_class.h"
#include "sections/todo/todo.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

class TesTodoBook {
public:
    // With start false the class is left for the test to start.
    explicit TesTodoBook(bool start = true);
    ~TesTodoBook();
    TesTodoBook(const TesTodoBook&) = delete;
    TesTodoBook& operator=(const TesTodoBook&) = delete;

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    BackFile File() const { return m_file; }
    SectionClass* Class() { return &m_class; }
    TesBookWindow& Window() { return m_window; }

    // A To Do section as a new book or Add Section makes it.
    void AddTodo(const char* name);
    // Builds the instances of every row (5454, then 5333 for each).
    bool Load();
    void FreeInstances();
    // The To Do instances in book order.
    std::vector<SectionInstance*> Todos() const;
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

private:
    TesScriptedMessageBoxes m_boxes;  // none is expected; each one shown fails the test
    TesTempDir m_dir;
    TesBookWindow m_window;
    SectionClass m_class{};
    BackFile m_file = 0;
    BackTable m_sections = 0;
    int m_sequence = 1;
};

// A date at midnight, and the two markers.
TesDateTime TesDay(int year, int month, int day);
TesDateTime TesNoDate();
TesDateTime TesTodayMarker();
// A task record's 32-bit field.
int32_t TesTaskInt(BackRecord task, int field);
