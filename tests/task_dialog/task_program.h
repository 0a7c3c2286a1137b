// The running program with a new book of its own (a Calendar and a To Do section among the
// default ones) at a fixed clock, and the task dialog driven by the messages a user's clicks
// and typing send.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "framework/section_instance.h"
#include "clock.h"
#include "message_boxes.h"
#include "sections/todo/dialog/task_dialog_private.h"
#include "sections/todo/dialog/todo_dialog_res.h"
#include "start_fixture.h"
#include "temp_dir.h"

TesDateTime TesTaskDay(int year, int month, int day, int hour = 0, int minute = 0);
std::string TesTaskString(UINT id);

class TesTaskProgram : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_window; }
    AppData* App() const { return m_app; }
    SectionInstance* Todo() const;
    SectionInstance* Calendar() const;
    TodoState* State() const { return TodoGetState(Todo()); }
    // Opens the dialog through 5439 as the new-entry command does (task 0: a new task).
    TodoTaskDialogState* Open(BackRecord task = 0);
    // A task stored through the dialog: text, and dates when given (else No dates).
    BackRecord StoreTask(const char* text, const TesDateTime* start = nullptr, const TesDateTime* due = nullptr);
    // The tasks of the section's table, in write order (the caller closes them).
    std::vector<BackRecord> Tasks() const;
    long TaskCount() const;

    static void Type(TodoTaskDialogState* s, int id, const char* text);
    static void Click(TodoTaskDialogState* s, int id, WORD code = BN_CLICKED);
    static void Choose(TodoTaskDialogState* s, int radio);
    static void SetDate(HWND inner, const TesDateTime& d);
    static bool Visible(TodoTaskDialogState* s, int id) { return IsWindowVisible(GetDlgItem(s->window, id)) != FALSE; }
    static bool Enabled(TodoTaskDialogState* s, int id) { return IsWindowEnabled(GetDlgItem(s->window, id)) != FALSE; }
    static bool IsChecked(TodoTaskDialogState* s, int id) { return IsDlgButtonChecked(s->window, id) == BST_CHECKED; }
    static std::string Text(HWND window, int id);
    static TesDateTime Date(BackRecord r, int field);
    static int Number(BackRecord r, int field) { return todo_dlg::GetInt(r, field); }
    static int OpenDialogs();

    std::unique_ptr<TesFixedClock> m_clock;
    std::unique_ptr<TesScriptedMessageBoxes> m_boxes;
    TesTempDir m_dir;
    std::string m_path;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};
