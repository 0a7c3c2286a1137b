// Turning the book: every change of what the two sides show goes through BookTurnTo,
// which finds the target, tells the sections, plays the sound, animates the outline,
// applies the new spread and rebuilds the pages, and goes back where it was on failure.
#include <algorithm>

#include "book_handlers.h"

#include "app_data.h"
#include "book.h"
#include "book_internal.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "refresh.h"
#include "turn_res.h"
#include "util_busy.h"
#include "util_error.h"

namespace {

// These flags sit above the low byte, which holds the mode. The word 0x6208 used further down is
// mode 8 with TURN_NO_HISTORY, TURN_FORCED and TURN_NO_ANIMATION.
enum : int {
    TURN_SHOW_WINDOW = 0x100,
    TURN_NO_HISTORY = 0x200,
    TURN_NO_FOCUS = 0x1000,
    TURN_FORCED = 0x2000,
    TURN_NO_ANIMATION = 0x4000,
};
enum { SIDE_LEFT = 0, SIDE_RIGHT = 1 };
// Must stay equal to TOOLS_SECTION_AREA_ID in tools_column.h, the id under which the tools column
// places this area.
const UINT kSectionToolArea = 0x80000160;
const UINT kStringHistoryFailed = IDS_TURN_HISTORY_FAILED;
// Never null: BookSetTurnAnimator puts BookAnimateTurn back when it is given null, so RunTurn
// calls it without a check.
BookTurnAnimator g_animator = BookAnimateTurn;

// What ResolveTarget makes of a mode: the position to show, the direction of the animation, the
// sound (-1 plays none) and the value handed to BookSetFocusObject after the turn.
struct Target {
    SectionInstance* instance = nullptr;
    int page = 0;
    int side = SIDE_RIGHT;
    bool backward = false;
    int sound = -1;
    int focus = 0;
};

// Raises an event without argument object; 0 when it failed.
int Raise(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return PumpRaiseEventEvent(window, message, wParam, lParam, nullptr, nullptr);
}

// From the instance in the direction given, the first instance a section walk stops at.
// Returns 0 when a flag or a count cannot be read.
int WalkSections(HWND window, SectionInstance* from, bool forward, SectionInstance** found) {
    *found = nullptr;
    for (SectionInstance* walk = forward ? from->next : from->prev; walk; walk = forward ? walk->next : walk->prev) {
        bool skip = false;
        if (!BookSpreadSkips(window, walk, 0, false, &skip)) return 0;
        if (!skip) {
            *found = walk;
            return 1;
        }
    }
    // Running off the end of the chain is a success with nothing found; callers must tell a null
    // section from the failure result 0.
    return 1;
}

// The walk includes its starting point. When the goal is reached, the starting instance lies at or
// after it in the book, which the default mode below reads as a forward turn.
bool ReachedWalkingBack(SectionInstance* from, SectionInstance* goal) {
    for (SectionInstance* walk = from; walk; walk = walk->prev)
        if (walk == goal) return true;
    return false;
}

// Result of resolving the mode: go on with the target, stop with a result, or hand over.
enum Resolution { RESOLVE_TARGET, RESOLVE_DONE, RESOLVE_FAIL, RESOLVE_NEXT_SECTION };

// Has two effects besides filling the target: it may add flags to the caller's mode word, and it
// may set RequestedPageMode, which BookTurnTo has preset to the present PageMode. KeepPageMode
// stops such fold requests in modes 0 and 1 only.
Resolution ResolveTarget(HWND window, AppData* data, int& modeWord, SectionInstance* instance, int page,
                         int side, Target& t) {
    SectionInstance* L = data->LeftSection;
    SectionInstance* R = data->RightSection;
    int LP = data->LeftPage, RP = data->RightPage;
    int M = data->PageMode;
    bool keep = data->KeepPageMode != 0;
    int mode = modeWord & 0xff;
    t.focus = mode <= 3 ? 1 : 0;
    switch (mode) {
    case 0: {
        if (!R) return RESOLVE_DONE;
        t.backward = false;
        t.sound = 5;
        if (R->type == SECTION_TYPE_BACK_COVER) {
            // Fills the fields in the order of their declaration, so a new field in Target has to
            // go at the end or these lists change meaning. With the right page at 0 this gives
            // page 1 on the left, the same position as mode 7.
            t = {R, RP + 1, SIDE_LEFT, false, 5, 1};
            return RESOLVE_TARGET;
        }
        int count = BookGetPageCount(window, R, RP + 2);
        if (count == -1) return RESOLVE_FAIL;
        modeWord |= TURN_FORCED;
        // The page after the right page is the last one (or the right page is): the next
        // spread starts the next section, unless a folded left page unfolds to the right one.
        if (RP + 2 >= count) {
            if (!keep && M == 1 && L == R) {
                t.instance = R;
                t.page = RP;
                t.side = SIDE_RIGHT;
                data->RequestedPageMode = 2;
                return RESOLVE_TARGET;
            }
            return RESOLVE_NEXT_SECTION;
        }
        t.instance = R;
        t.page = RP + 2;
        t.side = side;
        // In the folded views one spread takes two turns. From PageMode 1 with right page 4 the
        // target stays page 4 and only mode 2 is asked for; from PageMode 2 the target is page 6,
        // and mode 1 is asked for.
        if (!keep && M == 1) {
            t.page = RP;
            data->RequestedPageMode = 2;
        } else if (!keep && M == 2) {
            data->RequestedPageMode = 1;
        }
        return RESOLVE_TARGET;
    }
    case 1: {
        if (!L) return RESOLVE_DONE;
        t.side = SIDE_RIGHT;
        t.backward = true;
        t.sound = 4;
        modeWord |= TURN_FORCED;
        if (RP > 0) {
            t.instance = R;
            // An odd right page has page 0 of its own section on the left: go to that.
            t.page = std::max(RP - 2, 0);
            // The mirror of mode 0: from PageMode 2 the spread stays and only its left page is
            // asked for, while from PageMode 1 the turn goes two pages back and asks for the right
            // one.
            if (!keep && M == 2) {
                t.page = RP;
                data->RequestedPageMode = 1;
            } else if (!keep && M == 1) {
                data->RequestedPageMode = 2;
            }
        } else {
            // The right page is the first of its section, so the way back leads into the section
            // on the left. With 8 pages there the target is page 6 on the right side; a section of
            // one page gives page 0.
            int count = BookGetPageCount(window, L, -1);
            if (count == -1) return RESOLVE_FAIL;
            t.instance = L;
            t.page = std::max(count - 2, 0);
            if (!keep && M == 1) data->RequestedPageMode = 2;
        }
        return RESOLVE_TARGET;
    }
    case 2:
        t.instance = instance ? instance : R;
        t.page = 0;
        t.side = SIDE_RIGHT;
        t.backward = true;
        t.sound = 4;
        if (M == 1) data->RequestedPageMode = 2;
        return RESOLVE_TARGET;
    case 3: {
        t.instance = instance ? instance : R;
        t.side = SIDE_LEFT;
        t.backward = false;
        t.sound = 5;
        t.page = page;
        if (t.instance) {
            // Pages count from 0, so the last of 8 is page 7. It is asked for on the left side,
            // and a view showing only the right page is told to change over.
            int count = BookGetPageCount(window, t.instance, -1);
            if (count == -1) return RESOLVE_FAIL;
            t.page = count - 1;
        }
        if (M == 2) data->RequestedPageMode = 1;
        return RESOLVE_TARGET;
    }
    case 4: {
        if (!R) return RESOLVE_DONE;
        // When the walk finds nothing the target's section is null, and the turn still goes on to
        // BookFindTurnTarget with it.
        if (!WalkSections(window, R, true, &t.instance)) return RESOLVE_FAIL;
        t.page = 0;
        t.side = SIDE_RIGHT;
        t.backward = false;
        t.sound = 5;
        if (M == 2) data->RequestedPageMode = 1;
        return RESOLVE_TARGET;
    }
    case 5: {
        if (!L) return RESOLVE_DONE;
        // The walk starts before the right side's section, so when the two sides show different
        // sections it may stop at the left one and bring up that section's first page.
        if (!WalkSections(window, R ? R : L, false, &t.instance)) return RESOLVE_FAIL;
        t.page = 0;
        t.side = SIDE_RIGHT;
        t.backward = true;
        t.sound = 4;
        if (M == 1) data->RequestedPageMode = 2;
        return RESOLVE_TARGET;
    }
    case 6:
        if (!data->FrontCover) return RESOLVE_DONE;
        t = {data->FrontCover, 0, SIDE_RIGHT, true, 0, 0};
        return RESOLVE_TARGET;
    case 7:
        if (!data->BackCover) return RESOLVE_DONE;
        t = {data->BackCover, 1, SIDE_LEFT, false, 1, 0};
        return RESOLVE_TARGET;
    // The other modes go to the position given. Within the shown section the page numbers decide
    // the direction: page 3 with page 7 on the right is backward, with sound 4. For another
    // section the chain decides: if walking back from it meets the shown section, it lies later
    // and the turn is forward.
    default:
        t.instance = instance;
        t.page = page;
        t.side = side;
        if (!instance) modeWord |= TURN_NO_ANIMATION;
        if (!L) {
            t.backward = false;
        } else if (!R) {
            t.backward = true;
        } else if (side == SIDE_RIGHT) {
            if (M == 1) data->RequestedPageMode = 2;
            if (instance == R) {
                t.backward = page < RP;
                t.sound = t.backward ? 4 : 5;
            } else {
                t.backward = !ReachedWalkingBack(instance, R);
                t.sound = 3;
            }
        } else {
            if (M == 2) data->RequestedPageMode = 1;
            if (instance == L) {
                t.backward = page < LP;
                t.sound = t.backward ? 4 : 5;
            } else {
                t.backward = !ReachedWalkingBack(instance, L);
                t.sound = 2;
            }
        }
        return RESOLVE_TARGET;
    }
}

// Takes the paint procedure away from a header or footer strip, so that nothing is drawn there
// from a page that has ended and is not rebuilt yet.
void StopStripPaint(HWND window, PumpObject* strip) {
    if (strip) PumpSetObjectPaint(window, strip, nullptr);
}

// One run of steps 2 to 14. retryMode is what the return turn would use, as far as the
// run got; it is 1 on success.
struct TurnRun {
    int modeWord;
    SectionInstance* instance;
    int page;
    int side;
    int retryMode;
    bool isReturn;
    // Tells whether UtilBeginWait has been called. It is carried from a failed run into the return
    // run and back, so that one begin is matched by one end.
    bool waitEntered;
    int focus;
    bool stop;   // nothing more to do: the result stands without the end steps
};

// The foreground window with nothing shown above it but its own windows and topmost ones:
// raising it would move nothing, and costs a whole round of position messages.
bool IsOnTop(HWND window) {
    if (GetForegroundWindow() != window) return false;
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above) || (GetWindowLongPtrA(above, GWL_EXSTYLE) & WS_EX_TOPMOST)) continue;
        // Follows the chain of owners, so a dialog opened from a dialog of this window still
        // counts as its own. Only a visible, ordinary window that does not lead back here means
        // the window is covered.
        HWND owner = GetWindow(above, GW_OWNER);
        while (owner && owner != window) owner = GetWindow(owner, GW_OWNER);
        if (!owner) return false;
    }
    return true;
}

