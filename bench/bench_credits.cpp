// The hidden credits at work: frames drawn per second with the book's view at 800 x 600,
// from the first frame to the three hundredth.
#include <windows.h>
#include <stdio.h>

#include <string>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "book/credits/credits.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The first and the last of these frames are the ends of the measurement, so 300 frames span 299
// intervals.
const int kFrames = 300;
int g_frame;
double g_first, g_last;

// Returns 1 to report success although nothing is written, since the credits need a book but no
// entries.
int NoFill(AppData*) { return 1; }

// The clock is read at just two frames, which keeps the measuring from slowing the others. Time
// spent before frame 1 is left out.
void Count(HDC, int, int, int frame) {
    g_frame = frame;
    if (frame == 1) g_first = BenchSeconds();
    if (frame == kFrames) g_last = BenchSeconds();
}

BOOL StopAfterFrames() { return g_frame >= kFrames; }

}  // namespace

int main() {
    std::string path = BenchTempBookPath("credits");
    HWND window = BenchStartOnNewBook("credits", path.c_str(), NoFill, 1000, 750);
    if (!window) return 1;
    PumpObject* view = PumpGetObjectFromID(window, 0x80000200);
    if (!view) {
        printf("credits: the book has no view\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    RECT saved = PumpObjectAttributes(view)->rect;
    // The view keeps its corner but gets a fixed size, so the figure does not depend on how the
    // window was laid out. The saved rectangle is put back after the show.
    PumpObjectAttributes(view)->rect = {saved.left, saved.top, saved.left + 800, saved.top + 600};
    // Both functions must be in place before the show begins, as they count its frames and end it.
    // They are taken out again as soon as it returns.
    BookCreditsSetSeams(StopAfterFrames, Count);
    PumpMsg msg = {};
    msg.window = window;
    msg.message = PUMP_MSG_SHOW_CREDITS;
    BookShowCredits(&msg, nullptr);
    BookCreditsSetSeams(nullptr, nullptr);
    PumpObjectAttributes(view)->rect = saved;
    // A show that ended early has no last time, so only its frame count is printed. A full one
    // taking 2.99 s gives 299 / 2.99 = 100 frames per second.
    if (g_frame >= kFrames && g_last > g_first)
        printf("credits: %.1f frames per second (800 x 600 view, %d frames)\n", (kFrames - 1) / (g_last - g_first),
               kFrames);
    else
        printf("credits: the show ended after %d frames\n", g_frame);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    return 0;
}
