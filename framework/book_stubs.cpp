// Services of the book window that the framework's answer handlers call.
#include "pump_private.h"

namespace {

const uintptr_t kFirstTextSize = 50;
// A section asking for more than this is not believed.
const uintptr_t kLargestTextSize = 64 * 1024;

char* NewText(uintptr_t size) {
    char* text = (char*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!text) UtilRaiseError(3, (int)size);
    return text;
}

}  // namespace

char* BookQueryObjectText(HWND window, PumpObject* object, int kind) {
    if (!object) return nullptr;
    ObjectTextRequest request{(uintptr_t)object, (uintptr_t)kind, nullptr, kFirstTextSize};
    for (;;) {
        request.buffer = NewText(request.size);
        if (!request.buffer) return nullptr;
        const uintptr_t asked = request.size;
        int answer;
        int moreRoom;
        {
            UtilTrap needsRoom(80);
            try {
                answer = PumpRaiseEventEvent(window, PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
            } catch (CTesException*) {
                answer = 0; // not a framework window: the error stays for the caller
            }
            moreRoom = needsRoom.Hits();
        }
        if (!moreRoom) {
            if (answer && request.buffer[0]) return request.buffer;
            HeapFree(GetProcessHeap(), 0, request.buffer);
            return nullptr;
        }
        if (UtilGetErrorCode() == 80) UtilClearError();
        HeapFree(GetProcessHeap(), 0, request.buffer);
        request.buffer = nullptr;
        // A handler that keeps asking for the same room, or for more than any text
        // needs, would have us ask it forever.
        if (request.size <= asked || request.size > kLargestTextSize) return nullptr;
    }
}
