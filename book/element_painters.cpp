// Two painters the sections' layout tables name: an entry's status icon (with a clock
// under it when the entry has a time of day) and a date or time field in a date style.
// In the measure pass (attribute flag 0x200) both size their element instead.
#include "book.h"

#include "app_data.h"
#include "render/elements.h"
#include "render/stock.h"
#include "rovuvo.h"
#include "tsutil.h"

namespace {

// A layout row's generic words change meaning by painter: BookPaintTextElement reads row->lines as
// an icon number, BookPaintStruckText reads it as a date style.
enum { STOCK_TIME_ICON = 226, TEXT_SIZE_LARGE = 2, FIELD_STATUS = 5, FIELD_DATE = 7, FIELD_TIME = 8 };

// Maps an icon number to two stock indexes: large is used when the text size is 2, other at every
// other size. Icon 2761, for example, gives 198 at size 2 and 217 otherwise.
struct IconStock {
    int icon, large, other;
};
const IconStock kIcons[] = {
    {2760, 104, 216}, {2761, 198, 217}, {2762, 103, 215}, {2763, 99, 212},
    {2764, 100, 100}, {2765, 102, 214}, {2766, 101, 213}, {2767, 98, 98},
};

bool Measuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }

// Index 0, which BookIconStockIndex answers for an unknown icon, is not looked up and raises error
// 6 just as a failed lookup does.
HGDIOBJ StockOrRaise(HWND window, int index) {
    HGDIOBJ object = index ? BookGetStockObject(window, index, 0) : nullptr;
    if (!object) UtilRaiseError(6, "BookGetStockObject");
    return object;
}

// A bitmap that GetObject cannot describe counts as 0 by 0, so it adds nothing to a measured size.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// Selects a font for the painter's life; a refused selection raises error 6. A font the DC
// already holds is left as it is: selecting it again costs the driver as much as another.
class FontSelected {
public:
    // A null font leaves the DC as it is. An owned font skips the already-selected test and is
    // always selected. On a refusal it is deleted before the raise, because a constructor left by
    // an exception runs no destructor.
    FontSelected(HDC dc, HGDIOBJ font, HFONT owned = nullptr) : m_dc(dc), m_owned(owned) {
        if (!font || (!owned && GetCurrentObject(dc, OBJ_FONT) == font)) return;
        m_old = SelectObject(dc, font);
        if (!m_old || m_old == HGDI_ERROR) {
            m_old = nullptr;
            if (m_owned) DeleteObject(m_owned);
            m_owned = nullptr;
            UtilRaiseError(6, "SelectObject");
        }
    }
    // The old font goes back first: GDI must not be asked to delete a font that is still selected
    // into a DC.
    ~FontSelected() {
        if (m_old) SelectObject(m_dc, m_old);
        if (m_owned) DeleteObject(m_owned);
    }
    // A copy would restore the old font and delete the owned one a second time.
    FontSelected(const FontSelected&) = delete;
    FontSelected& operator=(const FontSelected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
    HFONT m_owned;
};

// The row's colours for the painter's life.
class ColoursApplied {
public:
    // Both painters declare this after FontSelected, so the colours are restored before the font.
    // The row, object and attributes are kept as pointers and must outlive it.
    ColoursApplied(HDC dc, const ElementTemplate* row, PumpObject* object, struct PumpObjectAttributes* attr)
        : m_dc(dc), m_row(row), m_object(object), m_attr(attr) {
        RenderApplyObjectColours(dc, row, &m_saved, object, attr);
    }
    ~ColoursApplied() { RenderRestoreObjectColours(m_dc, m_row, &m_saved, m_object, m_attr); }
    ColoursApplied(const ColoursApplied&) = delete;
    ColoursApplied& operator=(const ColoursApplied&) = delete;

private:
    HDC m_dc;
    const ElementTemplate* m_row;
    PumpObject* m_object;
    struct PumpObjectAttributes* m_attr;
    RenderSavedColours m_saved{};
};

bool StatusIsThree(BackRecord record) {
    const char* status = record ? BackFieldGetText(record, FIELD_STATUS, 0) : nullptr;
    return status && lstrcmpA(status, "3") == 0;
}

}  // namespace

int BookIconStockIndex(int icon, int textSize) {
    for (const IconStock& s : kIcons)
        if (s.icon == icon) return textSize == TEXT_SIZE_LARGE ? s.large : s.other;
    return 0;
}

// True needs both fields, a difference between them, and a field 8 that is not midnight. With
// 09:00 in field 7 and 14:30 in field 8 it is true; with 00:00:00 in field 8 it is false, and
// hundredths alone do not count.
BOOL BookEntryHasTimeOfDay(BackRecord record) {
    if (!record) return FALSE;
    const TesDateTime* date = (const TesDateTime*)BackFieldGet(record, FIELD_DATE, nullptr);
    const TesDateTime* time = (const TesDateTime*)BackFieldGet(record, FIELD_TIME, nullptr);
    if (!date || !time) return FALSE;
    // Compared with their times: the dates alone would never show the clock for an
    // entry that starts and ends on one day.
    if (UtilCompareDateTimes(date, time) == 0) return FALSE;
    return time->hour || time->minute || time->second;
}

