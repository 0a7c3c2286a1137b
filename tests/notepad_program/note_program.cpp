/*
 * Finds the Notepad pages section of a running program and adds a page as a user would, through
 * the new-entry command and the page dialog, pumping pending messages after each step.
 */
#include "note_program.h"

#include "app_data.h"
#include "entry/section_leaf.h"
#include "framework/section_instance.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_private.h"
#include "start_fixture.h"

SectionLeafData* NoteProgramLeafOf(SectionInstance* pages) {
    // The leaf belongs to the nearest section at or before the pages that has a leaf word.
    for (SectionInstance* walk = pages; walk; walk = walk->prev)
        if (walk->leafWord) return (SectionLeafData*)walk->ownerData;
    return nullptr;
}

SectionInstance* NoteProgramFindPages(AppData* app) {
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
        if (s->type == NOTE_PAGES_TYPE && !s->leafWord) return s;
    return nullptr;
}

bool NoteProgramNewPage(HWND window, SectionInstance* pages, const char* title, int button) {
    SectionLeafData* leaf = NoteProgramLeafOf(pages);
    if (!leaf || leaf->section != pages) return false;
    SendMessageA(window, WM_COMMAND, leaf->newEntryCommand, 0);
    PumpPendingMessages();
    HWND dialog = NoteFindPageDialog(pages);
    if (!dialog) return false;
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, title);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
    PumpPendingMessages();
    // A dialog still open after the button counts as failure.
    return !IsWindow(dialog);
}
