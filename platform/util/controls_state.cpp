// Where each control of the library keeps its state: a window property, for anyone who looks
// at the window, and a table of the library's own, which the controls read at every message.
// Reading a property is a round trip to the window system; the table is not.
#include "controls_private.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex g_stateLock;
std::unordered_map<HWND, void*> g_states;

}  // namespace

void UtilControlAttach(HWND window, void* state) {
    SetPropA(window, UTIL_CONTROL_PROP, state);
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_states[window] = state;
}

void UtilControlDetach(HWND window) {
    RemovePropA(window, UTIL_CONTROL_PROP);
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_states.erase(window);
}

void* UtilControlFind(HWND window) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    auto it = g_states.find(window);
    return it == g_states.end() ? nullptr : it->second;
}
