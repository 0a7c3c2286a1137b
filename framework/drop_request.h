// What a drop of data on the book window hands to the object under the point: the page
// bodies, the sections and the calendar-object import all read it.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <stdint.h>

// What a drop hands to the object under the point (event 13771's lParam).
struct EntryDropRequest {
    class EntryDropTarget* target;
    DWORD mediumKind;  // TYMED_*
    HGLOBAL handle;
    IUnknown* release; // the medium's release interface, or none
    uintptr_t words[2];
    UINT format;       // the clipboard format the data came in
};