// Both bitmaps are fetched before the measure test, so a missing one raises in either pass, even
// for a row that would show no clock.
BOOL BookPaintTextElement(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    BackRecord record = (BackRecord)attr->entry;
    FontSelected font(dc, row->font ? StockOrRaise(window, row->font) : nullptr);
    ColoursApplied colours(dc, row, object, attr);

    // The height of a space in the row's font is the least height the measure pass gives the
    // element.
    SIZE space = {0, 0};
    GetTextExtentPoint32A(dc, " ", 1, &space);

    int icon = row->lines;
    if (row->fieldId == FIELD_STATUS && StatusIsThree(record)) icon = 2761;
    // Without application data the size is 0, which picks the table's other column.
    AppData* data = AppGetData(window);
    int textSize = data ? data->TextSize : 0;
    HBITMAP iconBitmap = (HBITMAP)StockOrRaise(window, BookIconStockIndex(icon, textSize));
    HBITMAP timeBitmap = (HBITMAP)StockOrRaise(window, STOCK_TIME_ICON);
    SIZE s1 = BitmapSize(iconBitmap), s2 = BitmapSize(timeBitmap);

    RECT& r = attr->rect;
    if (Measuring(attr)) {
        // Only format 1 takes its size from the icon; other rows keep the rectangle they came
        // with.
        if (row->format != 1) return TRUE;
        SIZE size = s1;
        // Room for the clock is kept for every status row, whether or not the entry has a time. An
        // icon 16 high and a clock 12 high measure 28.
        if (row->fieldId == FIELD_STATUS) {
            size.cy = s1.cy + s2.cy;
            size.cx = s1.cx > s2.cx ? s1.cx : s2.cx;
        }
        r.right = r.left + size.cx;
        r.bottom = r.top + (size.cy > space.cy ? size.cy : space.cy);
        return TRUE;
    }
    if (!row->format) return TRUE;
    if (row->fieldId == FIELD_STATUS && BookEntryHasTimeOfDay(record)) {
        // Centres the icon and clock as one stack. In a height of 40 with 16 and 12, the icon runs
        // from 6 to 22 and the clock from 22 to 34. A rectangle lower than the stack gives a
        // negative offset, so both ends stick out.
        int top = r.top + ((r.bottom - r.top) - (s1.cy + s2.cy)) / 2;
        RECT second = {r.left + 1, top + s1.cy, r.right, top + s1.cy + s2.cy};
        RECT first = {r.left, top, r.right, top + s1.cy};
        UtilFillRectPattern(dc, &second, timeBitmap);
        UtilFillRectPattern(dc, &first, iconBitmap);
    } else {
        UtilFillRectPattern(dc, &r, iconBitmap);
    }
    return TRUE;
}

BOOL BookPaintStruckText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    RECT& r = attr->rect;
    bool measuring = Measuring(attr);
    bool widthFromContent = (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) != 0;
    // A single-line row of fixed width needs only the font's height, so it is answered before any
    // font is selected or field read; its width stays untouched.
    if (measuring && (row->textFormat & DT_SINGLELINE) && !widthFromContent) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font);
        if (!tm) UtilRaiseError(6, "BookGetFontMetrics");
        if (tm) r.bottom = r.top + tm->tmHeight + tm->tmExternalLeading;
        return TRUE;
    }
    HFONT strike = nullptr;
    HGDIOBJ stock = nullptr;
    // The strike font is passed on as owned, so FontSelected deletes it when the painter ends; a
    // stock font is only deselected.
    if (row->colourFlags & 8) {
        strike = BookGetStrikeFont(window, row->font);
        if (!strike) UtilRaiseError(6, "BookGetStrikeFont");
        stock = strike;
    } else if (row->font) {
        stock = StockOrRaise(window, row->font);
    }
    FontSelected font(dc, stock, strike);
    ColoursApplied colours(dc, row, object, attr);

    char text[128] = "";
    if (measuring && widthFromContent) {
        // The widest time of day stands in for any entry's.
        TesDateTime sample = {};
        UtilGetNow(&sample);
        sample.hour = sample.minute = sample.second = 22;
        sample.hundredths = 0;
        UtilFormatDate(&sample, nullptr, text, row->lines, sizeof text);
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
        // Two pixels are added to the sample's width: an extent of 60 gives a field 62 wide.
        r.right = r.left + extent.cx + 2;
        r.bottom = r.top + extent.cy;
        return TRUE;
    }
    // Without an entry or a value the text stays empty, and the steps below still run with it.
    const TesDateTime* value =
        attr->entry ? (const TesDateTime*)BackFieldGet((BackRecord)attr->entry, row->fieldId, nullptr) : nullptr;
    if (value) UtilFormatDate(value, nullptr, text, row->lines, sizeof text);
    if (row->format) {
        // DT_CALCRECT turns the measure pass into sizing the rectangle instead of drawing, with
        // the same flags as the painting, so both break lines alike. DT_NOPREFIX keeps an
        // ampersand as a plain character.
        UINT format = row->textFormat | DT_EXPANDTABS | DT_NOPREFIX | (measuring ? DT_CALCRECT : 0);
        DrawTextMeasured(dc, text, -1, &r, format, (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    }
    return TRUE;
}
