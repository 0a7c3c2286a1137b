// The DDE server of the book window: one per thread, reference counted, offering the
// service "TESSARIN200" with its "System" topic. Conversations are accepted on that
// topic; the transactions that read and write the book are not served yet.
#include "exchange.h"

#include <ddeml.h>

#include "tsutil.h"

namespace {

struct DdeServer {
    int refs;
    DWORD instance;
    HSZ service;
    HSZ systemTopic;
    HWND window;
};

thread_local DdeServer* t_server = nullptr;

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV, HSZ topic, HSZ service, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    DdeServer* server = t_server;
    if (!server) return nullptr;
    switch (type) {
    case XTYP_CONNECT:
        return (HDDEDATA)(UINT_PTR)(DdeCmpStringHandles(service, server->service) == 0 &&
                                    DdeCmpStringHandles(topic, server->systemTopic) == 0);
    case XTYP_CONNECT_CONFIRM:
    case XTYP_DISCONNECT:
        return nullptr;
    default:
        // Requests, pokes and executes on the book are not served yet.
        TES_NOT_YET_BUILT("DdeCallback transactions");
        return (HDDEDATA)DDE_FNOTPROCESSED;
    }
}

// Takes the server down in the reverse order of its start; each step only if it was done.
void DdeServerRelease(DdeServer* server) {
    if (server->instance) {
        if (server->service) DdeNameService(server->instance, server->service, nullptr, DNS_UNREGISTER);
        if (server->systemTopic) DdeFreeStringHandle(server->instance, server->systemTopic);
        if (server->service) DdeFreeStringHandle(server->instance, server->service);
        DdeUninitialize(server->instance);
    }
    LocalFree(server);
}

}  // namespace

BOOL DdeServerStart(HWND window) {
    if (t_server) {
        ++t_server->refs;
        return TRUE;
    }
    DdeServer* server = (DdeServer*)LocalAlloc(LPTR, sizeof(DdeServer));
    if (!server) {
        UtilRaiseError(3, (unsigned)sizeof(DdeServer));
        return FALSE;
    }
    server->window = window;
    t_server = server;
    bool ok = DdeInitializeA(&server->instance, DdeCallback,
                             APPCMD_FILTERINITS | CBF_FAIL_SELFCONNECTIONS | CBF_SKIP_REGISTRATIONS, 0) == DMLERR_NO_ERROR;
    if (ok) ok = (server->service = DdeCreateStringHandleA(server->instance, "TESSARIN200", CP_WINANSI)) != nullptr;
    if (ok) ok = DdeNameService(server->instance, server->service, nullptr, DNS_REGISTER | DNS_FILTEROFF) != nullptr;
    if (ok) ok = (server->systemTopic = DdeCreateStringHandleA(server->instance, "System", CP_WINANSI)) != nullptr;
    if (!ok) {
        if (!server->instance) server->instance = 0;
        t_server = nullptr;
        DdeServerRelease(server);
        UtilRaiseError(1, "The DDE server cannot be started.");
        return FALSE;
    }
    server->refs = 1;
    return TRUE;
}

int DdeServerStop(HWND window) {
    DdeServer* server = t_server;
    if (!server) return 1;
    if (window && --server->refs > 0) return 1;
    t_server = nullptr;
    DdeServerRelease(server);
    return 1;
}
