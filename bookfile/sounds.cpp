// The book's sounds: the gestures' sound events, whose files the user picks in the system's
// sound settings under the program's own application key, played through the multimedia
// library loaded once per book window, and the one seam every sound the program makes
// passes (tests record it).
#include <mmsystem.h>
#include <string.h>

#include "app_data.h"
#include "bookfile.h"
#include "render/settings.h"
#include "tsutil.h"

namespace {

const char kEventsKey[] = "AppEvents\\Schemes\\Apps\\Tessarine\\";

// By index, the event's registry key name.
const char* const kSoundEvents[] = {
    "Tessarine 6 Turn To Front Cover",
    "Tessarine 6 Turn To Back Cover",
    "Tessarine 6 Turn To Section Left",
    "Tessarine 6 Turn To Section Right",
    "Tessarine 6 Turn Page Forward",
    "Tessarine 6 Turn Page Backward",
    "Tessarine 6 Dropping With Selection Hand",
    "Tessarine 6 Dropping With Grabby Hand",
    "Tessarine 6 Starting Link With Link Tool",
    "Tessarine 6 Ending Link With Link Tool",
    "Tessarine 6 Breaking Link",
    "Tessarine 6 Dropping Onto Clipboard Tool",
    "Tessarine 6 Dropping From Clipboard Tool",
    "Tessarine 6 Burning Trash",
    "Tessarine 6 Folding Out A Page Left",
    "Tessarine 6 Folding In A Page Left",
    "Tessarine 6 Folding Out A Page Right",
    "Tessarine 6 Folding In A Page Right",
    "Tessarine 6 Drop Down Link Menu",
};
const int kSoundEventCount = (int)(sizeof kSoundEvents / sizeof kSoundEvents[0]);

typedef BOOL(WINAPI* PlaySoundFunction)(LPCSTR sound, HMODULE module, DWORD flags);

HMODULE SystemLoad(const char* name) { return LoadLibraryA(name); }
FARPROC SystemFind(HMODULE module, const char* name) { return GetProcAddress(module, name); }
void SystemFree(HMODULE module) { FreeLibrary(module); }
BOOL SystemPlay(FARPROC play, const char* sound, HMODULE module, DWORD flags) {
    return ((PlaySoundFunction)(void*)play)(sound, module, flags);
}
BOOL SystemBeep(DWORD frequency, DWORD duration) { return Beep(frequency, duration); }
void SystemSleep(DWORD milliseconds) { Sleep(milliseconds); }
BOOL SystemMessageBeep(UINT type) { return MessageBeep(type); }

const PrefsSoundSeam kSystemSounds = {SystemLoad, SystemFind, SystemFree, SystemPlay,
                                      SystemBeep, SystemSleep, SystemMessageBeep, nullptr};
const PrefsSoundSeam* g_sounds = &kSystemSounds;

const uintptr_t kLoadTried = 1;

}  // namespace

const PrefsSoundSeam* PrefsSetSoundSeam(const PrefsSoundSeam* seam) {
    const PrefsSoundSeam* old = g_sounds == &kSystemSounds ? nullptr : g_sounds;
    g_sounds = seam ? seam : &kSystemSounds;
    return old;
}

const PrefsSoundSeam& PrefsSounds() { return *g_sounds; }

BOOL PrefsLoadPlaySound(HWND window) {
    AppData* app = AppGetData(window);
    if (!app || (app->PlaySoundLibrary.state & kLoadTried)) return TRUE;
    app->PlaySoundLibrary.state |= kLoadTried;
    try {
        HMODULE library = g_sounds->loadLibrary("WINMM.DLL");
        if (!library) {
            UtilRaiseError(38, "WINMM.DLL", "Tessarine");
        } else {
            app->PlaySoundLibrary.library = library;
            app->PlaySoundLibrary.play = g_sounds->findFunction(library, "PlaySoundA");
            if (!app->PlaySoundLibrary.play) UtilRaiseError(86, "PlaySound function not found");
        }
    } catch (CTesException*) {
        // reported below
    }
    // Told once: from now on the window plays nothing and every request answers 1.
    if (CTesException* err = UtilGetError()) {
        UtilReportError(window, err, -1);
        UtilClearError();
    }
    return TRUE;
}

void PrefsUnloadPlaySound(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return;
    if (app->PlaySoundLibrary.library) {
        // A sound still playing runs on the library's own thread: stop it, and wait, before the
        // library goes, or that thread runs on in freed code.
        if (app->PlaySoundLibrary.play) g_sounds->playSound(app->PlaySoundLibrary.play, nullptr, nullptr, 0);
        g_sounds->freeLibrary(app->PlaySoundLibrary.library);
    }
    app->PlaySoundLibrary.library = nullptr;
    app->PlaySoundLibrary.play = nullptr;
    app->PlaySoundLibrary.state = 0;
}

int PrefsPlaySoundEvent(HWND window, int index, BOOL forced) {
    if (g_sounds->soundEvent) g_sounds->soundEvent(window, index, forced);
    if (index < 0 || index >= kSoundEventCount) return UtilRaiseError(1, "PrefsPlaySoundEvent"), 0;
    char key[260];
    UtilFormat(key, sizeof key, "%s%s\\.current", kEventsKey, kSoundEvents[index]);
    PrefsLoadPlaySound(window);
    AppData* app = AppGetData(window);
    if (!app || !app->PlaySoundLibrary.library || !app->PlaySoundLibrary.play) return 1;
    if (app->Preferences.MuteSounds && !forced) return 1;
    char file[260] = "";
    AppReadSettingString(key, "", "", file, sizeof file, 0);
    // An event the user gave no sound is silent; asking the system to play nothing still
    // cost a thread of its own on every page turn.
    if (!file[0]) return 1;
    return g_sounds->playSound(app->PlaySoundLibrary.play, file, nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC)
               ? 1
               : 0;
}

BOOL PrefsStopSound(HWND window) {
    AppData* app = AppGetData(window);
    if (!app || !app->PlaySoundLibrary.play) return TRUE;
    return g_sounds->playSound(app->PlaySoundLibrary.play, nullptr, nullptr, SND_ALIAS | SND_NODEFAULT | SND_ASYNC);
}

const char* PrefsSoundEventName(int index) {
    return index >= 0 && index < kSoundEventCount ? kSoundEvents[index] : nullptr;
}
