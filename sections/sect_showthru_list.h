// A section's line in the show-through dialog's lists of sections.
#pragma once

#include <windows.h>

struct SectionInstance;

// Adds a section to a list box by its head (the divider leaf it stands behind): a list that
// keeps texts takes the section's name with the head as its data, an owner-drawn one the
// head as the item. FALSE with error 5 when the list refuses it.
BOOL SectAddToShowThruList(HWND list, SectionInstance* section);
