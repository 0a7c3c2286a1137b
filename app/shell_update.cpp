// The Help menu's product update check (9012) and its settings (9013): the connection is
// made sure of first (the settings asked for when none are set, a dial-up entry dialled),
// then the update information is read and shown.
#include "app_handlers.h"
#include "net/update.h"
#include "render/settings.h"
#include "shell_res.h"
#include "tsutil.h"

#include <vector>

namespace {

const int kUpdateCapacity = 10;


AppInternetCalls g_internet = {};

// WinINet's two calls, from the library or from a test's seam.
struct Internet {
    HMODULE library = nullptr;
    AppInternetCalls calls = {};
    ~Internet() {
        if (library) FreeLibrary(library);
    }
    bool Load() {
        if (g_internet.connectedState || g_internet.dial) {
            calls = g_internet;
            return true;
        }
        library = LoadLibraryA("wininet.dll");
        if (!library) return false;
        calls.connectedState = (AppInternetGetConnectedState)(void*)GetProcAddress(library, "InternetGetConnectedState");
        return true;
    }
    AppInternetDial Dial() {
        if (g_internet.dial || !library) return g_internet.dial;
        return (AppInternetDial)(void*)GetProcAddress(library, "InternetDial");
    }
    bool Offline() {
        DWORD flags = 0;
        return calls.connectedState && !calls.connectedState(&flags, 0);
    }
};

// A message of the update check under its own caption; 0 when the caption is missing.
int Tell(HWND book, UINT id, UINT flags, const char* insert = nullptr) {
    char caption[300];
    if (LoadStringA(UtilGetResourceModule(), IDS_UPDATE_CAPTION, caption, sizeof caption) <= 0) {
        UtilRaiseError(41, IDS_UPDATE_CAPTION);
        return 0;
    }
    return UtilMessageBox(book, nullptr, caption, id, flags, insert);
}

}  // namespace

AppInternetCalls AppSetInternetCalls(const AppInternetCalls* calls) {
    AppInternetCalls old = g_internet;
    g_internet = calls ? *calls : AppInternetCalls{};
    return old;
}

int AppProductUpdateCommand(PumpMsg* msg, uintptr_t*) {
    HWND book = msg->window;
    Internet internet;
    if (!internet.Load()) return PUMP_FAIL;
    int type = UpdateGetConnectionType(nullptr);
    if (type == 0 || type == 3) {
        if (UpdateRunSettingsDialog(book) == -1) return PUMP_FAIL;
        type = UpdateGetConnectionType(nullptr);
        if (type == 0) return PUMP_FAIL;
    }
    if (type == 2) {
        if (internet.Offline()) {
            Tell(book, IDS_UPDATE_OFFLINE, MB_OK);
            return PUMP_CONTINUE;
        }
    } else if (type == 1) {
        if (internet.Offline()) {
            AppInternetDial dial = internet.Dial();
            char entry[258];
            // The question says a connection was dialled: it is asked only when one was.
            if (dial && UpdateGetDialupEntry(entry, 257)) {
                DWORD_PTR connection = 0;
                dial(book, nullptr, 1, &connection, 0);
                if (Tell(book, IDS_UPDATE_DIALLED, MB_YESNO | MB_ICONQUESTION) != IDYES) return PUMP_CONTINUE;
            }
        }
    } else {
        Tell(book, IDS_UPDATE_NO_CONNECTION_TYPE, MB_OK);
        return PUMP_CONTINUE;
    }
    char location[258] = "";
    AppReadSettingString(APP_KEY_SETTINGS, "UpdateLocation", "", location, 257, UTIL_PROFILE_USER);
    int installed = AppReadSettingInt(APP_KEY_SETTINGS, "UpdateVersionInstalled", 0, UTIL_PROFILE_USER);
    std::vector<UpdateRecord> records(kUpdateCapacity);
    int count = 0, result = 0;
    char error[512] = "";
    {
        CUpdateSession session;
        UtilBeginWait();
        result = session.ReadUpdateInfo(installed, location, kUpdateCapacity, records.data(), &count, error,
                                        sizeof error);
        UtilEndWait();
    }
    if (result == 1) UpdateRunProductDialog(book, count, records.data());
    else if (result == -1) Tell(book, IDS_UPDATE_READ_FAILED, MB_OK, error);
    else Tell(book, IDS_UPDATE_NONE, MB_OK);
    return PUMP_CONTINUE;
}

int AppUpdateSettingsCommand(PumpMsg* msg, uintptr_t*) {
    UpdateRunSettingsDialog(msg->window);
    return PUMP_FAIL;
}