// Returns 1 for success and 0 for failure, and leaves in run what BookTurnTo needs for the way
// back and the end steps. The section and page fields change only after the checks and the prepare
// event, so a run that stops early leaves the same spread showing.
int RunTurn(HWND window, AppData* data, TurnRun& run, SectionInstance* oldInstance, int oldPage, int oldSide) {
    int& modeWord = run.modeWord;
    // Taken before ResolveTarget can add TURN_FORCED, so a turn handed on to the next section
    // carries only the flags the caller gave.
    const int callerFlags = modeWord & ~0xff;
    if (modeWord & TURN_SHOW_WINDOW) {
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        else if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
        if (!IsOnTop(window)) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    Target t;
    switch (ResolveTarget(window, data, modeWord, run.instance, run.page, run.side, t)) {
    case RESOLVE_DONE: run.stop = true; return 1;
    case RESOLVE_FAIL: return 0;
    case RESOLVE_NEXT_SECTION:
        run.stop = true;
        // The inner call does its own history, wait state and focus; stop is set so that the outer
        // call does not give the focus a second time.
        return BookTurnTo(window, 4 | callerFlags, nullptr, 0, run.side);
    case RESOLVE_TARGET: break;
    }
    run.focus = t.focus;
    bool shown = BookIsPositionShown(data, t.instance, t.page, t.side) != 0;
    if (!(modeWord & TURN_FORCED) && shown) {
        run.stop = true;
        return 1;
    }
    if (!(modeWord & TURN_NO_HISTORY) && !shown) {
        try {
            if (!BookRememberPosition(data, oldInstance, oldPage, oldSide)) UtilRaiseError(1, "BookRememberPosition");
        } catch (CTesException*) {
            // The turn goes on without the history entry.
            UtilSetErrorContext(nullptr, kStringHistoryFailed);
            UtilReportError(window, UtilGetError(), kStringHistoryFailed);
            UtilClearError();
        }
    }
    // Views that fold out to one page read the side the turn named, also on turns that keep
    // no history (opening a book at its saved page).
    if (!shown) data->TurnSide = run.side;
    SectionInstance* other = nullptr;
    int otherPage = 0;
    // The opposite page is looked up before either page has been ended, so a failure here comes
    // while the old spread is still whole.
    if (!BookFindTurnTarget(window, data, t.instance, t.page, &other, &otherPage, t.side)) return 0;
    // Handlers can answer in three ways: PUMP_FAIL makes the turn fail, PUMP_HANDLED ends it as a
    // success with the book left as it is, and anything else lets it go on.
    int prepared = Raise(window, PUMP_MSG_PREPARE_CHANGE);
    if (prepared == PUMP_FAIL) return 0;
    if (prepared == PUMP_HANDLED) {
        run.stop = true;
        return 1;
    }
    if (!Raise(window, PUMP_MSG_LEFT_PAGE_END) || !Raise(window, PUMP_MSG_RIGHT_PAGE_END)) return 0;

    // From here on the old pages have been ended, although their sections are still set. Without
    // the forced flag the way back could find its position already shown and stop before
    // rebuilding them.
    run.retryMode |= TURN_FORCED;
    data->LeftPage = data->RightPage = 0;
    StopStripPaint(window, data->LeftHeaderStrip);
    StopStripPaint(window, data->LeftFooterStrip);
    StopStripPaint(window, data->RightHeaderStrip);
    StopStripPaint(window, data->RightFooterStrip);
    if (!shown && t.sound >= 0) PrefsPlaySoundEvent(window, t.sound, 0);
    if (TurnAnimation && !shown) {
        // The event is raised also when TURN_NO_ANIMATION keeps the outline from being drawn. Once
        // this point is passed, a return turn is drawn with its animation too.
        if (!Raise(window, PUMP_MSG_ANIMATE, 1)) return 0;
        if (!(modeWord & TURN_NO_ANIMATION)) g_animator(window, t.backward);
        run.retryMode &= ~TURN_NO_ANIMATION;
    }
    // Entered after the animation, and only once: a return run that takes over a wait already
    // begun must not begin another.
    if (!run.waitEntered) {
        UtilBeginWait();
        run.waitEntered = true;
    }
    if (!BookApplyTurn(window, data, t.instance, other, t.page, otherPage, t.side)) return 0;
    data->StartSectionPending = FALSE;  // something of the book shows now
    // The section being left keeps the page it was showing; turns within one section do not touch
    // the value.
    if (oldInstance && oldInstance != t.instance) oldInstance->lastPage = oldPage;
    // Both pages are built from one snapshot of the book.
    BookRead read(window);
    UtilContinueWait(0);
    if (!BookRefreshSectionPage(window, data->LeftSection, data->LeftPage)) return 0;
    UtilContinueWait(0);
    if (!BookRefreshSectionPage(window, data->RightSection, data->RightPage)) return 0;
    UtilContinueWait(0);
    if (!Raise(window, PUMP_MSG_PAGES_END)) return 0;
    if (!read.End()) return 0;
    // A return run that succeeds still reports 0, because the turn that was asked for did not
    // happen.
    return run.isReturn ? 0 : 1;
}

// Turns an exception into result 0, so that BookTurnTo can go back before it passes the error on.
// The flag is only ever set here, never cleared.
int GuardedRun(HWND window, AppData* data, TurnRun& run, SectionInstance* oldInstance, int oldPage, int oldSide,
               bool* raised) {
    try {
        return RunTurn(window, data, run, oldInstance, oldPage, oldSide);
    } catch (CTesException*) {
        *raised = true;
        return 0;
    }
}

} // namespace

