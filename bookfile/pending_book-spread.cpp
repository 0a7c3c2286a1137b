// Page turning's animation switch, until the preferences dialog sets it.
#include "bookfile.h"

int TurnAnimation = 0;
