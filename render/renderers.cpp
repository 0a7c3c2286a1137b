// Screen renderers of element objects: the table that picks one by the row's kind,
// the text renderers with their shared measure-or-draw protocol, and the colour
// helpers and measured DrawText they use.
#include "elements.h"

#include <string>

#include "render_private.h"
#include "rovuvo.h"
#include "sections/notepad/notepad.h"
#include "app_state.h"
#include "stock.h"
#include "tsutil.h"

// ---- Shared pieces ----

const ElementTemplate* RenderGetObjectRow(const struct PumpObjectAttributes* attr) {
    return attr ? (const ElementTemplate*)attr->kindWord : nullptr;
}

// m_old also records whether the destructor has a font to put back; it stays null when the row
// names no font or the DC already holds the right one.
RenderFontSelection::RenderFontSelection(HWND window, HDC dc, const ElementTemplate* row) : m_dc(dc) {
    if (!row->font) return;
    HGDIOBJ font;
    // The strike-out copy is made anew for this guard, which deletes it; a stock font belongs to
    // the window's cache and must not be deleted here.
    if (row->colourFlags & 8) {
        m_strike = BookGetStrikeFont(window, row->font);
        font = m_strike;
    } else {
        font = BookGetStockObject(window, row->font, 0);
        // Already there (a page measuring hundreds of elements in one font): selecting a
        // font again costs the driver as much as selecting another.
        if (font && GetCurrentObject(dc, OBJ_FONT) == font) return;
    }
    m_old = font ? SelectObject(dc, font) : nullptr;
    if (!m_old || m_old == HGDI_ERROR) {
        m_old = nullptr;
        if (m_strike) DeleteObject(m_strike);
        m_strike = nullptr;
        UtilRaiseError(6, "SelectObject");
    }
}

RenderFontSelection::~RenderFontSelection() {
    // The old font goes back first: the strike-out copy must be out of the DC before DeleteObject
    // can free it.
    if (m_old) SelectObject(m_dc, m_old);
    if (m_strike) DeleteObject(m_strike);
}

// Stock fonts with cached metrics are answered without touching the DC. A struck-out row, a font
// outside that range or a failed lookup is selected and measured on the DC instead.
int RenderLineHeight(HWND window, HDC dc, const ElementTemplate* row) {
    if (row->font >= STOCK_FONT_FIRST && row->font <= STOCK_METRICS_LAST && !(row->colourFlags & 8)) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font);
        if (tm) return tm->tmHeight + tm->tmExternalLeading;
    }
    RenderFontSelection font(window, dc, row);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

bool RenderIsMeasuring(const struct PumpObjectAttributes* attr) { return (attr->flags & ELEM_ATTR_MEASURE) != 0; }

// Bits 1, 2 and 4 of colourFlags choose text colour, background colour and background mode. Just
// the chosen settings are written to saved, so the restore must be given a row with the same bits.
void RenderApplyObjectColoursOnly(HDC dc, const ElementTemplate* row, RenderSavedColours* saved) {
    if (row->colourFlags & 1) saved->text = SetTextColor(dc, row->textColour);
    if (row->colourFlags & 2) saved->back = SetBkColor(dc, row->backColour);
    if (row->colourFlags & 4) saved->mode = SetBkMode(dc, row->backMode);
}

void RenderRestoreObjectColoursOnly(HDC dc, const ElementTemplate* row, RenderSavedColours* saved) {
    if (row->colourFlags & 1) SetTextColor(dc, saved->text);
    if (row->colourFlags & 2) SetBkColor(dc, saved->back);
    if (row->colourFlags & 4) SetBkMode(dc, saved->mode);
}

void RenderApplyObjectColours(HDC dc, const ElementTemplate* row, RenderSavedColours* saved, PumpObject*,
                              struct PumpObjectAttributes* attr) {
    RenderApplyObjectColoursOnly(dc, row, saved);
    // The rect shrinks by one pixel on each side when a focusable object is drawn: 100 by 20
    // becomes 98 by 18. A measuring pass keeps it whole, so the measured size is not affected.
    saved->shrunk = !RenderIsMeasuring(attr) && (attr->flags & PUMP_ATTR_FOCUSABLE);
    if (saved->shrunk) InflateRect(&attr->rect, -1, -1);
}

void RenderRestoreObjectColours(HDC dc, const ElementTemplate* row, RenderSavedColours* saved, PumpObject*,
                                struct PumpObjectAttributes* attr) {
    if (saved->shrunk) InflateRect(&attr->rect, 1, 1);
    saved->shrunk = FALSE;
    RenderRestoreObjectColoursOnly(dc, row, saved);
}