// Runs the turn once and, if that fails, a second time towards the position noted at the start.
// Focus, the end of the wait state and the rethrow come after both runs, so they happen on success
// and on failure alike.
int BookTurnTo(HWND window, int modeWord, SectionInstance* instance, int page, int side) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    // Starts from the present fold, so that a request left by an earlier turn cannot take effect
    // in this one.
    data->RequestedPageMode = data->PageMode;
    SectionInstance* oldInstance;
    int oldPage, oldSide;
    // Notes the position to remember and to return to. PageMode 2 stands for the right side and
    // mode 1 for the left; with mode 0 the side named by the caller decides.
    if (data->PageMode == 2 || (data->PageMode == 0 && side == SIDE_RIGHT)) {
        oldInstance = data->RightSection;
        oldPage = data->RightPage;
        oldSide = SIDE_RIGHT;
    } else {
        oldInstance = data->LeftSection;
        oldPage = data->LeftPage;
        oldSide = SIDE_LEFT;
    }
    // A cover shows on one side only (the back cover on the left, the closed book on the
    // right): the way back must name the side that shows it, or it would empty the book.
    if (!oldInstance) {
        bool right = oldSide == SIDE_LEFT;
        oldInstance = right ? data->RightSection : data->LeftSection;
        oldPage = right ? data->RightPage : data->LeftPage;
        oldSide = right ? SIDE_RIGHT : SIDE_LEFT;
    }
    // The way back is a given position without animation, and not a place to remember.
    TurnRun run{modeWord, instance, page, side, 0x4008 | TURN_NO_HISTORY, false, false, 0, false};
    bool raised = false;
    int result = GuardedRun(window, data, run, oldInstance, oldPage, oldSide, &raised);
    if (!result) {
        // Back where the book was, without the fold the failed turn asked for; the call still failed.
        data->RequestedPageMode = data->PageMode;
        TurnRun back{run.retryMode, oldInstance, oldPage, oldSide, run.retryMode, true, run.waitEntered, 0, false};
        GuardedRun(window, data, back, oldInstance, oldPage, oldSide, &raised);
        run.waitEntered = back.waitEntered;
        run.stop = back.stop;
        result = 0;
    }
    try {
        // Focus is given only when no object has it, so a turn does not pull the user out of a
        // field. The handler of the event answers with the object in the message's result; no
        // result leaves the focus alone.
        if (!run.stop && !(modeWord & TURN_NO_FOCUS)) {
            PumpFocusState* focus = PumpGetFocusState(window);
            if (!focus || !focus->focused) {
                PumpMsg msg = PumpMsg();
                if (PumpRaiseEventEvent(window, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &msg) && msg.result)
                    BookSetFocusObject(window, (PumpObject*)msg.result, run.focus);
            }
        }
    } catch (CTesException*) {
        raised = true;
        result = 0;
    }
    // The wait state has to end before the throw below, which would otherwise leave the wait
    // cursor standing.
    if (run.waitEntered) UtilEndWait();
    if (raised && UtilIsErrorPending()) UtilGetError()->Throw();
    return result;
}

