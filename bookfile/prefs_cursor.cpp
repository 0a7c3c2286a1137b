// The cursors the book window shows, by kind, from the cursor set the user chose ("Cursor
// State"): set s is the resource cursor kind + 1000·s; set 2 takes the hands and pointers of
// the binder from animated files in the program's folder when they are there.
#include "bookfile.h"

#include <map>
#include <string>
#include <utility>

#include "render/settings.h"

namespace {

const int kAnimatedSet = 2;
// Kinds 21 to 24 of the animated set.
const char* const kAnimatedFiles[] = {"\\lhand.ani", "\\rhand.ani", "\\lpoint.ani", "\\rpoint.ani"};

// A shared cursor lives as long as its module and is the same handle at every load, so each is
// loaded once: the book loads its cursors again whenever the display settings are applied.
HCURSOR LoadResourceCursor(HMODULE module, int id) {
    if (!module || id <= 0 || id > 0xFFFF) return nullptr;
    static std::map<std::pair<HMODULE, int>, HCURSOR> loaded;
    HCURSOR& cursor = loaded[{module, id}];
    if (!cursor) cursor = (HCURSOR)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
    return cursor;
}

// One animated cursor per file for the process: the book asks for them on every move.
HCURSOR LoadAnimated(int kind) {
    static HCURSOR loaded[4];
    static std::string from[4];
    char folder[MAX_PATH + 1] = "";
    AppGetProgramFolder(folder, MAX_PATH);
    std::string path = std::string(folder) + kAnimatedFiles[kind - 21];
    HCURSOR& cursor = loaded[kind - 21];
    if (cursor && from[kind - 21] == path && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return cursor;
    if (cursor) DestroyCursor(cursor);
    cursor = LoadCursorFromFileA(path.c_str());
    from[kind - 21] = path;
    return cursor;
}

}  // namespace

int PrefsCursorResource(int set, int kind) { return set == kAnimatedSet ? 2000 + kind : kind + 1000 * set; }

HCURSOR PrefsLoadCursor(HMODULE module, int kind) {
    // Read each time: the preferences dialog changes it while the book is open.
    int set = AppReadSettingInt(APP_KEY_USER_SETUP, "Cursor State", 1, 0);
    if (set == kAnimatedSet && kind >= 21 && kind <= 24)
        if (HCURSOR animated = LoadAnimated(kind)) return animated;
    return LoadResourceCursor(module, PrefsCursorResource(set, kind));
}
