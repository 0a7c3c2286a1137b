// What a request to go to a date (5444) and a turn's question of where to open a section (5456)
// carry: the date tabs, the Go to Today command of the main window and every section that keeps
// dates fill in or answer them.
#pragma once

#include "util_base.h"

struct SectionInstance;

// 5444 when a date tab is clicked.
struct EdgeTabGoToDate {
    SectionInstance* section;
    TesDateTime date;
    int flag;
};

// 5456: the section fills in where to open it.
struct EdgeTabTurnTarget {
    SectionInstance* section;
    int page;
};
