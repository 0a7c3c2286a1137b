// Scripted message-box answers through the utility library's message-box hook.
#include "message_boxes.h"

static TesScriptedMessageBoxes* g_current = nullptr;

TesScriptedMessageBoxes::TesScriptedMessageBoxes() : m_old(UtilSetMessageBoxHook(Hook)) { g_current = this; }

TesScriptedMessageBoxes::~TesScriptedMessageBoxes() {
    UtilSetMessageBoxHook(m_old);
    g_current = nullptr;
}

int TesScriptedMessageBoxes::Hook(HWND owner, const char* text, const char*, UINT flags) {
    if (!g_current) return IDOK;
    g_current->m_shown.push_back(text ? text : "");
    g_current->m_flags.push_back(flags);
    g_current->m_owners.push_back(owner);
    if (g_current->m_answers.empty()) return IDOK;
    int a = g_current->m_answers.front();
    g_current->m_answers.pop_front();
    return a;
}
