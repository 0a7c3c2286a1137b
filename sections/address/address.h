// Services of the Address section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Address section kind.
BOOL AddrRegisterSection(HWND window, SectionClass* record);

struct SectionInstance;
// The record is an Address entry of the alternative card layout.
BOOL AddrUsesAltLayout(INT_PTR record);
// The two Address sections have the same name fields.
BOOL AddrIsSameEntryName(SectionInstance* view, SectionInstance* target);
// Opens the modeless dialog for a typed name that matches no Address entry and returns at
// once; the request carries the directory cache, look-up key and buffers. 0 when the
// dialog's record cannot be allocated.
BOOL AddrContactNotFoundDialog(HWND window, int mode, void* callback, void* request, const char* typed);

struct PumpObject;
struct PumpObjectAttributes;
// Makes an address card's link pane again after the entry's links changed.
BOOL AddrRebuildLinkIcon(HWND window, PumpObject* card, struct PumpObjectAttributes* attr);

// After an entry with links was saved: lays the Address pane out again when an Address
// section is shown on the right page. 0 on failure.
BOOL AddrRefreshLinkPane(HWND window, INT_PTR entry);
