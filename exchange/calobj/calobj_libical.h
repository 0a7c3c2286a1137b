// libical's headers for C++: its vCalendar converter's header has no C linkage of its own.
#pragma once

#include <libical/ical.h>

extern "C" {
#include <libical/icalvcal.h>
#include <libical/vcc.h>
#include <libical/vobject.h>
}
