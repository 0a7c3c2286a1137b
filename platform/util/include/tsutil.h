// tsutil.dll: the utility library every part of the program calls for errors,
// text, profile access, dialogs by template name, dates and drawing helpers.
// This is the one public header; it gathers the library's concern headers.
#pragma once

#include "util_base.h"
#include "util_error.h"
#include "util_life.h"
#include "util_date.h"
