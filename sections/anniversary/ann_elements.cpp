// Which parts of an anniversary its section's options show, on the month pages and in the
// lists alike: the date, the category names and colour marks, the cost code and the private,
// alarm and repeat marks each follow their display or layout flag; the subject always shows. The texts are
// drawn in the section's text colour.
#include "ann_private.h"

#include "render/element_template.h"
#include "render/elements.h"
#include "render/stock.h"

namespace {

struct ElementRule {
    int field;
    bool layout;  // a layout flag, else a display flag
    DWORD flag;
};

static const ElementRule kRules[] = {
    {ANN_F_PRIVATE, true, ANN_LAYOUT_PRIVATE_MARK},
    {ANN_F_CATEGORIES, false, ANN_SHOW_CATEGORY_NAMES},
    {ANN_F_REMINDER, true, ANN_LAYOUT_ALARM_MARK},
    {ANN_F_START, false, ANN_SHOW_DATES},
    {ANN_F_REPEAT, true, ANN_LAYOUT_REPEAT_MARK},
    {ANN_F_COST_CODE, false, ANN_SHOW_COST_CODES},
};

}  // namespace

bool AnnElementShown(const AnnSectionState* state, int field, UINT id) {
    // The categories' colour mark is the categories' second element.
    if (field == ANN_F_CATEGORIES && id == 1) return (state->displayFlags & ANN_SHOW_CATEGORY_COLOURS) != 0;
    for (const ElementRule& rule : kRules)
        if (rule.field == field) return ((rule.layout ? state->layoutFlags : state->displayFlags) & rule.flag) != 0;
    return true;
}

int AnnFilterElement(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    const auto* state = parent ? (const AnnSectionState*)parent->kindData[2] : nullptr;
    if (!state) {
        UtilRaiseError(1, "The anniversary's element has no section state.");
        return -1;
    }
    return AnnElementShown(state, row->fieldId, row->attributes.id) ? 1 : 0;
}

namespace {

// The section's text colour over one painter's drawing.
class OptionsColour {
public:
    OptionsColour(HDC dc, const struct PumpObjectAttributes* attr) : m_dc(dc) {
        const auto* state = (const AnnSectionState*)attr->kindData[2];
        if (state) {
            m_old = SetTextColor(dc, state->textColour);
            m_set = true;
        }
    }
    ~OptionsColour() {
        if (m_set) SetTextColor(m_dc, m_old);
    }
    OptionsColour(const OptionsColour&) = delete;
    OptionsColour& operator=(const OptionsColour&) = delete;

private:
    HDC m_dc;
    COLORREF m_old = 0;
    bool m_set = false;
};

// A text of printable ASCII characters whose widths, read for the page, leave room at the end
// of its line is one line high, as the field painter would find: a month page measures
// hundreds of subjects, and the driver's measure is the costly part. Anything else (a break,
// another character, a line limit or margin of the row, a text near the line's end) is left
// to the field painter.
bool MeasuredFromWidths(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    const auto* state = (const AnnSectionState*)attr->kindData[2];
    if (!state || !state->widthsFont || !row || row->font != state->widthsFontIndex || !attr->entry) return false;
    if (row->lines != 0 || row->marginLeft != 0 || row->marginRight != 0 || (row->colourFlags & 8) ||
        (row->textFormat & DT_SINGLELINE) || (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) ||
        (attr->flags & ELEM_ATTR_CONTINUES_LINE))
        return false;
    if (BookGetStockObject(window, row->font, 0) != state->widthsFont) return false;
    const auto* text = (const unsigned char*)BackFieldGet((BackRecord)attr->entry, row->fieldId, nullptr);
    if (!text || !*text) return false;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font);
    if (!tm) return false;
    const long room = attr->rect.right - attr->rect.left - state->widthsSlack;
    long width = 0;
    for (const unsigned char* c = text; *c; ++c) {
        if (*c < 0x20 || *c > 0x7e) return false;
        width += state->charWidths[*c - 0x20];
        if (width > room) return false;
    }
    attr->rect.bottom = attr->rect.top + tm->tmHeight;
    return true;
}

}  // namespace

BOOL AnnPaintText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const bool measuring = (attr->flags & ELEM_ATTR_MEASURE) != 0;
    if (measuring) {
        // Measuring draws nothing: the colour need not be set.
        if (!MeasuredFromWidths(window, RenderGetObjectRow(attr), attr) &&
            !RenderFieldText(window, dc, object, attr))
            return FALSE;
    } else {
        OptionsColour colour(dc, attr);
        if (!RenderFieldText(window, dc, object, attr)) return FALSE;
    }
    // A subject takes at most the lines the options allow (0: no limit).
    const ElementTemplate* row = RenderGetObjectRow(attr);
    const auto* state = (const AnnSectionState*)attr->kindData[2];
    const int limit = state ? (int)(state->displayFlags & 0xffff) : 0;
    if ((attr->flags & ELEM_ATTR_MEASURE) && row && row->fieldId == ANN_F_SUBJECT && limit > 0) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font);
        const LONG most = tm ? (LONG)limit * (tm->tmHeight + tm->tmExternalLeading) : 0;
        if (most > 0 && attr->rect.bottom - attr->rect.top > most) attr->rect.bottom = attr->rect.top + most;
    }
    return TRUE;
}

BOOL AnnPaintDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    OptionsColour colour(dc, attr);
    return RenderFieldDate(window, dc, object, attr);
}

BOOL AnnPaintCategoryNames(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    OptionsColour colour(dc, attr);
    return RenderLayoutFieldMulti(window, dc, object, attr);
}

COLORREF AnnTextColour(const struct PumpObjectAttributes* attr) {
    const auto* state = (const AnnSectionState*)attr->kindData[2];
    return state ? state->textColour : RGB(0, 0, 0);
}

BOOL AnnPaintCategoryMark(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    // An entry without categories has no mark.
    const BackRecord entry = (BackRecord)attr->entry;
    const char* list = entry ? (const char*)BackFieldGet(entry, ANN_F_CATEGORIES, nullptr) : nullptr;
    if (!list || !*list) {
        if (attr->flags & ELEM_ATTR_MEASURE) attr->rect.right = attr->rect.left, attr->rect.bottom = attr->rect.top;
        return TRUE;
    }
    return RenderCategoryIcons(window, dc, object, attr);
}