// While measuring text that may take several lines, this moves rect->bottom and leaves the width
// alone. Real drawing, and single-line measuring of text that is more than line breaks, go
// straight to DrawTextA.
int DrawTextMeasured(HDC dc, const char* text, int length, RECT* rect, UINT format, BOOL blankLine) {
    if (!text) text = "";
    if (length < 0) length = lstrlenA(text);
    if (format & DT_CALCRECT) {
        // Empty text has no height and leaves rect as it was, unless blankLine asks for a line;
        // that line is as high as a space in the DC's font.
        if (length == 0) {
            if (!blankLine) return 0;
            SIZE space{};
            GetTextExtentPoint32A(dc, " ", 1, &space);
            rect->bottom = rect->top + space.cy;
            return space.cy;
        }
        // Text made of nothing but line breaks counts one line more than its carriage returns:
        // "\r\n\r\n" at 16 pixels a line has two, so it measures 48.
        if (text[0] == '\r') {
            int returns = 0;
            bool onlyBreaks = true;
            for (int i = 0; i < length && onlyBreaks; ++i) {
                if (text[i] == '\r') ++returns;
                else if (text[i] != '\n') onlyBreaks = false;
            }
            if (onlyBreaks) {
                TEXTMETRICA tm{};
                GetTextMetricsA(dc, &tm);
                int line = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
                int height = (1 + returns) * line;
                rect->bottom = rect->top + height;
                return height;
            }
        }
        if (!(format & DT_SINGLELINE)) {
            // A text with no break and no tab that fits the width is one line high: known from
            // its extent without laying it out (a page of short subjects has thousands).
            bool plain = true;
            // Breaks and tabs are excluded because GetTextExtentPoint32A neither breaks lines nor
            // expands tabs, so its extent would not match what DrawText lays out.
            for (int i = 0; i < length && plain; ++i)
                plain = text[i] != '\r' && text[i] != '\n' && text[i] != '\t';
            SIZE extent{};
            if (plain && GetTextExtentPoint32A(dc, text, length, &extent) && extent.cx <= rect->right - rect->left) {
                // The extent's height is the font's: its metrics are asked only for the leading.
                if (!(format & DT_EXTERNALLEADING) && extent.cy > 0) {
                    rect->bottom = rect->top + extent.cy;
                    return extent.cy;
                }
                TEXTMETRICA tm{};
                if (GetTextMetricsA(dc, &tm)) {
                    const int height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
                    rect->bottom = rect->top + height;
                    return height;
                }
            }
            // Measured by drawing for real, so that the width stays as it is, on a scratch DC
            // kept for the next such element (a page of notes has hundreds).
            static HDC scratch = CreateCompatibleDC(nullptr);
            if (!scratch) return 0;
            // The scratch DC borrows the caller's font for this one call and gives it back, since
            // a font still selected there could not be deleted when its owner is done with it.
            HGDIOBJ old = SelectObject(scratch, GetCurrentObject(dc, OBJ_FONT));
            RECT r = *rect;
            // A new memory DC holds a single-pixel bitmap, so this drawing shows nowhere; the call
            // is made for the height it returns. The copy r keeps DrawText from changing the
            // caller's rect.
            int height = DrawTextA(scratch, text, length, &r, (format & ~DT_CALCRECT) | DT_NOCLIP);
            SelectObject(scratch, old);
            rect->bottom = rect->top + height;
            return height;
        }
    }
    return DrawTextA(dc, text, length, rect, format);
}

// ---- Text renderers ----

