// The alarm record of an entry re-stored by Undo in the groupware store: it follows the
// entry's own alarm flag, for every section whose entries carry one.
#pragma once

#include <windows.h>

#include "rovuvo.h"

struct SectionInstance;

// Sets the entry's "__REMINDER" record's flag (field 4) against the entry's alarm field: on
// when the entry's flag is 0, else off. True when the entry has no alarm record; error 1 when
// the reminder table cannot be opened.
BOOL SectMirrorAlarmForUndo(HWND window, SectionInstance* section, BackRecord entry, int alarmField);
