// The book window's minute timer, which the alarm and auto-save tests fire by hand.
#pragma once

#include <windows.h>

const UINT_PTR kMinuteTimer = 25739;
