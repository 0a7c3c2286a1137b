// The edge tabs of a To Do section viewed by its keys: one tab per priority or status,
// letter tabs for categories, month tabs for dates; a click turns to the first task of the key.
#include "pages_private.h"

#include <string.h>

#include <initializer_list>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "tsutil.h"
#include "todo_pages_res.h"
#include "pump_group.h"

namespace {

const int kTurnFlags = 0x1008;

EdgeTabNode* NewTab(SectionInstance* section, const char* text, int32_t value) {
    // LPTR clears the memory, so the link and every field not set below start as zero.
    auto* node = (EdgeTabNode*)LocalAlloc(LPTR, sizeof(EdgeTabNode));
    if (!node) UtilRaiseError(3, (unsigned)sizeof(EdgeTabNode));
    size_t length = strlen(text) + 1;
    node->text = (char*)LocalAlloc(LPTR, length);
    auto* number = (int32_t*)LocalAlloc(LPTR, sizeof(int32_t));
    if (!node->text || !number) {
        // Nothing else holds these blocks yet, so they are freed before the error is raised.
        if (node->text) LocalFree(node->text);
        if (number) LocalFree(number);
        LocalFree(node);
        UtilRaiseError(3, (unsigned)length);
    }
    memcpy(node->text, text, length);
    *number = value;
    node->date = number;
    node->font = 48;
    node->free = BookFreeEdgeTabNode;
    // Naming the section lets the click handler tell these tabs from the book's letter tabs, whose
    // section is null.
    node->section = section;
    node->textColour = 0x2000000;
    return node;
}

void Append(EdgeTabRequest* request, EdgeTabNode* node) {
    // In an empty list last stays null, and the node becomes the first; otherwise the tabs keep
    // the order in which they are appended.
    EdgeTabNode* last = request->tabs;
    while (last && last->next) last = last->next;
    PumpListInsertAfter(&request->tabs, node, last);
}

bool Load(UINT id, char* out, int size) {
    if (LoadStringA(UtilGetResourceModule(), id, out, size) > 0) return true;
    UtilRaiseError(41, id);
    return false;
}

void TabsForPriority(EdgeTabRequest* request, SectionInstance* section, const TodoState* state) {
    // A priorityAs of 0, 1 or 2 picks string 1422, 1423 or 1424; anything above 2 falls back to
    // 1422.
    int style = state->options.priorityAs <= 2 ? state->options.priorityAs : 0;
    char names[128] = "", none[64] = "";
    // Both strings are loaded before the first tab is made, so a failed load adds no tab.
    if (!Load(1422 + style, names, sizeof names) || !Load(IDS_TODO_TAB_NO_PRIORITY, none, sizeof none)) return;
    char* name = names;
    for (int32_t priority = 0; priority < 3; ++priority) {
        char piece[64] = "";
        // If the string has fewer than three names, the remaining tabs are still made, with empty
        // text and their right key.
        if (name) {
            size_t n = strcspn(name, ",");
            // lstrcpynA counts the terminator, so a name of 4 characters needs 5; longer names are
            // cut to 63 characters.
            lstrcpynA(piece, name, (int)(n + 1 < sizeof piece ? n + 1 : sizeof piece));
            name = name[n] ? name + n + 1 : nullptr;
        }
        Append(request, NewTab(section, piece, priority));
    }
    // Tasks without a priority are sought under key 3, after the real priorities 0 to 2.
    Append(request, NewTab(section, none, 3));
    request->kind = EDGE_TABS_OWN;
}

void TabsForStatus(EdgeTabRequest* request, SectionInstance* section) {
    // The code is also the offset of the string: 0, 1, 2 and 4 load 1404, 1405, 1406 and 1408.
    // Status 3 gets no tab.
    for (int32_t status : {0, 1, 2, 4}) {
        char text[64] = "";
        // Tabs already appended stay in the request; the caller notices the failure by the pending
        // error, as nothing is returned.
        if (!Load(1404 + (UINT)status, text, sizeof text)) return;
        Append(request, NewTab(section, text, status));
    }
    request->kind = EDGE_TABS_OWN;
}

void TabsForDates(EdgeTabRequest* request) {
    UtilSetDateTime(&request->firstDate, 1800, 1, 1, 0, 0, 0, 0);
    UtilSetDateTime(&request->lastDate, 2100, 12, 31, 0, 0, 0, 0);
    request->kind = EDGE_TABS_MONTHS_VERTICAL;
}

// Turns to the page of the first task at or after a key when its key is the one asked for.
int TurnToKey(HWND window, SectionInstance* section, TodoState* state, int32_t value) {
    long position = 0;
    BackRecord found = BackRecSeek(section->sectionTable, state->options.viewBy, &value, 0, &position);
    // -1 is a failed seek, while 0 means that no task lies at or after the key, and the click then
    // turns no page.
    if (found == (BackRecord)-1) return PUMP_FAIL;
    if (!found) return PUMP_CONTINUE;
    int32_t key = -1;
    // The seek can land on a later key. With tasks of priority 0 and 2 only, a click on 1 finds a
    // task of 2, and the book stays where it is.
    bool same = TodoReadNumber(found, state->options.viewBy, &key) && key == value;
    if (same) {
        state->reposition = 1;
        int page = TodoFindPageOfEntry(window, section, found, position);
        BackRecClose(found, 0);
        return BookTurnTo(window, kTurnFlags, section, page, page % 2 == 0) ? PUMP_CONTINUE : PUMP_FAIL;
    }
    BackRecClose(found, 0);
    return PUMP_CONTINUE;
}

int TurnToCategory(HWND window, SectionInstance* section, TodoState* state, const char* text) {
    state->reposition = 1;
    if (!text) return PUMP_CONTINUE;
    // This tab has no category to seek and goes straight to page 0.
    if (strcmp(text, "#") == 0) return BookTurnTo(window, 8, section, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
    long position = 0;
    BackRecord found = BackRecSeek(section->sectionTable, TODO_FIELD_CATEGORIES, text, 2, &position);
    if (found == (BackRecord)-1) return PUMP_FAIL;
    if (!found) return PUMP_CONTINUE;
    const char* item = BackFieldGetItem(found, TODO_FIELD_CATEGORIES, position);
    // Only as many characters as the tab's text has are compared, ignoring case: "ab" matches
    // "Abroad", but not the shorter "A".
    bool starts = item && CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, item,
                                         (int)strnlen(item, strlen(text)), text, (int)strlen(text)) == CSTR_EQUAL;
    int result = PUMP_CONTINUE;
    if (starts) {
        int page = TodoFindPageOfEntry(window, section, found, position);
        if (!BookTurnTo(window, kTurnFlags, section, page, page % 2 == 0)) result = PUMP_FAIL;
    }
    // A failed turn is kept in result rather than returned at once, so that the record is closed
    // on that path too.
    BackRecClose(found, 0);
    return result;
}

}  // namespace

