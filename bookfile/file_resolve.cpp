// Book names into file name objects (a store name remembered under the settings key, else a
// path), and the data-file folder that bare book names are looked for in.
#include <string>

#include "bookfile_render.h"
#include "bookfile_res.h"
#include "file_private.h"
#include "render/settings.h"

BOOL FileResolveRecentEntry(HWND, BackDirCache cache, const char* name, VIRTUALFILE* file, int* second) {
    if (!name || !file) return UtilRaiseError(1, "FileResolveRecentEntry"), FALSE;
    char mapped[MAX_PATH + 1] = "";
    if (name[0] && AppReadSettingString(APP_KEY_SETTINGS, name, "", mapped, sizeof mapped, 1) && mapped[0]) {
        if (!PlatformFileToVF(file, nullptr, mapped)) return FALSE;
        ChangeVFComponent(file, VF_RECENT, name);
        if (second) *second = 1;
        return TRUE;
    }
    if (!name[0] || !PlatformFileToVF(file, cache, name)) return FALSE;
    if (second) *second = 0;
    return TRUE;
}
