// Scripted answers for the utility library's message boxes: while alive, each
// box takes the next scripted answer (IDOK when none is left) and is logged.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tsutil.h"

class TesScriptedMessageBoxes {
public:
    TesScriptedMessageBoxes();
    ~TesScriptedMessageBoxes();
    TesScriptedMessageBoxes(const TesScriptedMessageBoxes&) = delete;
    TesScriptedMessageBoxes& operator=(const TesScriptedMessageBoxes&) = delete;

    void Answer(int button) { m_answers.push_back(button); }
    const std::vector<std::string>& Shown() const { return m_shown; }
    size_t Count() const { return m_shown.size(); }
    // The box flags of each box shown, in the same order.
    const std::vector<UINT>& Flags() const { return m_flags; }
    // The owner window of each box shown, in the same order.
    const std::vector<HWND>& Owners() const { return m_owners; }

private:
    static int Hook(HWND owner, const char* text, const char* caption, UINT flags);
    UtilMessageBoxHook m_old;
    std::deque<int> m_answers;
    std::vector<std::string> m_shown;
    std::vector<UINT> m_flags;
    std::vector<HWND> m_owners;
};
