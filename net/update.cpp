// The update check's settings are read here; the update-information session and the two
// dialogs are the update component's, which is not built yet: the session answers a failure
// with a text that says so, and the dialogs raise "not available".
#include "update.h"

#include "settings_store.h"
#include "tsutil.h"

namespace {

const char kNotAvailable[] = "The product update service is not available in this version.";
UpdateReadSeam g_readSeam = nullptr;
UpdateProductDialogSeam g_productSeam = nullptr;

}  // namespace

int UpdateGetConnectionType(void*) {
    int type = AppReadSettingInt(APP_KEY_SETTINGS, "UpdateConnectionType", 0, UTIL_PROFILE_USER);
    return type >= 0 && type <= 3 ? type : 0;
}

BOOL UpdateGetDialupEntry(char* out, int size) {
    if (size > 0) out[0] = 0;
    if (AppReadSettingInt(APP_KEY_SETTINGS, "UpdateDialupDefault", 0, UTIL_PROFILE_USER)) return FALSE;
    AppReadSettingString(APP_KEY_SETTINGS, "UpdateDialupEntry", "", out, size - 1, UTIL_PROFILE_USER);
    return out[0] != 0;
}

CUpdateSession::CUpdateSession() {}
CUpdateSession::~CUpdateSession() {}

int CUpdateSession::ReadUpdateInfo(int installedVersion, const char* location, int capacity, UpdateRecord* records,
                                   int* count, char* errorText, int errorSize) {
    if (g_readSeam) return g_readSeam(installedVersion, location, capacity, records, count, errorText, errorSize);
    TES_NOT_YET_BUILT("CUpdateSession::ReadUpdateInfo");
    *count = 0;
    lstrcpynA(errorText, kNotAvailable, errorSize);
    return -1;
}

INT_PTR UpdateRunSettingsDialog(HWND) {
    TES_NOT_YET_BUILT("UpdateSettingsDialogProc");
    UtilRaiseError(1, "The product update settings are not available in this version.");
    return -1;
}

INT_PTR UpdateRunProductDialog(HWND owner, int count, UpdateRecord* records) {
    if (g_productSeam) return g_productSeam(owner, count, records);
    TES_NOT_YET_BUILT("ProductUpdateDialogProc");
    UtilRaiseError(1, kNotAvailable);
    return -1;
}

void UpdateSetReadSeam(UpdateReadSeam seam) { g_readSeam = seam; }
void UpdateSetProductDialogSeam(UpdateProductDialogSeam seam) { g_productSeam = seam; }