namespace {

// Says when PaintText may measure from the line height alone, without reading the value: for
// QUICK_SINGLE_LINE_ONLY just when the row has DT_SINGLELINE, for QUICK_TEXT also when its lines
// is 1 or negative.
enum QuickRule { QUICK_TEXT, QUICK_SINGLE_LINE_ONLY };

// Reads the element's value as text; false when the field is missing.
typedef bool (*TextReader)(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr,
                           std::string* text);

struct TextRenderer {
    QuickRule quick;
    TextReader read;
    bool isFieldText;   // margins while measuring, lines from 1, exact lines
    bool widthFromText; // the extent of the text when the width comes from the content
};

BackRecord Entry(const struct PumpObjectAttributes* attr) { return (BackRecord)attr->entry; }

const void* Field(const ElementTemplate* row, const struct PumpObjectAttributes* attr) {
    if (!attr->entry) return nullptr;
    return BackFieldGet(Entry(attr), row->fieldId, nullptr);
}

bool FormatNumber(std::string* text, const char* format, long value) {
    char buffer[80];
    UtilFormat(buffer, sizeof buffer, format ? format : "%ld", value);
    *text = buffer;
    return true;
}

// Unsigned, so a stored 0xFF reads as 255; the short and long readers are signed, and 0xFFFF in a
// short reads as -1.
bool ReadByte(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    const void* v = Field(row, attr);
    return v && FormatNumber(text, (const char*)row->format, *(const unsigned char*)v);
}

bool ReadShort(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    const void* v = Field(row, attr);
    return v && FormatNumber(text, (const char*)row->format, *(const int16_t*)v);
}

bool ReadLong(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    const void* v = Field(row, attr);
    return v && FormatNumber(text, (const char*)row->format, (long)*(const int32_t*)v);
}

bool ReadText(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    const char* v = (const char*)Field(row, attr);
    if (!v) return false;
    *text = v;
    if (row->textFormat & DT_SINGLELINE) {
        size_t cut = text->find_first_of("\r\n");
        if (cut != std::string::npos) text->resize(cut);
    }
    return true;
}

bool ReadListItem(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    if (!attr->entry) return false;
    const char* v = BackFieldGetItem(Entry(attr), row->fieldId, (long)attr->kindWords[1]);
    if (!v) return false;
    *text = v;
    return true;
}

bool ReadStringList(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    const char* v = (const char*)Field(row, attr);
    if (!v) return false;
    *text = RenderJoinList(v, nullptr, UtilGetListSeparator(), "");
    return true;
}

bool FormatDate(std::string* text, const TesDateTime* date, const char* picture, int style) {
    char buffer[128] = "";
    UtilFormatDate(date, picture, buffer, style, sizeof buffer);
    *text = buffer;
    return true;
}

bool ReadDate(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    const TesDateTime* v = (const TesDateTime*)Field(row, attr);
    // row->lines is handed on as the formatter's style here, not as a number of lines.
    return v && FormatDate(text, v, (const char*)row->format, row->lines);
}

// Measured with today at 22:22:22, so that every time of day fits.
bool ReadTime(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    if (RenderIsMeasuring(attr)) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        TesDateTime wide = { now.wYear, (uint8_t)now.wMonth, (uint8_t)now.wDay, 22, 22, 22, 0 };
        return FormatDate(text, &wide, (const char*)row->format, row->lines);
    }
    return ReadDate(nullptr, row, attr, text);
}

bool ReadRecordNumber(HWND, const ElementTemplate* row, struct PumpObjectAttributes* attr, std::string* text) {
    if (!attr->entry) return false;
    char buffer[80];
    UtilFormat(buffer, sizeof buffer, row->format ? (const char*)row->format : "%lu",
               (unsigned long)BackRecGetId(Entry(attr)));
    *text = buffer;
    return true;
}

bool ReadStaticText(HWND, const ElementTemplate* row, struct PumpObjectAttributes*, std::string* text) {
    // A value above 0xFFFF is a pointer to the text itself, a smaller one a string resource id,
    // the same split MAKEINTRESOURCE relies on.
    if (row->format > 0xFFFF) {
        *text = (const char*)row->format;
    } else if (row->format) {
        char* loaded = AppLoadString(UtilGetResourceModule(), (UINT)row->format);
        if (!loaded) return false;
        *text = loaded;
        LocalFree(loaded);
    }
    return true;
}

// Measuring on the window's measuring DC in a stock font: a DC kept holding that font measures
// the same, without the font selected and the old one put back for each of a page's hundreds
// of elements (each a font set-up in the driver). Any other DC (a printer's) measures itself.
HDC MeasuringDC(HWND window, HDC dc, const ElementTemplate* row) {
    // Font 0 has no kept DC, and the kept ones hold the plain font, so a struck-out row must be
    // measured where its own copy gets selected.
    if (!row->font || (row->colourFlags & 8)) return dc;
    if (!PumpIsSharedDC(window, dc)) return dc;
    HDC kept = BookGetFontMeasureDC(window, row->font);
    return kept ? kept : dc;
}

