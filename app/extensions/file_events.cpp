// An extension while a book is open: its command (enabled exactly while its handler is
// registered), its bubble text, its icon-bar button (added with the first book), its say
// in the book's closing; and its end with the book window.
#include "ext_private.h"

#include "app_data.h"
#include "refresh.h"
#include "framework/section_instance.h"
#include "platform/iconbar/include/radadi90.h"
#include "tsutil.h"

namespace {

// Only a section with its row in the book keeps entries to show again; covers have none.
int RefreshShown(HWND window, SectionInstance* section) {
    if (!section || !section->sectionRecord) return 1;
    return AppQueueRefresh(window, section, -1);
}

int RunCommand(PumpMsg* msg, uintptr_t* data) {
    auto* r = (ExtRecord*)data[EXT_WORD_RECORD];
    r->command(msg->window, r->extension);
    AppData* app = r->owner;
    if (!RefreshShown(msg->window, app->LeftSection)) return PUMP_FAIL;
    if (app->RightSection != app->LeftSection && !RefreshShown(msg->window, app->RightSection)) return PUMP_FAIL;
    PostMessageA(msg->window, PUMP_MSG_REFRESH_QUEUE, 0, 0);
    return PUMP_CONTINUE;
}

int AskClosing(PumpMsg* msg, uintptr_t* data) {
    auto* r = (ExtRecord*)data[EXT_WORD_RECORD];
    // The extension objects: the closing stops here, and the add-in library keeps the file.
    if (r->fileClosing && !r->fileClosing(msg->window, r->extension)) return PUMP_HANDLED;
    if (r->apiFile) g_extApi.fileClosing(r->apiFile);
    r->apiFile = nullptr;
    return PUMP_CONTINUE;
}

void AddButton(ExtRecord* r, UINT commandId) {
    AppData* app = r->owner;
    DWORD base = r->buttonBase;
    r->buttonBase = 0;
    if (!app->IconBarWindow) return;
    GlyphExtensionButton request = {commandId, r->library};
    if (!SendMessageA(app->IconBarWindow, GLYPH_ADD_EXTENSION_BUTTON, base, (LPARAM)&request)) return;
    if (r->description) SendMessageA(app->IconBarWindow, GLYPH_EXTENSION_BUTTON_TIP, 0, (LPARAM)r->description);
    SendMessageA(app->IconBarWindow, GLYPH_PLACE_EXTENSION_BUTTON, app->IconBarCallerId, -1);
}

}  // namespace

int ExtOnFileOpened(PumpMsg* msg, uintptr_t* data) {
    auto* r = (ExtRecord*)data[EXT_WORD_RECORD];
    UINT commandId = (UINT)data[EXT_WORD_COMMAND];
    HWND window = msg->window;
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    words[EXT_WORD_RECORD] = (uintptr_t)r;
    if (r->command && !PumpAddTransientCommandEvent(window, commandId, PUMP_APPEND, words, RunCommand, nullptr,
                                                    PUMP_MSG_FILE_DETACHED))
        return PUMP_FAIL;
    uintptr_t bubble[PUMP_CALLER_WORDS] = {0, 0, 0, commandId, (uintptr_t)r->description};
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, bubble, AppToolbarQuery, nullptr,
                                    PUMP_MSG_FILE_DETACHED))
        return PUMP_FAIL;
    if (r->buttonBase) AddButton(r, commandId);
    r->apiFile = g_extApi.fileOpened(r->api, r->owner->BookFile);
    if (r->apiFile) {
        if (r->fileOpened) r->fileOpened(window, r->extension, r->apiFile);
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FILE_CLOSING, PUMP_FRONT, words, AskClosing, nullptr,
                                        PUMP_MSG_FILE_DETACHED))
            return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

int ExtUnload(HWND window, uintptr_t* data) {
    auto* r = (ExtRecord*)data[EXT_WORD_RECORD];
    if (!r) return 1;
    data[EXT_WORD_RECORD] = 0;
    if (r->term) r->term(window, r->extension);
    ExtReleaseRecord(r);
    return 1;
}
