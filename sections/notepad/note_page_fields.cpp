// A page that came in without the fields a page needs (copied in, imported) gets them: a usable
// creation date and a page colour.
#include <string.h>

#include "note_private.h"

namespace {

// A date whose parts are all the same mark value: a key record's or the no-date mark.
bool AllParts(const TesDateTime& d, int value) {
    return d.year == value && d.month == value && d.day == value && d.hour == value && d.minute == value &&
           d.second == value && d.hundredths == value;
}

}  // namespace

BOOL NoteEnsurePageFields(HWND, SectionInstance*, BackRecord page) {
    const void* stored = BackFieldGet(page, NOTE_F_CREATED, nullptr);
    TesDateTime created{};
    if (stored) memcpy(&created, stored, sizeof created);
    if (!stored || !UtilIsValidDate(&created) || AllParts(created, 1) || AllParts(created, 2)) {
        TesDateTime now{};
        if (!UtilGetNow(&now) || !BackFieldSet(page, NOTE_F_CREATED, &now, 1)) return FALSE;
    }
    // A colour never written reads as plain black, which would paint the page black: it is as
    // unset as the palette's black mark.
    COLORREF colour = NOTE_DEFAULT_PAGE_COLOUR;
    int unset = 0;
    if (const void* value = BackFieldGet(page, NOTE_F_COLOUR, &unset)) memcpy(&colour, value, sizeof colour);
    if (unset || colour == 0x02000000u) {
        const COLORREF white = NOTE_DEFAULT_PAGE_COLOUR;
        if (!BackFieldSet(page, NOTE_F_COLOUR, &white, 1)) return FALSE;
    }
    return TRUE;
}