// Puts the new sections and pages in place and, when a section changed, brings tabs, menus, strips
// and tools into line. A step that fails returns 0 at once with the earlier steps done; BookTurnTo
// then repairs this through its return turn.
int BookApplyTurn(HWND window, AppData* data, SectionInstance* instance, SectionInstance* otherInstance, int page,
                  int otherPage, int side) {
    bool changed = side == SIDE_RIGHT ? data->RightSection != instance || data->LeftSection != otherInstance
                                      : data->LeftSection != instance || data->RightSection != otherInstance;
    BOOL menuChanged = FALSE;
    // The destructor redraws the menu bar on every way out, early failures included, and only once
    // however many steps below changed a menu.
    struct MenuBar {
        HWND window;
        BOOL* changed;
        ~MenuBar() {
            if (*changed) DrawMenuBar(window);
        }
    } menuBar{window, &menuChanged};
    if (changed) {
        if (!Raise(window, PUMP_MSG_SECTIONS_LEAVING)) return 0;
        // Both sides stay empty while the current-page events run, so a handler that looks at them
        // finds neither the old sections nor half of the new ones.
        data->LeftSection = data->RightSection = nullptr;
        if (!Raise(window, PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)instance)) return 0;
        if (otherInstance != instance && !Raise(window, PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)otherInstance)) return 0;
        data->LeftSection = side == SIDE_RIGHT ? otherInstance : instance;
        data->RightSection = side == SIDE_RIGHT ? instance : otherInstance;
    }
    SectionInstance* other = nullptr;
    int pairedPage = 0;
    // The page opposite is looked up again now that the sections are set, and this result is the
    // one stored; the section found along with it is not used.
    if (!BookFindTurnTarget(window, data, instance, page, &other, &pairedPage, side)) return 0;
    (void)otherPage;
    if (side == SIDE_RIGHT) {
        data->RightPage = page;
        data->LeftPage = pairedPage;
    } else {
        data->LeftPage = page;
        data->RightPage = pairedPage;
    }
    // A turn within the same sections needs only the new page numbers. Everything below depends on
    // which sections show, not on their pages.
    if (!changed) return 1;
    if (!Raise(window, PUMP_MSG_SECTIONS_END)) return 0;
    if (!BookRedrawEdgeTabs(window, 0)) return 0;
    if (!BookShowTodayTabs(window, 1) || !BookShowTodayTabs(window, 0)) return 0;
    if (!Raise(window, PUMP_MSG_PAGES_CHANGED) || !Raise(window, PUMP_MSG_TOOL_AREA_END)) return 0;
    if (!BookRebuildSectionItemsMarking(window, &menuChanged)) return 0;
    if (data->LeftFooterStrip && data->RightFooterStrip && !BookFillFooterStrips(window)) return 0;
    AppPasteFormatsCheck(window, FALSE);
    // The area may be missing, since the column is laid out without one when there is no room. An
    // existing one is emptied before the new section fills it, or the old section's tools would
    // stay.
    if (PumpObject* area = PumpGetObjectFromID(window, kSectionToolArea)) {
        if (!PumpRemoveObjectChildren(window, area)) return 0;
        if (!Raise(window, PUMP_MSG_FILL_TOOL_AREA, 0, (LPARAM)area)) return 0;
    }
    if (!BookUpdateNewEntryItem(window) || !BookUpdateSectionMenuItems(window)) return 0;
    SectionInstance* current = BookGetCurrentSection(window);
    if (current) {
        if (!BookMergeSectionMenu(window, data, current, &menuChanged)) return 0;
        if (!EntryFillSectionMenu(window)) return 0;
        if (!BookUpdateSectionOptionsMenu(window, data, current, &menuChanged)) return 0;
    }
    if (data->RightPageObject) PumpInvalidateObject(window, data->RightPageObject);
    if (data->LeftPageObject) PumpInvalidateObject(window, data->LeftPageObject);
    return BookUpdatePageCornerObject(window, 0) ? 1 : 0;
}

