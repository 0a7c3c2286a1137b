// Memory DCs like the screen's, lent and taken back. Under the window system the program runs
// on, making a memory DC also makes a graphics context on the display server and flushes the
// connection to it: some 20 us with its deletion, where a paint of the book makes dozens. A DC
// taken back has the state it was lent with put back (objects, modes, origins, clipping) and
// waits for this thread's next borrower.
#include "tsutil.h"

#include <vector>

namespace {

// At most this many wait per thread; a paint rarely holds more at once.
const size_t kMostWaiting = 8;

struct LentDC {
    HDC dc;
    int level;  // SaveDC's answer when it was lent: RestoreDC to it undoes the borrower's changes
};

struct MemoryDCs {
    std::vector<HDC> waiting;
    std::vector<LentDC> lent;
    ~MemoryDCs() {
        for (HDC dc : waiting) DeleteDC(dc);
    }
};

thread_local MemoryDCs t_dcs;

// A DC compatible with ref is one like the screen's when ref draws on a true-colour display:
// a printer's, a metafile's or a palette display's is made for that device alone.
bool LikeTheScreen(HDC ref) {
    if (!ref) return true;
    DWORD type = GetObjectType(ref);
    if (type != OBJ_DC && type != OBJ_MEMDC) return false;
    return GetDeviceCaps(ref, TECHNOLOGY) == DT_RASDISPLAY && !(GetDeviceCaps(ref, RASTERCAPS) & RC_PALETTE);
}

}  // namespace

extern "C" {

HDC UtilBorrowMemoryDC(HDC ref) {
    if (!LikeTheScreen(ref)) return CreateCompatibleDC(ref);
    MemoryDCs& dcs = t_dcs;
    HDC dc = nullptr;
    if (!dcs.waiting.empty()) {
        dc = dcs.waiting.back();
        dcs.waiting.pop_back();
    } else {
        dc = CreateCompatibleDC(nullptr);
        if (!dc) return nullptr;
    }
    int level = SaveDC(dc);
    if (level == 0) {
        DeleteDC(dc);
        return CreateCompatibleDC(nullptr);  // lent without a saved state: deleted when given back
    }
    dcs.lent.push_back(LentDC{dc, level});
    return dc;
}

void UtilReturnMemoryDC(HDC dc) {
    if (!dc) return;
    MemoryDCs& dcs = t_dcs;
    // Given back twice: it waits already, and is not deleted under the next borrower.
    for (HDC waiting : dcs.waiting)
        if (waiting == dc) return;
    for (size_t i = dcs.lent.size(); i-- > 0;) {
        if (dcs.lent[i].dc != dc) continue;
        int level = dcs.lent[i].level;
        dcs.lent.erase(dcs.lent.begin() + (ptrdiff_t)i);
        // A borrower that restored past its own saves leaves a state that cannot be trusted.
        if (dcs.waiting.size() < kMostWaiting && RestoreDC(dc, level)) dcs.waiting.push_back(dc);
        else DeleteDC(dc);
        return;
    }
    DeleteDC(dc);  // not lent from this thread's store: made for its own device
}

}  // extern "C"
