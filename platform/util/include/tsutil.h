// tsutil.dll: the utility library every part of the program calls for errors,
// text, profile access, dialogs by template name, dates and drawing helpers.
// This is the one public header; it gathers the library's concern headers.
#pragma once

#include "util_base.h"
#include "util_error.h"
#include "util_life.h"
#include "util_text.h"
#include "util_sort.h"
#include "util_locale.h"
#include "util_profile.h"
#include "util_date.h"
#include "util_dialog.h"
#include "util_busy.h"
#include "util_draw.h"
#include "util_file.h"
#include "util_controls.h"
#include "util_tabs.h"