namespace {

// The nearest instance with pages before (or after) the instance, passing over empty ones.
SectionInstance* NearestWithPages(HWND window, SectionInstance* from, bool forward) {
    for (SectionInstance* walk = forward ? from->next : from->prev; walk; walk = forward ? walk->next : walk->prev) {
        int count = BookGetPageCount(window, walk, forward ? 0 : -1);
        if (count != 0) return walk;
    }
    return nullptr;
}

// Whether the instance comes after the left side's section and before the right side's in
// the book (a side without a section bounds nothing).
bool LiesBetweenSides(const AppData* data, SectionInstance* instance) {
    // Both walks start at the neighbour, so a section that is itself shown on a side does not lie
    // between the sides.
    if (data->LeftSection) {
        SectionInstance* walk = instance->prev;
        while (walk && walk != data->LeftSection) walk = walk->prev;
        if (!walk) return false;
    }
    if (data->RightSection) {
        SectionInstance* walk = instance->next;
        while (walk && walk != data->RightSection) walk = walk->next;
        if (!walk) return false;
    }
    return true;
}

} // namespace

// Rebuilds whatever shows the given page of the section; page -1 stands for whichever of its pages
// is showing. RunTurn calls this for both sides, and it may itself call BookTurnTo when the
// section's page count no longer fits the spread.
int BookRefreshSectionPage(HWND window, SectionInstance* instance, int page) {
    AppData* data = AppGetData(window);
    if (!data) return 0;
    int prepared = Raise(window, PUMP_MSG_PREPARE_CHANGE, 0, (LPARAM)instance);
    if (prepared == PUMP_FAIL) return 0;
    if (prepared == PUMP_HANDLED) return 1;
    bool left = data->LeftSection == instance && (page == -1 || data->LeftPage == page);
    bool right = data->RightSection == instance && (page == -1 || data->RightPage == page);
    if (!left && !right) {
        // A book whose start section is still to be shown shows nothing yet: that turn comes.
        if (data->StartSectionPending && !data->LeftSection && !data->RightSection) return 1;
        // A section that just gained its first pages between the two sides comes on show. Only
        // a section that lies between them can: the others are not asked to count their pages.
        if (instance && LiesBetweenSides(data, instance) && BookGetPageCount(window, instance, 0) > 0 &&
            NearestWithPages(window, instance, false) == data->LeftSection &&
            NearestWithPages(window, instance, true) == data->RightSection)
            return BookTurnTo(window, 0x6208, instance, 0, SIDE_RIGHT);
        return 1;
    }
    // Holds the shared DC for the whole rebuild and releases it on every return, also when the
    // work ends in another turn. A DC that could not be had is not released.
    struct SharedDC {
        HWND window;
        bool held;
        ~SharedDC() {
            if (held) PumpReleaseSharedDC(window);
        }
    } dc{window, PumpGetSharedDC(window) != nullptr};
    if (left) {
        if (!Raise(window, PUMP_MSG_LEFT_PAGE_END)) return 0;
        StopStripPaint(window, data->LeftHeaderStrip);
        StopStripPaint(window, data->LeftFooterStrip);
    }
    if (right) {
        if (!Raise(window, PUMP_MSG_RIGHT_PAGE_END)) return 0;
        StopStripPaint(window, data->RightHeaderStrip);
        StopStripPaint(window, data->RightFooterStrip);
    }
    int result = 1;
    if (left) {
        SectionInstance* L = data->LeftSection;
        int LP = data->LeftPage;
        // When the section is refreshed as a whole and the right side stands at page 0, the count
        // is asked for with -1, as elsewhere for a section's last page; otherwise the shown page
        // is passed.
        int count = BookGetPageCount(window, L, page == -1 && data->RightPage == 0 ? -1 : LP);
        // Without pages the section is left by mode 5, towards the front. If it only became
        // shorter, mode 3 goes to its new last page: with page 7 shown and 5 pages left, that is
        // page 4.
        if (L && count == 0) return BookTurnTo(window, 0x6205, nullptr, 0, SIDE_RIGHT);
        if (L && count != -1 && LP >= count) return BookTurnTo(window, 0x6203, L, 0, SIDE_LEFT);
        // The left section has grown beyond its shown page while the right side shows another
        // section. With page 7 on the left and now 10 pages, the turn brings page 8 up on the
        // right, so no page is passed over.
        if (L && count != -1 && L != data->RightSection && LP + 1 < count)
            return BookTurnTo(window, 0x6208, L, LP + 1, SIDE_RIGHT);
        if (data->LeftPageBody) PumpInvalidateObject(window, data->LeftPageBody);
        if (!BookBuildLeftPage(window, 0)) {
            // Error 123 ends the refresh at once. After other failures the right page is still
            // built, and the result only notes that something went wrong.
            if (UtilGetErrorCode() == 123) return 0;
            result = 0;
        }
        if (data->LeftHeaderStrip) PumpInvalidateObject(window, data->LeftHeaderStrip);
        if (data->LeftFooterStrip) PumpInvalidateObject(window, data->LeftFooterStrip);
    }
    if (right) {
        SectionInstance* R = data->RightSection;
        int RP = data->RightPage;
        int count = BookGetPageCount(window, R, RP);
        // The counterpart of the left side, but an empty section is left by mode 4, towards the
        // back of the book. A shortened one goes to its last page, on the left.
        if (R && count == 0) return BookTurnTo(window, 0x6204, nullptr, 0, SIDE_RIGHT);
        if (R && count != -1 && RP >= count) return BookTurnTo(window, 0x6203, R, 0, SIDE_LEFT);
        if (data->RightPageBody) PumpInvalidateObject(window, data->RightPageBody);
        if (!BookBuildRightPage(window, 0)) result = 0;
        if (data->RightHeaderStrip) PumpInvalidateObject(window, data->RightHeaderStrip);
        if (data->RightFooterStrip) PumpInvalidateObject(window, data->RightFooterStrip);
    }
    return result;
}

