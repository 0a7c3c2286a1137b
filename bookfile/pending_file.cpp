// Book file handlers that an open book registers and that are not built yet: each answers
// "not handled", so the rest of its chain still runs and a command with no other handler
// does nothing.
#include "bookfile_handlers.h"

#include "util_base.h"

int PrefsRunSetupDialog(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("PrefsRunSetupDialog");
    return PUMP_CONTINUE;
}

int FileMakeBackupCopies(HWND, int) {
    TES_NOT_YET_BUILT("FileMakeBackupCopies");
    return 1; // no backup copies are asked for until the backup settings exist
}

int FileAddRecentFile(HWND, const char*) {
    TES_NOT_YET_BUILT("FileAddRecentFile");
    return 1; // the recent-files list is not kept yet
}

INT_PTR PrefsAskTemplateLanguage(HWND) {
    TES_NOT_YET_BUILT("PrefsAskTemplateLanguage");
    return 0; // the language dialog is not built: the program's own template is kept
}
