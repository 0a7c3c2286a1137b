// Ready-made answer handlers that windows and object types register for the
// bubble-help and help queries, answering with values given at registration.
#include "pump_private.h"

#include <string.h>

namespace {

struct HelpIdRow {
    UINT id;
    UINT stringId; // 0: no text, the result goes back to 0
};

const HelpIdRow kHelpIds[] = {
    { 1017, 15208 },       { 1018, 15210 },       { 1020, 15207 },       { 4001, 15206 },
    { 6001, 15209 },       { 15500, 15201 },      { 15501, 15202 },      { 15502, 15203 },
    { 15503, 15204 },      { 0x80000121, 15205 }, { 0x80000140, 15211 }, { 0x80000150, 15212 },
    { 0x80000170, 15200 }, { 0x80000180, 0 },     { 0x80000211, 0 },     { 0x80000221, 0 },
    { 0x800002C0, 0 },     { 0x800002C1, 0 },     { 0x80000300, 0 },     { 0x80000301, 0 },
    { 0x80000502, 0 },
};

// Length of item `index` of a comma-separated list, or 0 when there is none.
size_t ItemLength(const char* list, UINT index) {
    const char* p = list;
    for (UINT i = 0; i < index; ++i) {
        p = strchr(p, ',');
        if (!p) return 0;
        ++p;
    }
    const char* end = strchr(p, ',');
    return end ? (size_t)(end - p) : strlen(p);
}

}  // namespace

int AppHelpIdQuery(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    BubbleQuery* q = (BubbleQuery*)msg->lParam;
    q->hasText = 1;
    q->module = UtilGetResourceModule();
    msg->result = (LRESULT)object;
    UINT id = attr->id;
    for (const HelpIdRow& row : kHelpIds) {
        if (row.id != id) continue;
        if (row.stringId) q->stringId = row.stringId;
        else msg->result = 0;
        return PUMP_HANDLED;
    }
    if (PumpIsCommandRegistered(msg->window, id)) {
        // The text comes later with the bubble's text event; only its size now.
        q->module = nullptr;
        q->stringId = 0;
        // A list command's list is its section's: the section the object is keyed to.
        PumpObject* keyed = attr->keyData ? (PumpObject*)attr->keyData : object;
        char* list = BookQueryObjectText(msg->window, keyed, 8);
        q->capacity = list && id >= 3050 ? (UINT)ItemLength(list, id - 3050) + 1 : 1;
        if (list) HeapFree(GetProcessHeap(), 0, list);
        return PUMP_HANDLED;
    }
    msg->result = 0;
    return PUMP_CONTINUE;
}

int AppObjectAnswerHandled(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_HANDLED; }

int AppToolbarQuery(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam != (WPARAM)data[3]) return PUMP_CONTINUE;
    msg->result = (LRESULT)data[4];
    return PUMP_HANDLED;
}

int AppResourceQuery(PumpMsg* msg, uintptr_t* data) {
    if (msg->result == 0) {
        uintptr_t* out = (uintptr_t*)msg->lParam;
        out[0] = (uintptr_t)UtilGetResourceModule();
        out[1] = data[3];
        msg->result = (LRESULT)data[4];
    }
    return PUMP_CONTINUE;
}

int AppCommonDialogHelp(PumpMsg* msg, uintptr_t* data) {
    char name[256];
    const char* windowName = nullptr;
    if (data[3] && LoadStringA(UtilGetResourceModule(), (UINT)data[3], name, sizeof name) > 0) windowName = name;
    if (!UtilShowHelp(msg->window, HELP_CONTEXT, (ULONG_PTR)data[4], windowName)) {
        UtilRaiseError(5, "UtilShowHelp");
        return 0;
    }
    return PUMP_CONTINUE;
}