namespace {

// Four corners and the first one again, so that Polyline closes the shape. The arrays given to the
// functions below must hold this many points.
const int kOutlinePoints = 5;
const int kMorphSteps = 20;

// Lists the corners from the top of the spine over the outer edge and back. As both pages use the
// same order, corner k of one outline moves to corner k of the other and the shape does not twist.
void Outline(const RECT& r, bool spineLeft, POINT* p) {
    int spine = spineLeft ? r.left : r.right, outer = spineLeft ? r.right : r.left;
    p[0] = {spine, r.top};
    p[1] = {outer, r.top};
    p[2] = {outer, r.bottom};
    p[3] = {spine, r.bottom};
    p[4] = {spine, r.top};
}

// Draws the outline morphing from a to b with an inverting pen, leaving nothing behind.
void Morph(HDC dc, const POINT* a, const POINT* b) {
    POINT current[kOutlinePoints];
    std::copy(a, a + kOutlinePoints, current);
    // With R2_NOT a second drawing of the same line restores the pixels. The outline is drawn once
    // before the loop, each step erases the old one and draws the next, and the last call erases
    // what remains; an added or dropped Polyline would leave a line on the screen.
    SetROP2(dc, R2_NOT);
    Polyline(dc, current, kOutlinePoints);
    for (int i = 0; i < kMorphSteps; ++i) {
        Polyline(dc, current, kOutlinePoints);
        for (int k = 0; k < kOutlinePoints; ++k) {
            // Step i stands i twentieths of the way: from 100 to 300, step 5 gives 150 and step
            // 19, the last, gives 290. The target itself is not drawn. Multiplying before dividing
            // keeps the integer steps even.
            current[k].x = a[k].x + (b[k].x - a[k].x) * i / kMorphSteps;
            current[k].y = a[k].y + (b[k].y - a[k].y) * i / kMorphSteps;
        }
        Polyline(dc, current, kOutlinePoints);
    }
    Polyline(dc, current, kOutlinePoints);
    SetROP2(dc, R2_COPYPEN);
}

} // namespace

