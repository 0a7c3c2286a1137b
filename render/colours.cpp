// The book's colour table (fixed colours, then those of the open book's settings
// row) and the dark and pale colour of each section type.
#include "app_data.h"
#include "stock.h"
#include "tsutil.h"

namespace {

const COLORREF kFixedColours[17] = {
    PALETTERGB(0, 0, 0),       PALETTERGB(255, 255, 255), PALETTERGB(192, 192, 192), PALETTERGB(128, 128, 128),
    PALETTERGB(255, 0, 0),     PALETTERGB(0, 194, 0),     PALETTERGB(0, 0, 255),     PALETTERGB(0, 255, 255),
    PALETTERGB(255, 255, 0),   PALETTERGB(255, 0, 255),   PALETTERGB(128, 0, 0),     PALETTERGB(0, 128, 0),
    PALETTERGB(0, 0, 128),     PALETTERGB(0, 128, 128),   PALETTERGB(128, 128, 0),   PALETTERGB(128, 0, 128),
    PALETTERGB(255, 255, 208),
};

// Book colours 17..22 and the settings-row field each comes from.
const struct {
    int colour;
    int field;
} kRowColours[] = {{17, 10}, {18, 11}, {19, 12}, {20, 3}, {21, 9}, {22, 14}};

// Without an open book; colour 22 keeps its value.
const struct {
    int colour;
    COLORREF value;
} kDefaultColours[] = {
    {17, PALETTERGB(0, 0, 0)},
    {18, PALETTERGB(255, 0, 0)},
    {19, PALETTERGB(128, 128, 128)},
    {20, PALETTERGB(128, 128, 128)},
    {21, PALETTERGB(192, 192, 192)},
};

const struct {
    UINT type;
    COLORREF dark;
    COLORREF light;
} kSectionColours[] = {
    {256, PALETTERGB(16, 65, 96), PALETTERGB(161, 226, 255)},   // Calendar
    {512, PALETTERGB(161, 98, 82), PALETTERGB(255, 225, 176)},  // Planner
    {768, PALETTERGB(0, 96, 98), PALETTERGB(193, 255, 255)},    // To Do
    {1024, PALETTERGB(0, 96, 60), PALETTERGB(193, 255, 213)},   // Address
    {1296, PALETTERGB(129, 63, 98), PALETTERGB(255, 192, 206)}, // Notepad
    {1536, PALETTERGB(96, 49, 129), PALETTERGB(225, 191, 255)}, // Anniversary
    {1792, PALETTERGB(130, 130, 63), PALETTERGB(241, 241, 180)},// Calls
    {2304, PALETTERGB(128, 98, 16), PALETTERGB(255, 255, 194)}, // Web addresses
};

}  // namespace

COLORREF BookGetSectionColour(HWND window, UINT n) {
    AppData* data = AppGetData(window);
    if (!data || n >= APP_BOOK_COLOURS) return PALETTERGB(0, 0, 0);
    return data->BookColours[n];
}

COLORREF BookGetSectionColourSet(HWND, UINT sectionType, BOOL light) {
    for (const auto& row : kSectionColours)
        if (row.type == sectionType) return light ? row.light : row.dark;
    return PALETTERGB(0, 0, 0);
}

int AppInitWindowColours(HWND window) {
    AppData* data = AppGetData(window);
    if (!data) return 1;
    for (int n = 0; n < 17; ++n) data->BookColours[n] = kFixedColours[n];
    if (data->BookSettingsRow) {
        for (const auto& row : kRowColours) {
            if (!BackFieldExists(data->BookSettingsRow, row.field)) continue;
            const void* value = BackFieldGetFast(data->BookSettingsRow, row.field);
            if (value) data->BookColours[row.colour] = *(const COLORREF*)value;
        }
    } else {
        for (const auto& row : kDefaultColours) data->BookColours[row.colour] = row.value;
    }
    // The brushes made from colours 17..19 follow the new colours.
    BookDeleteStockObject(window, 30);
    BookDeleteStockObject(window, 31);
    BookDeleteStockObject(window, 32);
    if (data->DateTrackerWindow) {
        COLORREF colours[4] = {data->BookColours[21], data->BookColours[17], data->BookColours[18],
                               data->BookColours[19]};
        SendMessageA(data->DateTrackerWindow, WM_USER + 4, 0, (LPARAM)colours);
    }
    return 1;
}