// One routine serves both passes: measuring changes attr->rect and draws nothing visible, drawing
// uses the rect as given. FALSE means there is no row or no value to show.
BOOL PaintText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, const TextRenderer& how) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    const bool measuring = RenderIsMeasuring(attr);
    const bool widthFromContent = (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) != 0;
    const bool singleLine = (row->textFormat & DT_SINGLELINE) != 0;

    // The height is settled from the font alone. At 16 pixels a line, lines of 1 gives 16 and, for
    // the QUICK_TEXT kinds, -3 gives a fixed 48. The value is not read, so a missing field gets
    // its height too.
    if (measuring && !widthFromContent &&
        (singleLine || (how.quick == QUICK_TEXT && (row->lines == 1 || row->lines < 0)))) {
        int line = RenderLineHeight(window, dc, row);
        attr->rect.bottom = attr->rect.top + line * (how.quick == QUICK_TEXT && row->lines < 0 ? -row->lines : 1);
        return TRUE;
    }
    if (how.read == ReadStaticText && !row->format) return TRUE;
    // The DC is swapped before colours and font are applied, so that both are set on and removed
    // from the DC that measures. On a kept DC the font guard then finds its font in place and
    // returns early.
    if (measuring) dc = MeasuringDC(window, dc, row);

    RenderSavedColours saved{};
    RenderApplyObjectColours(dc, row, &saved, object, attr);
    struct Restore {
        HDC dc;
        const ElementTemplate* row;
        RenderSavedColours* saved;
        PumpObject* object;
        struct PumpObjectAttributes* attr;
        // restore is declared before the font guard and so is destroyed after it: on every return
        // below, the font goes back first, then the colours and the rect's border pixel.
        ~Restore() { RenderRestoreObjectColours(dc, row, saved, object, attr); }
    } restore{ dc, row, &saved, object, attr };
    RenderFontSelection font(window, dc, row);

    std::string text;
    if (!how.read(window, row, attr, &text)) return FALSE;

    UINT format = row->textFormat | DT_NOPREFIX | DT_EXPANDTABS | (measuring ? DT_CALCRECT : 0);
    // Margins narrow the width in which field text wraps: a rect from 0 to 200 with margins of 4
    // and 6 wraps at 190 pixels. The rect keeps the narrowed sides after the pass.
    if (measuring && how.isFieldText && !singleLine) {
        attr->rect.left += RenderTemplateMeasure(window, nullptr, row, row->marginLeft);
        attr->rect.right -= RenderTemplateMeasure(window, nullptr, row, row->marginRight);
    }
    if ((attr->flags & ELEM_ATTR_CONTINUES_LINE) && attr->kindData[0] && attr->kindData[1]) {
        POINT offset = { (LONG)attr->kindData[0], (LONG)attr->kindData[1] };
        UtilDrawTextAt(dc, text.c_str(), (int)text.size(), &attr->rect, format | DT_PATH_ELLIPSIS, offset, 0);
    } else {
        DrawTextMeasured(dc, text.c_str(), (int)text.size(), &attr->rect, format,
                         (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    }

    if (measuring) {
        int limit = how.isFieldText ? 1 : 2;
        if (row->lines >= limit) {
            int line = RenderLineHeight(window, dc, row);
            int most = row->lines * line;
            // For field text, format holds flags, not a number picture: bit 1 makes the height
            // exactly lines high, so short text grows to 48 as well.
            if (how.isFieldText && (row->format & 1)) attr->rect.bottom = attr->rect.top + most;
            else if (attr->rect.bottom - attr->rect.top > most) attr->rect.bottom = attr->rect.top + most;
        }
        // Dates and times take the plain extent of their text on both axes, which replaces the
        // wrapped height and any cap from above.
        if (how.widthFromText && widthFromContent) {
            SIZE extent{};
            GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &extent);
            attr->rect.right = attr->rect.left + extent.cx;
            attr->rect.bottom = attr->rect.top + extent.cy;
        }
    }
    return TRUE;
}

const TextRenderer kByte = { QUICK_SINGLE_LINE_ONLY, ReadByte, false, false };
const TextRenderer kShort = { QUICK_SINGLE_LINE_ONLY, ReadShort, false, false };
const TextRenderer kLong = { QUICK_SINGLE_LINE_ONLY, ReadLong, false, false };
const TextRenderer kText = { QUICK_TEXT, ReadText, true, false };
const TextRenderer kListItem = { QUICK_TEXT, ReadListItem, false, false };
const TextRenderer kStringList = { QUICK_TEXT, ReadStringList, false, false };
// lines is the style for dates and times, so they must not use QUICK_TEXT, which would take a
// style of 1 for one line of text.
const TextRenderer kDate = { QUICK_SINGLE_LINE_ONLY, ReadDate, false, true };
const TextRenderer kTime = { QUICK_SINGLE_LINE_ONLY, ReadTime, false, true };
const TextRenderer kRecordNumber = { QUICK_SINGLE_LINE_ONLY, ReadRecordNumber, false, false };
const TextRenderer kStaticText = { QUICK_TEXT, ReadStaticText, false, false };

}  // namespace

