// The book password, the owner's to set: a gate on opening the book through the program, not
// an encryption of its contents. The main open asks for it (error 44 when wrong, 10 when
// the user cancelled).
#pragma once

#include "rovuvo.h"

// The owner's dialog: sets, changes or clears the password (access level 5). TRUE when done
// or cancelled, FALSE with the error pending.
ROVUVO_C BOOL BackFileOwnerCommand(HWND owner, BackFile file);
// Asks for the password of the book that holds the table (a book's own handle is taken as
// well); TRUE when none is set or the right one was given.
ROVUVO_C BOOL BackConfirmPassword(HWND owner, INT_PTR tableOrFile);
// Whether the book has a password.
ROVUVO_C BOOL BackFileHasPassword(BackFile file);
