// Registers a section class's handlers one row at a time. The registration group takes back
// message handlers only; the object class handlers made here are taken back here unless
// kept. A test hook may refuse any row by its number, to show that nothing stays behind.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pump.h"
#include "tsutil.h"

class SectRegistrar {
public:
    typedef BOOL (*FaultProc)(int registration);

    SectRegistrar(HWND window, FaultProc fault) : m_window(window), m_fault(fault) {}
    ~SectRegistrar() {
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
            try {
                PumpRemoveObjectTypeEvent(m_window, it->first, it->second);
            } catch (CTesException*) {
            }
        }
    }
    SectRegistrar(const SectRegistrar&) = delete;
    SectRegistrar& operator=(const SectRegistrar&) = delete;

    void Keep() { m_objects.clear(); }
    bool Refused() { return m_fault && m_fault(m_row++); }
    [[noreturn]] void Fail(const char* function) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, (std::string("Pump failure in ") + function).c_str());
        throw UtilGetError();
    }
    void Message(UINT message, uintptr_t word, PumpHandlerProc handler) {
        uintptr_t words[PUMP_CALLER_WORDS] = {word};
        if (Refused() || !PumpAddEventEvent(m_window, message, PUMP_APPEND, words, handler, nullptr))
            Fail("PumpAddEventEvent");
    }
    void Base(UINT type, UINT base) {
        if (Refused() || !PumpSetObjectTypeBase(m_window, base, type)) Fail("PumpSetObjectTypeBase");
    }
    void Object(UINT type, int where, UINT message, PumpObjectHandlerProc handler) {
        PumpObjectEvent* node = Refused() ? nullptr : PumpAddObjectTypeEvent(m_window, type, where, message, handler);
        if (!node) Fail("PumpAddObjectTypeEvent");
        m_objects.push_back({type, node});
    }

private:
    HWND m_window;
    FaultProc m_fault;
    int m_row = 0;
    std::vector<std::pair<UINT, PumpObjectEvent*>> m_objects;
};
