// Preference services that page turning calls, until the preferences are built.
#include <vector>

#include "bookfile.h"

#include "tsutil.h"

int TurnAnimation = 0;

// What was asked to play, in order, so that tests can see the turn's sound.
std::vector<int> PrefsPlayedSoundEvents;

int PrefsPlaySoundEvent(HWND, int index, BOOL) {
    TES_NOT_YET_BUILT("PrefsPlaySoundEvent");
    PrefsPlayedSoundEvents.push_back(index);
    return 1;
}
