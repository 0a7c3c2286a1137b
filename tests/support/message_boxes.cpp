// Scripted message-box answers through the utility library's message-box hook.
#include "message_boxes.h"

// The hook is a plain function with no context argument, so it reaches the live object through
// this pointer.
static TesScriptedMessageBoxes* g_currentBoxes = nullptr;

TesScriptedMessageBoxes::TesScriptedMessageBoxes() : m_old(UtilSetMessageBoxHook(Hook)) { g_currentBoxes = this; }

TesScriptedMessageBoxes::~TesScriptedMessageBoxes() {
    UtilSetMessageBoxHook(m_old);
    g_currentBoxes = nullptr;
}

int TesScriptedMessageBoxes::Hook(HWND owner, const char* text, const char*, UINT flags) {
    if (!g_currentBoxes) return IDOK;
    // Logged before an answer is picked, so unscripted boxes are recorded too. With only IDNO
    // queued, two boxes return IDNO and then IDOK.
    g_currentBoxes->m_shown.push_back(text ? text : "");
    g_currentBoxes->m_flags.push_back(flags);
    g_currentBoxes->m_owners.push_back(owner);
    if (g_currentBoxes->m_answers.empty()) return IDOK;
    int a = g_currentBoxes->m_answers.front();
    g_currentBoxes->m_answers.pop_front();
    return a;
}
