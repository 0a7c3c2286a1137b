// What Customize changes in the book itself: the new order of the sections, the user
// set-up row it holds while it runs, and the arithmetic of its automatic tab text colour
// and its text preview.
#include "customize.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include "app_data.h"
#include "render/settings.h"
#include "section_list_internal.h"
#include "tsutil.h"
#include "user_setup.h"

namespace {

CustSectionRunner g_runner = nullptr;

const int kPreviewPoints[] = {8, 10, 12, 14, 18, 24};

bool IsCover(const SectionInstance* s) {
    return s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER;
}

bool IsHead(const SectionInstance* s) { return s->leafWord != 0; }

bool Attached(const SectionInstance* s) {
    int absent = 0;
    const void* value = s->sectionRecord ? BackFieldGet(s->sectionRecord, SECTIONS_FIELD_FLAGS, &absent) : nullptr;
    return value && !absent && (*(const DWORD*)value & 4) != 0;
}

int Component(int value, int delta) { return std::min(255, std::max(0, value + delta)); }

} // namespace

COLORREF CustAutoTextColour(COLORREF page) {
    const int r = GetRValue(page), g = GetGValue(page), b = GetBValue(page);
    const int delta = g > 128 ? -96 : 96;
    return 0x02000000u | RGB(Component(r, delta), Component(g, delta), Component(b, delta));
}

int CustPreviewPoints(int sizeChoice, BOOL scaled, int clientHeight, int logPixelsY) {
    const int count = (int)(sizeof kPreviewPoints / sizeof kPreviewPoints[0]);
    const int points = kPreviewPoints[sizeChoice < 0 ? 0 : sizeChoice >= count ? count - 1 : sizeChoice];
    if (!scaled || logPixelsY <= 0) return points;
    const int heightInPoints = (logPixelsY / 2 + clientHeight * 72) / logPixelsY;
    return MulDiv(points, heightInPoints, 324);
}

std::vector<SectionInstance*> CustReorderInstances(const std::vector<SectionInstance*>& before,
                                                   const std::vector<SectionInstance*>& chosen) {
    std::vector<SectionInstance*> order;
    std::vector<SectionInstance*> placed;
    for (SectionInstance* row : chosen) {
        if (IsCover(row)) continue;
        auto at = std::find(before.begin(), before.end(), row);
        if (at == before.end() || std::find(placed.begin(), placed.end(), row) != placed.end()) continue;
        order.push_back(row);
        placed.push_back(row);
        // Its followers: instances that are no heads, and attached sections (bit 4).
        for (++at; at != before.end(); ++at) {
            SectionInstance* next = *at;
            if (IsCover(next) || (IsHead(next) && !Attached(next))) break;
            if (std::find(placed.begin(), placed.end(), next) != placed.end()) break;
            order.push_back(next);
            placed.push_back(next);
        }
    }
    // Anything the list did not show keeps its place relative to the end.
    for (SectionInstance* s : before)
        if (!IsCover(s) && std::find(placed.begin(), placed.end(), s) == placed.end()) order.push_back(s);
    for (SectionInstance* s : before)
        if (s->type == SECTION_TYPE_FRONT_COVER) order.insert(order.begin(), s);
    for (SectionInstance* s : before)
        if (s->type == SECTION_TYPE_BACK_COVER) order.push_back(s);
    return order;
}

void CustSetSectionRunner(CustSectionRunner runner) { g_runner = runner; }

int CustRunSection(HWND bookWindow, HWND dialog, UINT button, SectionInstance* chosen) {
    return g_runner ? g_runner(bookWindow, dialog, button, chosen)
                    : CustRunSectionDialog(bookWindow, dialog, button, chosen);
}

// ---- the user set-up row

BackRecord CustTakeUserSetup(HWND window) {
    // A new book's record lacks the fields a close writes later (4, 7, 8); the dialog still
    // holds it, or its OK could never store the open-to mode and text size of such a book.
    BackRecord row = 0;
    CustLoadUserSetup(window, 0, &row);
    return row;
}

void CustWriteUserSetupRow(HWND window, BackRecord row) {
    AppData* app = AppGetData(window);
    if (!app || !row) return;
    BYTE mode = app->OpenToMode;
    short size = (short)app->TextSize;
    BOOL scale = app->ScaleTextWithWindow;
    if (!BackFieldSet(row, 3, &mode, 1) || !BackFieldSet(row, 4, app->UserSetupField4, 1) ||
        !BackFieldSet(row, 5, &size, 1) || !BackFieldSet(row, 6, &scale, 1) || !BackRecWrite(row, 0))
        UtilRaiseError(86, "__USERSETUP");
}
