// The Help menu's help commands, the help context of the section in front, and help for
// the OLE dialogs: their announced topic is kept from the dialog's entry message to its
// exit and read by the OLE help message and by F1.
#include "app_data.h"
#include "app_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "tsutil.h"
#include "vlhlpn31.h"

#include <stdio.h>
#include <string.h>

namespace {

const ULONG_PTR kWhatsNewTopic = 5070;
const uintptr_t kSectionHelpFile = 31;

// The announced OLE topic is a copy: the dialog's own text ends with the dialog.
struct OleHelpAnnouncement {
    // An empty topic means that nothing is announced, whatever the context holds.
    ULONG_PTR context;
    char topic[MAX_PATH + 32];
} g_oleHelp;

struct SectionHelp {
    DWORD type;
    int context;
};

// Several types may share one help context, as 256 and 258 share 40. A type that is not in the
// table gets 0.
const SectionHelp kSectionHelp[] = {
    {256, 40}, {258, 40}, {512, 70}, {768, 80}, {1024, 1820}, {1282, 60}, {1296, 60}, {1536, 20}, {1792, 50},
    {2304, 6350},
};

// A registered message that another thread or process sent carries its own pointers:
// only our thread's are read.
bool SentByAnotherThread() { return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0; }

HWND BookWindowOfActive() {
    HWND active = GetActiveWindow();
    HWND book = nullptr;
    UtilTrap trap(1);
    try {
        book = BookGetWindow(active);
    } catch (CTesException*) {
        book = nullptr;
    }
    // The search failing is expected when the active window belongs to no book. The error is
    // cleared and the active window serves as the owner.
    if (!book) UtilClearError();
    return book ? book : active;
}

int ShowHelpOrFail(HWND window, UINT command, ULONG_PTR context) {
    if (!UtilShowHelp(window, command, context, nullptr)) {
        UtilRaiseError(5, "UtilShowHelp");
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

}  // namespace

void AppHelpFilePath(char* out, int size) {
    char folder[MAX_PATH + 1];
    AppGetProgramFolder(folder, MAX_PATH);
    char lang[3] = "EN";
    UtilGetLanguageCode(lang);
    // Keeps the code at two letters. With folder "C:\Tess" and code "EN" the path becomes
    // "C:\Tess\vt1c70EN.hlp".
    lang[2] = 0;
    snprintf(out, (size_t)size, "%s\\vt1c70%s.hlp", folder, lang);
}

BOOL AppHelpRegisterOwner(HWND bookWindow) {
    // Kept only once the procedure is found, so a failed lookup is tried again on the next call. A
    // library loaded here is not freed, because the kept pointer needs it.
    static RegisterOwningFileProc registerOwner = nullptr;
    if (!registerOwner) {
        HMODULE library = GetModuleHandleA("vlhlpn31.dll");
        if (!library) library = LoadLibraryA("vlhlpn31.dll");
        if (!library) return FALSE;
        registerOwner = (RegisterOwningFileProc)(void*)GetProcAddress(library, "RegisterOwningFile");
        if (!registerOwner) return FALSE;
    }
    char path[MAX_PATH + 16];
    AppHelpFilePath(path, sizeof path);
    return registerOwner(path, bookWindow);
}

// FALSE leaves both outputs untouched. A topic longer than the buffer is cut to size - 1
// characters.
BOOL AppOleHelpAnnounced(ULONG_PTR* context, char* topic, int size) {
    if (!g_oleHelp.topic[0]) return FALSE;
    *context = g_oleHelp.context;
    lstrcpynA(topic, g_oleHelp.topic, size);
    return TRUE;
}

BOOL AppShowOleHelp(const char* topic, ULONG_PTR context, DWORD waitMs) {
    HWND book = BookWindowOfActive();
    // The result is not checked: help is shown even when the owner could not be registered.
    AppHelpRegisterOwner(book);
    if (waitMs) Sleep(waitMs);
    char target[MAX_PATH + 48];
    // Names the "overview" window of the help file: "a.hlp" becomes "a.hlp>overview". The longest
    // topic held here, 291 characters, still fits with the suffix.
    snprintf(target, sizeof target, "%s>overview", topic);
    return UtilWinHelp(book, target, HELP_CONTEXT, context);
}

int AppSectionHelpContext(DWORD type) {
    for (const SectionHelp& s : kSectionHelp)
        if (s.type == type) return s.context;
    return 0;
}

int AppOleDialogEntry(PumpMsg* msg, uintptr_t*) {
    if (SentByAnotherThread()) return PUMP_CONTINUE;
    // Zero values leave the earlier announcement in place, so context and topic may arrive in
    // separate messages.
    if (msg->wParam) g_oleHelp.context = msg->wParam;
    if (msg->lParam) lstrcpynA(g_oleHelp.topic, (const char*)msg->lParam, sizeof g_oleHelp.topic);
    return PUMP_CONTINUE;
}

int AppOleDialogExit(PumpMsg* msg, uintptr_t*) {
    if (SentByAnotherThread()) return PUMP_CONTINUE;
    g_oleHelp.context = 0;
    g_oleHelp.topic[0] = 0;
    (void)msg;
    return PUMP_CONTINUE;
}

// Uses the topic and context of this message, not the announced ones, and copies the topic before
// help is shown.
int AppOleDialogHelp(PumpMsg* msg, uintptr_t*) {
    if (SentByAnotherThread() || !msg->lParam) return PUMP_CONTINUE;
    char topic[MAX_PATH + 32];
    lstrcpynA(topic, (const char*)msg->lParam, sizeof topic);
    AppShowOleHelp(topic, msg->wParam, 0);
    return PUMP_CONTINUE;
}

int AppHelpContextForSection(PumpMsg* msg, uintptr_t*) {
    if (msg->result || !msg->lParam || SentByAnotherThread()) return PUMP_CONTINUE;
    AppData* data = AppGetData(msg->window);
    if (!data) return PUMP_CONTINUE;
    SectionInstance* section = data->LeftSection;
    // A divider leaf on the left has no help of its own, so the section on the right page decides,
    // as it does when the left side is empty.
    if (!section || section->type == SECTION_TYPE_DIVIDER_LEAF) section = data->RightSection;
    if (!section) return PUMP_CONTINUE;
    int context = AppSectionHelpContext(section->type);
    uintptr_t* request = (uintptr_t*)msg->lParam;
    // Module and file are filled in even when the type has no context; the result then stays 0, so
    // a later handler can still answer.
    request[0] = (uintptr_t)UtilGetResourceModule();
    request[1] = kSectionHelpFile;
    if (context) msg->result = context;
    return PUMP_CONTINUE;
}

int AppHelpContentsCommand(PumpMsg* msg, uintptr_t*) { return ShowHelpOrFail(msg->window, HELP_FINDER, 0); }

int AppHelpTopicCommand(PumpMsg* msg, uintptr_t*) {
    return ShowHelpOrFail(msg->window, HELP_CONTEXT, kWhatsNewTopic);
}
