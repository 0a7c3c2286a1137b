// What the list view's dialogs decide, kept apart from their windows: width units, the column
// chooser's answer and the names a view may take.
#include "list_view.h"

#include <algorithm>

#include "app_state.h"
#include "tsutil.h"

namespace {
const UINT IDS_COPY_NAME = 55036;
const double kInchesPerCentimetre = 0.39370078740157477;
}  // namespace

// Characters are rounded to the nearest whole number: 100 pixels at an average width of 7 give
// 14.29, so 14. Inches and centimetres keep their fraction. An average width or resolution of zero
// or less gives 0 instead of a division by zero, and an unknown unit passes the pixels through.
double AddrListViewPixelsToUnits(int pixels, int unit, int averageWidth, int pixelsPerInch) {
    switch (unit) {
    case LISTVIEW_UNIT_CHARACTERS:
        return averageWidth > 0 ? (double)(long)((double)pixels / averageWidth + 0.5) : 0.0;
    case LISTVIEW_UNIT_INCHES: return pixelsPerInch > 0 ? (double)pixels / pixelsPerInch : 0.0;
    case LISTVIEW_UNIT_CENTIMETRES: return pixelsPerInch > 0 ? (double)pixels / pixelsPerInch * 2.54 : 0.0;
    default: return pixels;
    }
}

// The way back may lose pixels: the 14 characters made from 100 pixels at width 7 become 98.
// Centimetres are rounded to the nearest pixel, the other units cut toward zero.
int AddrListViewUnitsToPixels(double value, int unit, int averageWidth, int pixelsPerInch) {
    switch (unit) {
    case LISTVIEW_UNIT_CHARACTERS: return (int)(value * averageWidth);
    case LISTVIEW_UNIT_INCHES: return (int)(value * pixelsPerInch);
    case LISTVIEW_UNIT_CENTIMETRES: return (int)(value * pixelsPerInch * kInchesPerCentimetre + 0.5);
    default: return (int)value;
    }
}

// Columns already in given keep their place and newly checked ones follow in the order of rows:
// given 2, 0 with rows 0 and 1 checked and 2 cleared, the answer is 0, 1. A column that no row
// mentions stays.
std::vector<AddrListViewColumn> AddrListViewChooseColumns(const std::vector<AddrListViewColumn>& given,
                                                          const std::vector<AddrListChooserRow>& rows,
                                                          const std::vector<AddrListColumnDef>& catalogue) {
    std::vector<AddrListViewColumn> result = given;
    for (const AddrListChooserRow& row : rows) {
        auto found = std::find_if(result.begin(), result.end(),
                                  [&](const AddrListViewColumn& c) { return c.column == row.column; });
        if (row.checked && found == result.end()) {
            AddrListViewColumn c;
            c.column = row.column;
            if (row.column >= 0 && row.column < (int)catalogue.size()) c.heading = catalogue[row.column].heading;
            result.push_back(c);
        } else if (!row.checked && found != result.end()) {
            result.erase(found);
        }
    }
    return result;
}

// The compare ignores case, so "prices" is taken once "Prices" is stored, although the store
// itself looks names up by exact match.
bool AddrListViewNameFree(const std::string& name, const std::string& defaultName,
                          const std::vector<AddrListViewName>& stored) {
    if (name.empty() || lstrcmpiA(name.c_str(), defaultName.c_str()) == 0) return false;
    for (const AddrListViewName& n : stored)
        if (lstrcmpiA(name.c_str(), n.name.c_str()) == 0) return false;
    return true;
}

// An empty result means the format string could not be loaded; AddrListViewNameFree refuses an
// empty name in its turn.
std::string AddrListViewCopyName(const std::string& name) {
    char* format = AppLoadString(UtilGetResourceModule(), IDS_COPY_NAME);
    if (!format) {
        UtilRaiseError(41, IDS_COPY_NAME);
        return std::string();
    }
    char text[256];
    UtilFormatText(text, sizeof text, format, name.c_str());
    LocalFree(format);
    return text;
}