std::string RenderJoinList(const char* list, const char* leaveOut, char separator, const char* after) {
    std::string joined;
    bool skipped = false;
    for (const char* s = list; s && *s; s += lstrlenA(s) + 1) {
        // Just the first match goes: leaving "red" out of red, blue, red gives blue, red.
        if (leaveOut && !skipped && lstrcmpA(s, leaveOut) == 0) {
            skipped = true;
            continue;
        }
        joined += s;
        joined += separator;
        joined += after;
    }
    // Every string was followed by separator and after, so the last pair is cut: "red, blue, "
    // loses 2 of its 11 characters. An empty result is shorter than the tail and is left alone.
    size_t tail = 1 + lstrlenA(after);
    if (joined.size() >= tail) joined.resize(joined.size() - tail);
    return joined;
}

BOOL RenderFieldByte(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) { return PaintText(w, dc, o, a, kByte); }
BOOL RenderFieldShort(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) { return PaintText(w, dc, o, a, kShort); }
BOOL RenderFieldLong(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) { return PaintText(w, dc, o, a, kLong); }
BOOL RenderFieldText(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) { return PaintText(w, dc, o, a, kText); }
BOOL RenderFieldListItem(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) {
    return PaintText(w, dc, o, a, kListItem);
}
BOOL RenderFieldStringList(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) {
    return PaintText(w, dc, o, a, kStringList);
}
BOOL RenderFieldDate(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) { return PaintText(w, dc, o, a, kDate); }
BOOL RenderFieldTime(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) { return PaintText(w, dc, o, a, kTime); }
BOOL RenderRecordNumber(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) {
    return PaintText(w, dc, o, a, kRecordNumber);
}
BOOL RenderStaticText(HWND w, HDC dc, PumpObject* o, struct PumpObjectAttributes* a) {
    return PaintText(w, dc, o, a, kStaticText);
}

// ---- The table ----

namespace {

struct KindRow {
    UINT kind;
    PumpPaintProc paint;
};

const KindRow kKinds[] = {
    { 2, RenderBitmapElement },   { 3, RenderBarElement },    { 4, RenderRecordNumber },
    { 5, RenderDashElement },     { 7, RenderStaticText },    { 9, RenderLinkMarker },
    { 10, RenderObjectBitmap },   { 12, RenderHorizontalRule }, { 13, RenderVerticalRule },
    { 14, RenderIconText },       { 15, RenderIconDate },     { 17, RtfPaintField },
    { 18, RenderFieldTime },      { 19, RenderLinkMarker },
};

struct ValueFormatRow {
    int format; // low byte of the sub-kind
    PumpPaintProc paint;
};

const ValueFormatRow kValueFormats[] = {
    { 1, RenderFieldByte }, { 2, RenderFieldShort }, { 3, RenderFieldLong },
    { 5, RenderFieldFlagBitmap }, { 8, RenderFieldDate }, { 9, RenderFieldPicture },
};

PumpPaintProc FieldRenderer(const ElementTemplate* row) {
    // The order matters: 0x4406 is one list item, 0x0406 the whole list joined, 0x0006 plain text.
    // Testing 0x400 first would catch 0x4406 as well.
    if ((row->subKind & 0xFF) == 6) {
        if (row->fieldId == 5) return RenderFieldFlagBitmap;
        if ((row->subKind & 0x4400) == 0x4400) return RenderFieldListItem;
        if (row->subKind & 0x400) return RenderFieldStringList;
        return RenderFieldText;
    }
    for (const ValueFormatRow& r : kValueFormats)
        if (r.format == (row->subKind & 0xFF)) return r.paint;
    return nullptr;
}

}  // namespace

// A kind 0 row may bring its own paint procedure, which goes before the field's format. paint
// stays null for a kind or format found in no table, so the caller has to check it.
RenderScreenRenderer RenderGetScreenRenderer(const ElementTemplate* row) {
    RenderScreenRenderer renderer = { nullptr, row->paintData };
    if (row->kind == 0) {
        renderer.paint = row->paint ? row->paint : FieldRenderer(row);
    } else if (row->kind == ELEM_KIND_PAINT) {
        renderer.paint = row->paint;
    } else {
        for (const KindRow& r : kKinds)
            if (r.kind == row->kind) renderer.paint = r.paint;
    }
    return renderer;
}
