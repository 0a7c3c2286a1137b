// A hidden framework window for tests: attached to the framework, optionally
// subclassed, logging what reaches its own (previous) procedure, with an event
// recorder and a dump of its handler tables in chain order.
#pragma once

#include <string>
#include <vector>

#include "pump.h"

struct TesRecordedEvent {
    UINT number;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result; // the PumpMsg's result field when the recorder saw it
    bool operator==(const TesRecordedEvent&) const = default;
};

struct TesWindowMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const TesWindowMessage&) const = default;
};

class TesFrameworkWindow {
public:
    // flags go to PumpCreateWindow; subclass installs the framework procedure.
    explicit TesFrameworkWindow(DWORD flags = 0, bool subclass = true, int width = 400, int height = 300);
    ~TesFrameworkWindow();
    TesFrameworkWindow(const TesFrameworkWindow&) = delete;
    TesFrameworkWindow& operator=(const TesFrameworkWindow&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    PumpWindow* Record() const;
    PumpObject* Root() const;
    bool Attached() const { return m_attached; }

    // Messages that reached the window's own procedure, oldest first.
    const std::vector<TesWindowMessage>& PreviousProcLog() const { return m_previous; }
    void ClearPreviousProcLog() { m_previous.clear(); }
    // What the window's own procedure answers (default: DefWindowProc's answer).
    void SetPreviousProcAnswer(UINT message, LRESULT answer);

    // Destroys the window now (the owner detaches the framework on WM_DESTROY).
    void Destroy();

private:
    static LRESULT CALLBACK OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
    bool m_attached = false;
    std::vector<TesWindowMessage> m_previous;
    std::vector<std::pair<UINT, LRESULT>> m_answers;
};

// Registers a recording handler at the end of each listened number's chain.
class TesEventRecorder {
public:
    explicit TesEventRecorder(HWND window) : m_window(window) {}
    ~TesEventRecorder();
    TesEventRecorder(const TesEventRecorder&) = delete;
    TesEventRecorder& operator=(const TesEventRecorder&) = delete;

    void Listen(UINT number, int answer = PUMP_CONTINUE);
    const std::vector<TesRecordedEvent>& Events() const { return m_events; }
    size_t Count(UINT number) const;
    void Clear() { m_events.clear(); }

private:
    static int Record(PumpMsg* msg, uintptr_t* data);
    HWND m_window;
    std::vector<TesRecordedEvent> m_events;
    std::vector<std::pair<UINT, PumpHandler*>> m_nodes;
};

// Tables of a dump.
enum { TES_TABLE_MESSAGE = 0, TES_TABLE_COMMAND = 1, TES_TABLE_CONTROL = 2 };

// First caller-data word of each live handler of one number, in chain order.
std::vector<uintptr_t> TesChainWords(HWND window, int table, UINT number);
// Every table of the window, one line per number in bucket order:
// "message 273: 1 2 3" with each handler's first caller-data word.
std::string TesDumpHandlerTables(HWND window);
