/*
 * Adds one row for a section to a list box and ties the row to the divider the section stands
 * behind.
 */
#include "sect_showthru_list.h"

#include "framework/section_instance.h"
#include "tsutil.h"

BOOL SectAddToShowThruList(HWND list, SectionInstance* section) {
    SectionInstance* head = section;
    // The nearest earlier section with a nonzero leafWord becomes the head. A front cover ends the
    // search, and a section that finds no leaf before it is its own head.
    for (SectionInstance* walk = section->prev; walk; walk = walk->prev) {
        if (walk->type == SECTION_TYPE_FRONT_COVER) break;
        if (walk->leafWord) {
            head = walk;
            break;
        }
    }
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    const bool texts = (style & LBS_HASSTRINGS) || !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
    LRESULT at;
    if (texts) {
        const void* name =
            section->sectionRecord ? BackFieldGet(section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr) : nullptr;
        at = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(name ? (const char*)name : ""));
        if (at >= 0) SendMessageA(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)head);
    } else {
        at = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)head);
    }
    if (at < 0) {
        UtilRaiseError(5, "LB_ADDSTRING");
        return FALSE;
    }
    return TRUE;
}
