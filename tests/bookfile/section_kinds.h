// The section types the section list tests make: a calendar section stands for any ordinary
// kind, beside the divider leaf.
#pragma once

#include <windows.h>

#include "section_class.h"

const DWORD kKind = SECTION_TYPE_CALENDAR;
const DWORD kLeaf = SECTION_TYPE_DIVIDER_LEAF;