void BookTurnOutlines(const RECT& left, const RECT& right, const RECT& book, bool backward, POINT* start,
                      POINT* middle, POINT* end) {
    POINT leftOutline[kOutlinePoints], rightOutline[kOutlinePoints];
    Outline(left, false, leftOutline);
    Outline(right, true, rightOutline);
    // A backward turn lifts the left page and lays it on the right, a forward turn the reverse.
    std::copy(backward ? leftOutline : rightOutline, (backward ? leftOutline : rightOutline) + kOutlinePoints, start);
    std::copy(backward ? rightOutline : leftOutline, (backward ? rightOutline : leftOutline) + kOutlinePoints, end);
    int h = left.bottom - left.top;
    int x = book.left + (book.right - book.left) / 2;
    // The page seen edge-on: all points share the x of the book's middle, so the outline is a
    // line. Its outer corners stand out by a tenth of the page height, 50 pixels above and below
    // for a page of 500.
    middle[0] = {x, book.top};
    middle[1] = {x, book.top - h / 10};
    middle[2] = {x, book.bottom + h / 10};
    middle[3] = {x, book.bottom};
    middle[4] = {x, book.top};
}

void BookDrawTurnOutline(HDC dc, const POINT* start, const POINT* middle, const POINT* end) {
    Morph(dc, start, middle);
    Morph(dc, middle, end);
}

// Returns the animator used until now, so that a caller can put it back afterwards; null brings
// back the built-in one.
BookTurnAnimator BookSetTurnAnimator(BookTurnAnimator animator) {
    BookTurnAnimator previous = g_animator;
    g_animator = animator ? animator : BookAnimateTurn;
    return previous;
}

// Draws from the rectangles the page objects have at this moment, which is before BookApplyTurn
// changes anything. If a page, the book's rectangle or a DC is missing, it returns quietly and the
// turn goes on without the drawing.
void BookAnimateTurn(HWND window, BOOL backward) {
    AppData* data = AppGetData(window);
    if (!data || !data->LeftPageObject || !data->RightPageObject) return;
    RECT book{};
    if (!PumpGetObjectRectByID(window, 0x80000200, &book)) return;
    POINT start[kOutlinePoints], middle[kOutlinePoints], end[kOutlinePoints];
    BookTurnOutlines(PumpObjectAttributes(data->LeftPageObject)->rect, PumpObjectAttributes(data->RightPageObject)->rect,
                     book, backward != 0, start, middle, end);
    HDC dc = GetDC(window);
    if (!dc) return;
    BookDrawTurnOutline(dc, start, middle, end);
    ReleaseDC(window, dc);
}
