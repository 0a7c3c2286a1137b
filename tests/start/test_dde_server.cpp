// The book window's DDE server: started once per thread and reference counted, it
// answers conversations on its "System" topic and nothing else, and is gone when stopped.
#include <gtest/gtest.h>
#include <windows.h>
#include <ddeml.h>

#include <atomic>
#include <thread>

#include "exchange.h"
#include "tsutil.h"

namespace {

HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Connects from another thread (a client of its own) while this thread serves; true when
// the server accepted the conversation.
bool ConnectFromAnotherThread(const char* service, const char* topic) {
    std::atomic<int> result{-1};
    std::thread client([&] {
        DWORD inst = 0;
        if (DdeInitializeA(&inst, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
            result = 0;
            return;
        }
        HSZ s = DdeCreateStringHandleA(inst, service, CP_WINANSI);
        HSZ t = DdeCreateStringHandleA(inst, topic, CP_WINANSI);
        HCONV conv = DdeConnect(inst, s, t, nullptr);
        result = conv != nullptr;
        if (conv) DdeDisconnect(conv);
        DdeFreeStringHandle(inst, s);
        DdeFreeStringHandle(inst, t);
        DdeUninitialize(inst);
    });
    // The server answers from this thread's message queue.
    while (result < 0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    client.join();
    return result == 1;
}

TEST(DdeServer, AnswersTheSystemTopicUntilTheLastStop) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(DdeServerStart(window));
    ASSERT_TRUE(DdeServerStart(window)) << "a second start only counts";
    EXPECT_TRUE(ConnectFromAnotherThread("TESSARIN200", "System"));
    EXPECT_FALSE(ConnectFromAnotherThread("TESSARIN200", "Other"));

    EXPECT_EQ(DdeServerStop(window), 1);
    EXPECT_TRUE(ConnectFromAnotherThread("TESSARIN200", "System")) << "one reference is left";
    EXPECT_EQ(DdeServerStop(window), 1);
    EXPECT_FALSE(ConnectFromAnotherThread("TESSARIN200", "System")) << "the service is gone";
    EXPECT_EQ(DdeServerStop(window), 1) << "stopping with nothing started is harmless";
    DestroyWindow(window);
}

}  // namespace
