// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "app_handlers.h"

#include "util_base.h"

int AppOleDialogEntry(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppOleDialogEntry");
    return PUMP_CONTINUE;
}

int AppOleDialogExit(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppOleDialogExit");
    return PUMP_CONTINUE;
}

int AppOleDialogHelp(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppOleDialogHelp");
    return PUMP_CONTINUE;
}

int AppHelpContextForSection(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppHelpContextForSection");
    return PUMP_CONTINUE;
}

int AppRefreshFileCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppRefreshFileCommand");
    return PUMP_CONTINUE;
}

int AppHelpContentsCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppHelpContentsCommand");
    return PUMP_CONTINUE;
}

int AppTourCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppTourCommand");
    return PUMP_CONTINUE;
}

int AppHelpTopicCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppHelpTopicCommand");
    return PUMP_CONTINUE;
}

int AppProductUpdateCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppProductUpdateCommand");
    return PUMP_CONTINUE;
}

int AppUpdateSettingsCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppUpdateSettingsCommand");
    return PUMP_CONTINUE;
}

int AppWebLinkCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppWebLinkCommand");
    return PUMP_CONTINUE;
}

int AppSupportPageCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppSupportPageCommand");
    return PUMP_CONTINUE;
}

int AppFtpSiteCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AppFtpSiteCommand");
    return PUMP_CONTINUE;
}
