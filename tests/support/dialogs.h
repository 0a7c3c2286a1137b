// Scripted answers for dialog boxes: while alive, each dialog the thread creates is
// answered from the script once it has initialised: an optional step fills its controls,
// then its button is clicked. With the script used up, a dialog is cancelled, so a test
// never waits on a box nobody answers.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class TesScriptedDialogs {
public:
    using Step = std::function<void(HWND dialog)>;

    TesScriptedDialogs();
    ~TesScriptedDialogs();
    TesScriptedDialogs(const TesScriptedDialogs&) = delete;
    TesScriptedDialogs& operator=(const TesScriptedDialogs&) = delete;

    // The next dialog runs `fill` (when given) and then gets a click of `button`.
    void Answer(int button, Step fill = nullptr);
    // Captions of the dialogs answered, oldest first.
    const std::vector<std::string>& Shown() const { return m_shown; }
    size_t Count() const { return m_shown.size(); }

private:
    struct Answer_ {
        int button;
        Step fill;
    };
    static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ClickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Respond(HWND dialog);
    HHOOK m_hook = nullptr;
    HWND m_clicker = nullptr;
    std::deque<Answer_> m_script;
    std::vector<std::string> m_shown;
};

// The thread's dialog box that holds every one of the controls, or none.
HWND TesFindDialogWith(std::initializer_list<int> controls);
// The thread's window on show with that caption, or none.
HWND TesFindShownWindow(const char* caption);
// Rows a dialog's list field (the inner list box of a category field, or a list box itself)
// shows whole; 0 when it is no list.
int TesListRowsShown(HWND field);