int TodoBuildIndexTabs(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (EdgeTabRequest*)msg->lParam;
    TodoState* state = TodoGetState(section);
    if (!request || request->section != section || !state) return PUMP_CONTINUE;
    try {
        // The reset comes before the option test, so switching the tabs off also clears those of
        // an earlier build.
        if (PumpRaiseEventEvent(msg->window, TODO_MSG_TABS_RESET, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        if (!(state->options.options & 0x02)) return PUMP_CONTINUE;
        switch (state->options.viewBy) {
        case TODO_FIELD_CATEGORIES: request->kind = EDGE_TABS_LETTERS_2; break;
        case TODO_FIELD_START:
        case TODO_FIELD_DUE:
        case TODO_FIELD_COMPLETION: TabsForDates(request); break;
        case TODO_FIELD_PRIORITY: {
            PumpGroupScope group(msg->window);
            TabsForPriority(request, section, state);
            // The builders return nothing, so a failed load shows only as a pending error. Leaving
            // here skips group.End(TRUE).
            if (UtilIsErrorPending()) return PUMP_FAIL;
            group.End(TRUE);
            break;
        }
        case TODO_FIELD_STATUS: {
            PumpGroupScope group(msg->window);
            TabsForStatus(request, section);
            if (UtilIsErrorPending()) return PUMP_FAIL;
            group.End(TRUE);
            break;
        }
        default: return PUMP_CONTINUE;
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoIndexTabClick(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* node = (EdgeTabNode*)msg->lParam;
    TodoState* state = TodoGetState(section);
    AppData* app = AppGetData(msg->window);
    if (!node || !state || !section->sectionTable || !app) return PUMP_CONTINUE;
    // The book's letter tabs name no section: they are this one's while it is on show.
    bool shown = app->LeftSection == section || app->RightSection == section;
    // A click on a tab that names another section is passed on, as is one on a tab without a
    // section while this section is on neither page.
    if (node->section != section && !(node->section == nullptr && shown)) return PUMP_CONTINUE;
    PumpGroupScope group(msg->window);
    if (!group.IsOpen()) return PUMP_FAIL;
    try {
        int result = PUMP_CONTINUE;
        switch (state->options.viewBy) {
        case TODO_FIELD_CATEGORIES: result = TurnToCategory(msg->window, section, state, node->text); break;
        case TODO_FIELD_PRIORITY:
        case TODO_FIELD_STATUS:
            // A tab without a number has no key to seek and is left to the book.
            if (node->date) result = TurnToKey(msg->window, section, state, *(const int32_t*)node->date);
            break;
        default: break;
        }
        group.End(result != PUMP_FAIL);
        // The book's own handling of the click still runs.
        return result == PUMP_FAIL ? PUMP_FAIL : PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
