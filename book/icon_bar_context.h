// Which buttons the icon bar shows: the general ones, or those for editing a Notepad page.
// One state for the process, as the icon bar is one control for it.
#pragma once

enum { ICON_BAR_CONTEXT_GENERAL = 0, ICON_BAR_CONTEXT_NOTEPAD = 1 };

struct IconBarContextState {
    int requested;      // the context the section on show asks for
    int shown;          // the context the control shows
    int customising;    // while the control's customise dialog runs, changes wait
    char names[2][64];  // the contexts' names, handed to the control
    int namesLoaded;
};

IconBarContextState* BookIconBarContext();
// Takes the contexts' names from the resource library, once for the process.
void BookIconBarLoadContextNames();
