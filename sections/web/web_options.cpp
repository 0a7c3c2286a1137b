// A Web addresses section's options record written back, and the view and sort commands
// that change them while the section's pages are on show: the pages are counted and built
// again in the new order or view.
#include "web_private.h"

#include <string.h>

#include "app/refresh.h"
#include "app/startup.h"
#include "book/book_handlers.h"
#include "bookfile/section_instance.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

enum { OPT_SECTION_ID = 3 };
const int kTurnAfterChange = 4104;

struct CommandRow {
    UINT command;
    int view;  // -1: a sort command
    int sort;
};
static const CommandRow kCommands[] = {
    {3050, URL_VIEW_ONE_CARD, -1},
    {3051, URL_VIEW_CARDS, -1},
    {3060, -1, 0},
    {3061, -1, 1},
    {3062, -1, 2},
};
// TES_NOT_YET_BUILT("UrlListPages") 3052, the list view, comes with view mode 2.

template <typename T>
bool Set(BackRecord row, int field, const T& value) {
    return BackFieldSet(row, field, &value, 1) != FALSE;
}

int Change(PumpMsg* msg, SectionInstance* section, const CommandRow& c) {
    UrlSectionState* state = UrlGetState(section);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (c.view >= 0) {
            if (state->options.viewMode == c.view) return PUMP_HANDLED;
            state->options.viewMode = (int16_t)c.view;
            state->cardsPerPage = 0;  // measured again for the new view
        } else {
            if (state->options.sort == c.sort) return PUMP_HANDLED;
            const int index = UrlSortIndexOf(c.sort);
            if (!index) return PUMP_FAIL;
            state->options.sort = (int16_t)c.sort;
            state->sortIndex = index;
            UrlInvalidateTabs(state);
        }
        if (!UrlWriteOptions(section, state)) return PUMP_FAIL;
        section->pageCount = -1;
        if (!UrlRefreshTabs(window, state)) return PUMP_FAIL;
        if (!BookTurnTo(window, kTurnAfterChange, section, 0, 1)) return PUMP_FAIL;
        return AppQueueEntryRefresh(window, section) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

BOOL UrlWriteOptions(SectionInstance* section, UrlSectionState* state) {
    const char* name = g_App.UrlOptionsName ? g_App.UrlOptionsName : "Url Options";
    sect::TableHandle table(BackTableOpen(section->bookFile, name));
    if (table.get() == 0) UtilRaiseError(1, name);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // A reader keeps the change for this session only; the indexes still follow it.
    if (BackTableGetRights(table.get()) < 3) return UrlSetIndexFlags(section, state);
    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    if (row.get() == 0) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
    } else if (BackRecLock(row.get()) != 1) {
        return FALSE;
    }
    const UrlOptions& o = state->options;
    const BackRecord r = row.get();
    const bool set = BackFieldSet(r, OPT_SECTION_ID, section->storedId, 1) && Set(r, 4, o.viewMode) &&
                     Set(r, 5, o.sort) && Set(r, 6, o.display) && Set(r, 7, o.foregroundTab) && Set(r, 8, o.paging) &&
                     Set(r, 9, o.showTabs) && Set(r, 10, o.showIndexLine) && Set(r, 11, o.showConfidentialIcon) &&
                     Set(r, 12, o.setAcctConfidential) && Set(r, 13, o.turnAfterEdit) && Set(r, 14, o.defaultType) &&
                     Set(r, 15, o.accountSecurity) && Set(r, 16, o.autoFill) &&
                     (!o.listViewName || BackFieldSet(r, 17, o.listViewName, -1));
    if (!set || !BackRecWrite(r, 1)) return FALSE;
    if (!UrlSetIndexFlags(section, state)) return FALSE;
    BackRecUnlock(r);
    row.Close();
    return write.End(TRUE);
}

int UrlOnViewCommand(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    for (const CommandRow& c : kCommands)
        if (c.command == LOWORD(msg->wParam)) return Change(msg, section, c);
    return PUMP_CONTINUE;
}

void UrlViewCommandIds(const UINT** ids, int* count) {
    static UINT list[sizeof kCommands / sizeof kCommands[0]];
    for (size_t i = 0; i < sizeof kCommands / sizeof kCommands[0]; ++i) list[i] = kCommands[i].command;
    *ids = list;
    *count = (int)(sizeof kCommands / sizeof kCommands[0]);
}
