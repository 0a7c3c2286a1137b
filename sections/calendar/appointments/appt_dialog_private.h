// What the appointment dialog's files share: its procedures and the save of OK and Add.
#pragma once

#include "appointments.h"

INT_PTR CALLBACK CalApptDialogOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Loading the record into the controls; afterAdd: the next new appointment after Add.
bool CalApptLoad(CalApptDialogState* state, bool afterAdd);
// OK and Add: true when the dialog was saved (and, for OK, destroyed).
bool CalApptSave(CalApptDialogState* state, bool add);
// OK and Add follow the subject and the read-only state.
void CalApptUpdateButtons(CalApptDialogState* state);
// The book window behind the dialog.
HWND CalApptBook(const CalApptDialogState* state);
