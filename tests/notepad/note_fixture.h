// A book window with the Notepad class started on it and a real book in a temp folder whose
// Notepads are made as the program makes them (divider, contents and pages rows), then loaded
// as instances.
#pragma once

#include <string>
#include <vector>

#include "kind_book.h"
#include "sections/notepad/note_private.h"

class TesNoteBook : public TesKindBook {
public:
    // With leaves false the divider rows stay plain rows: nothing asks that a kind owns them.
    explicit TesNoteBook(bool start = true, bool leaves = true);

    std::vector<SectionInstance*> Notepads() const { return SectionsOfKind(); }
    // The pages section of the first Notepad after adding one and loading the book.
    SectionInstance* LoadOne(const char* name = "Notepad");
    // A stored page with its title and Sequence (0 lets the section place it); the caller
    // releases the record.
    BackRecord Add(SectionInstance* section, const char* title, long sequence, WORD style = 0);
    // Adds and releases pages titled "p1" ... "pN" in Sequence 1 ... N, in one bracket.
    void AddPages(SectionInstance* section, int count);
    // The titles in Sequence order, as "p3 p1 p2".
    std::string Order(SectionInstance* section);
    // Whether the Sequence values are 1 ... count with no gap and no repeat.
    bool SequenceIsDense(SectionInstance* section);
    int Raise(UINT message, LPARAM lParam, WPARAM wParam = 0, PumpMsg* out = nullptr);
};

std::string TesNoteTitle(BackRecord record);
// The pending error's code and text, for a failure's message.
std::string TesNoteError();
long TesNoteSequence(BackRecord record);
// The page dialog opened through the section's open-entry request (page 0: a new page), or none.
HWND TesNoteOpenPageDialog(TesNoteBook& book, SectionInstance* section, BackRecord page = 0);
// The dialog's control sends its command (a click by default), as a user's action does.
void TesNotePress(HWND dialog, int id, int code = BN_CLICKED);
