// Web-address cards on a page: the card with its strip of card tabs and its body built from
// the body template of the card's tab page, the painters of the tabs and the body, and a click
// on a card tab that turns the card to that page.
#include "web_private.h"
#include "web.h"
#include "web_res.h"

#include <string.h>

#include <string>

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "url_open.h"
#include "bookfile/bookfile.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// Flag word shared by the block rows of the templates and by the card body that BuildBody makes,
// so a nested block and the body itself start with the same behaviour.
constexpr DWORD kBlockFlags = 0x2001000;
constexpr UINT kLine = DT_SINGLELINE;
// The high byte 0x02 marks these values as palette-relative colours (the PALETTERGB form), so on a
// palette display GDI picks the nearest palette entry; on other displays they act as plain RGB.
constexpr COLORREF kCardGrey = 0x02C0C0C0;
constexpr COLORREF kPaleYellow = 0x02D0FFFF;
constexpr COLORREF kGrey = 0x02808080;
constexpr COLORREF kBlack = 0x02000000;
constexpr COLORREF kWhite = 0x02FFFFFF;
// Pixels taken off the right end of the tab area when the tabs don't fit; BuildTabStrip puts the
// pager in exactly that gap, so both uses must share this number.
constexpr int kScrollerWidth = 30;
constexpr DWORD kAttachedPageLinks = 0x200000;  // link kind of an entry's attached web page
constexpr DWORD kContactLinks = 0x400000;       // link kind of a card's contact in the Address section
constexpr int kContactFirstName = 17;           // the Address entry's first and last name
constexpr int kContactLastName = 19;

// These macros expand to designated initialisers, which C++ wants in the order the members are
// declared. A row that mixes them with its own members must keep that order, or the table no
// longer compiles.
#define PLACE(x_, y_, w_, h_, pf, sf) .x = x_, .y = y_, .width = w_, .height = h_, .placeFlags = pf, .sizeFlags = sf
// The nested table's address travels in kindWord, the same word through which BuildBody hands the
// chosen template to the card body, so a block inside a template is filled just as the body is.
#define BLOCK(t, i, f, rows) .attributes = {.type = t, .id = i, .flags = f, .kindWord = (uintptr_t)(rows)}
#define MARGINS(l, t, r, b) .marginLeft = l, .marginTop = t, .marginRight = r, .marginBottom = b
// The tables are passed on as bare pointers without a length, so this row with field -1 is what
// ends them. A table without it would be read past its end.
#define END_ROW {.fieldId = -1}

// What a card tab object carries: the state, the kind of the card's current page, its label.
struct CardTabData {
    // Borrowed from the section: FreeCardTab frees the label and the block but leaves the state
    // alone.
    UrlSectionState* state;
    // A copy taken when the tab is made, not a live value. A tab counts as current when kind
    // equals current, so after a change of page the strip has to be built again, as
    // UrlShowCardPage does.
    int16_t current;
    int kind;
    int width;
    int height;
    // The tab's own LocalAlloc copy of the node's label, freed by FreeCardTab. It is null when
    // that allocation failed; the tab then still exists and is painted without text.
    char* label;
};

// ---- body templates

BOOL DrawRowText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, const char* text);

BOOL PaintTitle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL PaintCategories(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int FieldShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent);
// Used for the account mark, which has a picture for both states of the login flag and so needs no
// condition; the macro that makes marks takes a filter in any case.
int AlwaysShown(HWND, const ElementTemplate*, struct PumpObjectAttributes*) { return 1; }

int ConfidentialShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent);
int NotPlaceholderRow(HWND, const ElementTemplate* row, struct PumpObjectAttributes*) { return row->kind != 6; }

ElementTemplate kTitleHeading[] = {
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0244), .font = 49, .textFormat = kLine | DT_END_ELLIPSIS,
     .paint = PaintTitle, MARGINS(4, 1, 4, 1)},
    // The link mark (stock picture 150), drawn when the card has links, at the heading's right.
    {.kind = 9, PLACE(0, 0, 0, 0, 0x0010, 0x0300), .attributes = {.type = 19, .id = 0x80000180}, .font = 150,
     .format = (uintptr_t)RGB(0, 255, 255), .filter = NotPlaceholderRow, MARGINS(0, 1, 4, 0)},
    // The confidential flag's mark, stock picture 127, at the heading's right.
    {.fieldId = 1, .kind = 0, .subKind = 5, PLACE(0, 0, 0, 0, 0x0010, 0x0300), .font = 127,
     .filter = ConfidentialShown, MARGINS(0, 1, 4, 0)},
    END_ROW};

#define HEADING_BLOCK \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, kTitleHeading), \
     .paint = UrlFillLightGrey}
#define SEPARATOR {.kind = 7, PLACE(0, 0, 100, 1, 0x0001, 0x0004), .format = (uintptr_t)""}
#define FIELD_LINE(field, font_, lines_)                                                                    \
    {.fieldId = field, .kind = 0, .subKind = 6, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = font_,       \
     .textFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS, .lines = lines_, .filter = FieldShown, \
     MARGINS(5, 2, 5, 0)}

// The filter judges a row through the attributes of its parent, whose entry word is the record. No
// parent, no record and an empty text all give 0; a text of blanks alone counts as something to
// show.
int FieldShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    BackRecord record = parent ? (BackRecord)parent->entry : 0;
    const char* text = record > 0 ? BackFieldGetText(record, row->fieldId, 0) : nullptr;
    return text && text[0] ? 1 : 0;
}

// A label column: the label at 26% on a grey ground, then the value; the pair only when the
// filter passes. The label is a field's text (format 0) or a string of the resource library.
BOOL PaintLabel(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL PaintValue(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int PairShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent);
// Both cells carry PairShown, which maps the label's field to the value's field, so label and
// value come and go together. With labelId 0 the label text is read from the record, otherwise
// labelId names a string resource.
#define LABEL_COLUMN(labelField, labelId, valueField)                                                           \
    {.fieldId = labelField, .kind = 8, PLACE(0, 0, 26, 0, 0x0001, 0x0205), .font = 57, .textFormat = kLine,     \
     .format = labelId, .paint = PaintLabel, .filter = PairShown, .colourFlags = 1, .textColour = kGrey,          \
     MARGINS(5, 1, 4, 0)},                                                                                        \
    {.fieldId = valueField, .kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57,                         \
     .textFormat = kLine | DT_END_ELLIPSIS, .paint = PaintValue, .filter = PairShown, MARGINS(25, 1, 5, 0)}
#define CAPTION(id) \
    {.kind = 7, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 67, .textFormat = kLine, .format = id, MARGINS(5, 4, 0, 0)}

// The value field lies five above its label field (18 with 23, 22 with 27), and PairShown relies
// on that distance. A pair with another spacing needs a new case there, or its label is judged by
// its own text.
ElementTemplate kCustomRows[] = {LABEL_COLUMN(18, 0, 23), LABEL_COLUMN(19, 0, 24), LABEL_COLUMN(20, 0, 25),
                                 LABEL_COLUMN(21, 0, 26), LABEL_COLUMN(22, 0, 27), END_ROW};
// Here the distance from label to value is three (28 with 31, 30 with 33). The first pair differs:
// its label comes from a string resource and both cells name the account field itself.
ElementTemplate kAccountRows[] = {LABEL_COLUMN(URL_F_ACCOUNT, IDS_URL_LABEL_ACCOUNT, URL_F_ACCOUNT),
                                  LABEL_COLUMN(28, 0, 31), LABEL_COLUMN(29, 0, 32), LABEL_COLUMN(30, 0, 33), END_ROW};
#define BLOCK_ROW(rows) \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, rows)}

#define CATEGORIES_ROWS                                                                                    \
    CAPTION(IDS_URL_CAPTION_CATEGORIES),                                                                   \
    {.fieldId = URL_F_CATEGORIES, .kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 57,              \
     .paint = PaintCategories, .filter = FieldShown, MARGINS(0, 1, 0, 0)}

// The marks a card field answers a click with: the account mark and the web mark.
#define MARK(field, filter_)                                                                                   \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 0, 0, 0x0001, 0x0300), .attributes = {.type = URL_TYPE_CARD_FIELD}, \
     .paint = UrlPaintCardIcon, .filter = filter_, MARGINS(5, 2, 0, 0)}
#define MARKED_LINE(field, font_, lines_)                                                                     \
    {.fieldId = field, .kind = 0, .subKind = 6, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = font_,        \
     .textFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS, .lines = lines_, .filter = FieldShown,  \
     MARGINS(4, 2, 5, 0)}

// The detail blocks of view 0: the attached web page, the contact and the date, each label
// with its mark and value only where the record has something to show.
int HasAttachedPage(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent);
int HasContact(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent);
int HasLinkedEntry(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent);
int DateShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent);
BOOL PaintContact(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The row names no field, so its filter must know by itself what to look at; a filter that reads
// row->fieldId, such as FieldShown or DateShown, would test the wrong field here.
#define LABEL(id, filter_)                                                                                     \
    {.kind = 8, PLACE(0, 0, 26, 0, 0x0001, 0x0205), .font = 57, .textFormat = kLine, .format = id,             \
     .paint = PaintLabel, .filter = filter_, .colourFlags = 1, .textColour = kGrey, MARGINS(5, 1, 4, 0)}
// Both link marks use URL_F_ID, so format is what tells them apart: 0x200001 selects the picture
// and the action of the attached page, 0x400001 those of the contact. UrlPaintCardIcon and
// UrlOnCardFieldActivated compare against these same two numbers.
#define LINK_MARK(mark, filter_)                                                                                 \
    {.fieldId = URL_F_ID, .kind = 8, PLACE(0, 0, 0, 0, 0x0000, 0x0300), .attributes = {.type = URL_TYPE_CARD_FIELD}, \
     .format = mark, .paint = UrlPaintCardIcon, .filter = filter_, MARGINS(0, 1, 0, 0)}
#define PAINTED_VALUE(field, painter, filter_)                                                                  \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57,                             \
     .textFormat = kLine | DT_END_ELLIPSIS, .paint = painter, .filter = filter_, MARGINS(4, 1, 5, 0)}

// One filter governs the label, the mark and the value, so the line appears whole or not at all.
#define WEB_PAGE_ROWS                                                            \
    LABEL(IDS_URL_LABEL_WEB_PAGE, HasAttachedPage), LINK_MARK(0x200001, HasAttachedPage), \
        PAINTED_VALUE(URL_F_ID, WebPaintPageField, HasAttachedPage)
// The mark has a stricter filter than the label and the value: a contact that is merely typed in
// as a name is shown, but without a mark, because there is no linked entry for a click to open.
#define CONTACT_ROWS                                                                                  \
    LABEL(IDS_URL_LABEL_CONTACT, HasContact), LINK_MARK(0x400001, HasLinkedEntry),                    \
        PAINTED_VALUE(URL_F_CONTACT_NAME, PaintContact, HasContact)
// The label takes its text from a string resource but still names URL_F_DATE, since DateShown
// reads the field to test from the row it is given. Without the field number the label would
// vanish or show apart from its date.
#define DATE_ROWS                                                                                              \
    {.fieldId = URL_F_DATE, .kind = 8, PLACE(0, 0, 26, 0, 0x0001, 0x0205), .font = 57, .textFormat = kLine,   \
     .format = IDS_URL_LABEL_DATE_BLOCK, .paint = PaintLabel, .filter = DateShown, .colourFlags = 1,           \
     .textColour = kGrey, MARGINS(5, 1, 4, 0)},                                                                \
    {.fieldId = URL_F_DATE, .kind = 0, .subKind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57,          \
     .textFormat = kLine, .lines = UTIL_DATE_SHORT, .filter = DateShown, MARGINS(25, 1, 5, 0)}

// The summary of the one-card view: the title and the address, at least four title lines
// high (an empty element that takes no room of its own sets the minimum), then a separator.
BOOL PaintBlankLines(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
ElementTemplate kSummaryRows[] = {
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204 | ELEM_SIZE_NO_FLOW), .font = 48, .lines = 4,
     .paint = PaintBlankLines},
    MARK(URL_F_NEED_LOGIN, AlwaysShown),
    MARKED_LINE(URL_F_TITLE, 48, 1),
    MARK(URL_F_ADDRESS, FieldShown),
    MARKED_LINE(URL_F_ADDRESS, 48, 3),
    END_ROW};
#define SUMMARY_ROWS BLOCK_ROW(kSummaryRows), SEPARATOR

// The captions carry no filter, unlike the field rows beneath them, so whether a caption stands
// doesn't depend on the fields it heads.
ElementTemplate kGeneral[] = {HEADING_BLOCK,
                              SEPARATOR,
                              SUMMARY_ROWS,
                              WEB_PAGE_ROWS,
                              CONTACT_ROWS,
                              DATE_ROWS,
                              CAPTION(IDS_URL_CAPTION_CUSTOM),
                              BLOCK_ROW(kCustomRows),
                              CATEGORIES_ROWS,
                              CAPTION(IDS_URL_CAPTION_NOTE),
                              FIELD_LINE(URL_F_NOTE, 57, 0),
                              END_ROW};
// The same sequence as kGeneral with the account caption and its pairs put in before the custom
// ones. A change to the common rows has to be made in both tables to keep the two pages alike.
ElementTemplate kAccount[] = {HEADING_BLOCK,
                              SEPARATOR,
                              SUMMARY_ROWS,
                              WEB_PAGE_ROWS,
                              CONTACT_ROWS,
                              DATE_ROWS,
                              CAPTION(52502),
                              BLOCK_ROW(kAccountRows),
                              CAPTION(IDS_URL_CAPTION_CUSTOM),
                              BLOCK_ROW(kCustomRows),
                              CATEGORIES_ROWS,
                              CAPTION(IDS_URL_CAPTION_NOTE),
                              FIELD_LINE(URL_F_NOTE, 57, 0),
                              END_ROW};
// The cards view: a smaller card of the title line and the details beside it, and the
// measuring card that sets the height of every card of the view.
int AddressShown(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent);
#define BLANK_LINES(n) {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 48, .lines = n, .paint = PaintBlankLines}
#define TITLE_LINE MARK(URL_F_NEED_LOGIN, AlwaysShown), MARKED_LINE(URL_F_TITLE, 48, 1)
#define ADDRESS_ROWS                                                                                        \
    LABEL(IDS_URL_LABEL_ADDRESS, AddressShown),                                                             \
        {.fieldId = URL_F_ADDRESS, .kind = 8, PLACE(0, 0, 0, 0, 0x0000, 0x0300),                            \
         .attributes = {.type = URL_TYPE_CARD_FIELD}, .paint = UrlPaintCardIcon, .filter = AddressShown,      \
         MARGINS(0, 1, 0, 0)},                                                                              \
        PAINTED_VALUE(URL_F_ADDRESS, PaintValue, AddressShown)

ElementTemplate kGeneralCards[] = {HEADING_BLOCK, BLANK_LINES(1), TITLE_LINE, SEPARATOR, ADDRESS_ROWS,
                                   WEB_PAGE_ROWS,  CONTACT_ROWS,   DATE_ROWS,  END_ROW};
// Instead of real details it reserves five blank lines, as many as kCustomRows has pairs, which is
// the longest detail list of the cards view; the general page has four detail lines and the
// account page four pairs. A longer list needs a larger number here.
ElementTemplate kMeasuringCard[] = {HEADING_BLOCK, BLANK_LINES(1), TITLE_LINE, SEPARATOR, BLANK_LINES(5), END_ROW};

// The account and custom pages open with the same title line as the general page.
ElementTemplate kAccountFields[] = {HEADING_BLOCK, BLANK_LINES(1), TITLE_LINE, SEPARATOR, BLOCK_ROW(kAccountRows),
                                    END_ROW};
ElementTemplate kCustomFields[] = {HEADING_BLOCK, BLANK_LINES(1), TITLE_LINE, SEPARATOR, BLOCK_ROW(kCustomRows),
                                   END_ROW};
// The list view shows the title alone, without heading, marks or tabs; UrlAddCard skips the strip
// and UrlPaintCardBody draws no frame for that view.
ElementTemplate kListRow[] = {FIELD_LINE(URL_F_TITLE, 57, 1), END_ROW};

// A missing field and a stored 0 both return 0, so callers that must tell them apart pass present.
// The value is copied with memcpy because the field's bytes need not be aligned; the field must
// hold at least two bytes.
int16_t Field16(BackRecord record, int field, bool* present) {
    const void* value = record > 0 ? BackFieldGet(record, field, nullptr) : nullptr;
    if (present) *present = value != nullptr;
    int16_t v = 0;
    if (value) memcpy(&v, value, sizeof v);
    return v;
}

// Exactly 1 means an account card; a missing field or another number does not. This answer decides
// between pages 0 and 1 throughout the card code, so the tabs, the template and the mark agree
// with each other.
bool IsAccount(BackRecord record) {
    const void* value = BackFieldGet(record, URL_F_NEED_LOGIN, nullptr);
    DWORD flag = 0;
    if (value) memcpy(&flag, value, sizeof flag);
    return flag == 1;
}

// One row's text in the row's font and colours; measuring a single line sets its height.
BOOL DrawRowText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, const char* text) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    // The painters are called in two ways: with ELEM_ATTR_MEASURE they just set the height of
    // attr->rect, otherwise they draw inside the rectangle that layout has settled.
    const bool measuring = (attr->flags & ELEM_ATTR_MEASURE) != 0;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font ? row->font : 48);
    // Measuring leaves before anything is selected into the device context, so there is nothing to
    // restore. Without font metrics a line counts as 16 pixels, the fallback PaintBlankLines and
    // PaintCategories use too.
    if (measuring) {
        attr->rect.bottom = attr->rect.top + (tm ? tm->tmHeight + tm->tmExternalLeading : 16);
        return TRUE;
    }
    RenderSavedColours saved{};
    RenderApplyObjectColours(dc, row, &saved, object, attr);
    HGDIOBJ font = BookGetStockObject(window, row->font ? row->font : 48, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // The colours are put back before the error is raised, so the device context is left as it was
    // whether the raise throws or returns.
    if (!old || old == HGDI_ERROR) {
        RenderRestoreObjectColours(dc, row, &saved, object, attr);
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    const int mode = SetBkMode(dc, TRANSPARENT);
    // DrawTextA gets a copy of the rectangle, so the laid-out one in the attributes can't be
    // altered by it.
    RECT r = attr->rect;
    // DT_NOPREFIX makes an ampersand in a title or an address appear as typed; without it
    // DrawTextA would drop the sign and underline the next character.
    DrawTextA(dc, text, -1, &r, row->textFormat | DT_NOPREFIX);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    RenderRestoreObjectColours(dc, row, &saved, object, attr);
    return TRUE;
}

// Returns an own copy, so the text stays usable after the record is closed, as UrlCardContactText
// needs. A missing field gives an empty string, and anything beyond 999 bytes is cut off.
std::string FieldText(BackRecord record, int field) {
    const char* text = record > 0 ? BackFieldGetText(record, field, 0) : nullptr;
    std::string s = text ? text : "";
    if (s.size() > 999) s.resize(999);
    return s;
}

// A missing field or record reads as 0, so a flag that was never stored counts as not set.
DWORD Flag(BackRecord record, int field) {
    const void* value = record > 0 ? BackFieldGet(record, field, nullptr) : nullptr;
    DWORD flag = 0;
    if (value) memcpy(&flag, value, sizeof flag);
    return flag;
}

// The custom pairs show where their value is set; the other fields also need "Need Other"
// and their own "Show Other" flag. The account pair needs only its value.
int PairShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    BackRecord record = parent ? (BackRecord)parent->entry : 0;
    int value = row->fieldId;
    // Turns a label's field into its value's field and leaves value fields as they are: row 19
    // becomes 24, row 24 stays 24. The results 23 to 27 lie outside the next range, so no number
    // is shifted twice.
    if (value >= 18 && value <= 22) value += 5;
    if (value >= 28 && value <= 30) value += 3;
    // Each of the three other values has its own flag, counted from field 39: value 31 looks at
    // 39, value 32 at 40, value 33 at 41. The general flag has to be set as well, even if the
    // value has text.
    if (value >= 31 && value <= 33 && (!Flag(record, URL_F_NEED_OTHER) || !Flag(record, 39 + value - 31))) return 0;
    return FieldText(record, value).empty() ? 0 : 1;
}

BOOL PaintLabel(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    std::string text;
    if (row->format) {
        // Starts empty, so a string that can't be loaded gives a blank label; LoadStringA cuts a
        // longer one to 255 characters and the terminator.
        char loaded[256] = "";
        LoadStringA(UtilGetResourceModule(), (UINT)row->format, loaded, sizeof loaded);
        text = loaded;
    } else {
        text = FieldText((BackRecord)attr->entry, row->fieldId);
    }
    return DrawRowText(window, dc, object, attr, text.c_str());
}

BOOL PaintValue(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    return DrawRowText(window, dc, object, attr, FieldText((BackRecord)attr->entry, row->fieldId).c_str());
}

// Null attributes give record 0, which the record > 0 tests of the callers turn into nothing to
// show.
BackRecord RecordOf(const struct PumpObjectAttributes* attr) { return attr ? (BackRecord)attr->entry : 0; }

int HasAttachedPage(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent) {
    const BackRecord record = RecordOf(parent);
    return record > 0 && BackRecHasLinks(record, kAttachedPageLinks) ? 1 : 0;
}

int HasLinkedEntry(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent) {
    const BackRecord record = RecordOf(parent);
    return record > 0 && BackRecHasLinks(record, kContactLinks) ? 1 : 0;
}

// The link is asked first and the typed name second, the same order of preference in which
// UrlCardContactText picks the text, so a card with either of the two gets its contact line.
int HasContact(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    return HasLinkedEntry(window, row, parent) || !FieldText(RecordOf(parent), URL_F_CONTACT_NAME).empty() ? 1 : 0;
}

// A date the card shows: a valid one that is neither of the two patterns of an empty date.
int DateShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    const BackRecord record = RecordOf(parent);
    const auto* date = record > 0 ? (const TesDateTime*)BackFieldGet(record, row->fieldId, nullptr) : nullptr;
    if (!date) return 0;
    const BYTE* parts = (const BYTE*)date;
    // An empty date is one whose year and whose bytes 2 to 6 all hold the same number, 1 in the
    // first pass and 2 in the second. Year 1 with a single one of those bytes different is not
    // empty and goes on to the validity test.
    for (int empty = 1; empty <= 2; ++empty) {
        bool same = date->year == empty;
        for (int i = 2; i <= 6 && same; ++i) same = parts[i] == empty;
        if (same) return 0;
    }
    // Comes after the two patterns, so an empty date is hidden even if the validity check would
    // accept it.
    return UtilIsValidDate(date) ? 1 : 0;
}

// Names the address field itself instead of reading it from the row, because the address label is
// made by LABEL and carries no field number.
int AddressShown(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent) {
    return FieldText(RecordOf(parent), URL_F_ADDRESS).empty() ? 0 : 1;
}

// An empty element as many lines of its font high as the row says; it draws nothing.
BOOL PaintBlankLines(HWND window, HDC, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    if (attr->flags & ELEM_ATTR_MEASURE) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, row->font ? row->font : 48);
        const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 16;
        // A count of 0 or less is taken as one line. With five lines of 16 pixels the element
        // becomes 80 pixels high.
        attr->rect.bottom = attr->rect.top + (row->lines > 0 ? row->lines : 1) * line;
    }
    return TRUE;
}

BOOL PaintContact(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return DrawRowText(window, dc, object, attr, UrlCardContactText(RecordOf(attr)).c_str());
}

// The card's state: every object of a card carries it in its key word.
UrlSectionState* StateOf(const struct PumpObjectAttributes* attr) {
    // The state belongs to the section and is shared by its cards, so nothing that gets it from
    // here may free it.
    return attr ? (UrlSectionState*)attr->keyData : nullptr;
}

// The confidential mark only where the section's options ask for it.
int ConfidentialShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    // The state is taken from the parent's attributes, where the section's options can be reached;
    // without it the mark stays hidden.
    const UrlSectionState* state = StateOf(parent);
    return state && row->fieldId == 1 && row->kind != 6 && state->options.showConfidentialIcon ? 1 : 0;
}

BOOL PaintTitle(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The heading needs to know which place among its categories the card stands for. UrlAddCard
    // stored that position in the card object, so it is looked up there; without a card around it
    // the position is 0, meaning no category.
    PumpObject* card = UrlFindAncestorOfType(window, object, URL_TYPE_CARD);
    const long position = card ? (long)card->attributes->kindData[1] : 0;
    const std::string text = UrlCardHeadingText(StateOf(attr), RecordOf(attr), position);
    return DrawRowText(window, dc, object, attr, text.c_str());
}

// The categories of the card two to a line, each after its colour cell's room.
BOOL PaintCategories(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    BackRecord record = RecordOf(attr);
    if (!row || record <= 0) return TRUE;
    std::vector<std::string> names;
    const char* p = (const char*)BackFieldGet(record, URL_F_CATEGORIES, nullptr);
    const int size = p ? BackFieldGetSize(record, URL_F_CATEGORIES) : 0;
    // The field is a run of zero-terminated names. For "Work", 0, "Home", 0 the size is 10: the
    // loop takes 4 bytes at 0, goes on at 5, takes 4 more and stops at 10. Empty names are skipped
    // yet still advance by one byte, and strnlen keeps a last name without terminator inside the
    // field.
    for (int at = 0; at < size;) {
        size_t n = strnlen(p + at, size - at);
        if (n) names.emplace_back(p + at, n);
        at += (int)n + 1;
    }
    const TEXTMETRICA* tm = BookGetFontMetrics(window, 57);
    const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 16;
    // Rounded up for an odd count: three names take two lines, four also two, and no names take no
    // height.
    const int lines = (int)(names.size() + 1) / 2;
    if (attr->flags & ELEM_ATTR_MEASURE) {
        attr->rect.bottom = attr->rect.top + lines * line;
        return TRUE;
    }
    // The colour cells: one cell of the stock sheet per category the book gives an icon.
    HBITMAP sheet = (HBITMAP)BookGetStockObject(window, 120, 0);
    BITMAP info{};
    SIZE cell{};
    // The sheet is a grid of CAT_ICON_COLUMNS by CAT_ICON_ROWS equal cells. If it can't be read,
    // the cell stays 0 wide, no memory device context is fetched and the names are drawn without
    // colour cells.
    if (sheet && GetObjectA(sheet, sizeof info, &info)) cell = {info.bmWidth / CAT_ICON_COLUMNS, info.bmHeight / CAT_ICON_ROWS};
    HDC memory = cell.cx > 0 ? BookGetMemoryDC(window) : nullptr;
    HGDIOBJ oldSheet = memory ? SelectObject(memory, sheet) : nullptr;
    // A failed selection is treated like a missing sheet, which makes oldSheet the one test for
    // drawing cells and for restoring the memory context.
    if (oldSheet == HGDI_ERROR) oldSheet = nullptr;
    BOOL ok = TRUE;
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, 57, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    const int half = (attr->rect.right - attr->rect.left) / 2;
    for (size_t i = 0; i < names.size(); ++i) {
        // The names run from left to right, then down: the remainder of i by 2 picks the column
        // and i / 2 the line, so the fourth name (i = 3) stands in the right half of the second
        // line.
        const int cellLeft = attr->rect.left + (i % 2 ? half : 0) + 5;
        const int top = attr->rect.top + (int)(i / 2) * line;
        // Icon numbers count from 1, so 0 and numbers beyond the grid draw no cell; the name is
        // still written.
        const WORD icon = CatFindByName(window, names[i].c_str());
        if (oldSheet && icon >= 1 && icon <= CAT_ICON_COLUMNS * CAT_ICON_ROWS &&
            !RenderDrawCategoryStrip(dc, memory, cell, cellLeft, top + (line - cell.cy) / 2, &icon, 1))
            ok = FALSE;
        // The text begins 25 pixels after the cell's left edge whether or not a cell was drawn, so
        // names with and without a colour line up.
        RECT r = {cellLeft + 25, top, attr->rect.left + (i % 2 ? 2 * half : half), top + line};
        DrawTextA(dc, names[i].c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SetBkMode(dc, mode);
    if (old) SelectObject(dc, old);
    // The sheet is a stock bitmap and the memory context belongs to the book, and a bitmap can be
    // selected into just one context at a time. Leaving it selected would block its next use
    // elsewhere.
    if (oldSheet) SelectObject(memory, oldSheet);
    return ok;
}

// LineTo leaves out the end point: a line from x 10 to 20 colours pixels 10 to 19. The callers
// therefore pass one past the last pixel they want.
void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (!pen) UtilRaiseError(6, "CreatePen");
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) UtilRaiseError(6, "CreateSolidBrush");
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

int FreeCardTab(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* data = (CardTabData*)attr->kindWord;
    // The word is cleared before the memory goes, so a handler or painter that still meets the
    // object finds null and does nothing instead of using freed data.
    attr->kindWord = 0;
    if (data) {
        if (data->label) LocalFree(data->label);
        LocalFree(data);
    }
    return PUMP_CONTINUE;
}

int UrlOnCardTabClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* data = (CardTabData*)attr->kindWord;
    if (!data) return PUMP_CONTINUE;
    try {
        if (data->kind == data->current) return PUMP_HANDLED;  // the page on show: nothing to do
        // A successful page change removes the strip that holds this very tab, and with it data.
        // The kind is passed by value, and neither object, attr nor data may be used once the call
        // has returned.
        return UrlShowCardPage(msg->window, object, data->kind) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Looks at direct children and accepts a null parent, so lookups can be nested without tests in
// between. Objects already marked as removed are passed over, which matters because a rebuilt
// strip or body carries the same id as the one it replaces.
PumpObject* Child(PumpObject* parent, UINT id) {
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->attributes->id == id && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

// A strip whose tabs are wider than the card: its scroller, the first tab in sight and the
// widths of the tabs from the left; kept by the strip area.
struct TabScroll {
    PumpObject* pager;
    // Index into widths of the leftmost tab in sight. The tabs before it are scrolled out, and the
    // sum of their widths is the scroll position.
    int firstVisible;
    int count;
    // Widths in the order of the strip from the left, not in the order the tab objects were made;
    // the current tab is made last but keeps its place here.
    int widths[URL_CARD_TAB_KINDS];
};

int FreeTabScroll(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* scroll = (TabScroll*)attr->kindData[2];
    // Cleared before the block is freed, so ScrollCardTabs finds null and leaves the event alone
    // if it still reaches this area.
    attr->kindData[2] = 0;
    if (scroll) LocalFree(scroll);
    return PUMP_CONTINUE;
}

// 5445 from the scroller's arrows: the tabs move by one tab's width, the part still in sight
// is scrolled on the screen and the part uncovered painted at once.
int ScrollCardTabs(PumpMsg* msg, PumpObject* pager, struct PumpObjectAttributes* attr) {
    auto* state = (ScrollState*)msg->lParam;
    // The event is taken only if it carries this pager's own scroll state; a scroll from another
    // scroller in the window is passed on.
    if (!state || state != (ScrollState*)attr->kindData[2]) return PUMP_CONTINUE;
    HWND window = msg->window;
    // The area is the pager's sibling under the card, not its child, hence the way up through the
    // parent and down again.
    PumpObject* area = Child(pager->parent, URL_ID_TAB_AREA);
    PumpObject* tabs = Child(area, URL_ID_TAB_STRIP);
    auto* scroll = area ? (TabScroll*)area->attributes->kindData[2] : nullptr;
    if (!tabs || !scroll) return PUMP_CONTINUE;
    try {
        // Just the direction is taken from the position the scroller asks for. How far the tabs
        // move is decided by the width of the tab that goes out or comes in, so the strip always
        // starts with a whole tab.
        UrlTabScrollStep step = UrlStepCardTabs(scroll->widths, scroll->count, &scroll->firstVisible,
                                                state->previous, state->position > state->previous);
        // Both values get the position really reached. If previous kept the old one, the next
        // event would compare against a wrong place and could read the direction the wrong way
        // round; at either end this also undoes the scroller's request.
        state->position = state->previous = step.position;
        if (step.dx) {
            HWND focus = GetFocus();
            for (PumpObject* tab = tabs->firstChild; tab; tab = tab->next) PumpMoveObject(window, tab, step.dx, 0, 0);
            // The area's rectangle, already shortened by the scroller's width. ScrollDC uses it
            // both as the part to move and as the clip, so neither the arrows nor the rest of the
            // card are shifted.
            RECT band = area->attributes->rect;
            if (HDC dc = GetDC(window)) {
                HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
                ScrollDC(dc, step.dx, 0, &band, &band, uncovered, nullptr);
                InvalidateRgn(window, uncovered, FALSE);
                DeleteObject(uncovered);
                ReleaseDC(window, dc);
            }
            // The tab sticking out at either end is drawn again whole.
            InvalidateRect(window, &band, FALSE);
            UpdateWindow(window);
            // Painting at once may have moved the input focus, so it goes back to the window that
            // had it before the tabs were shifted.
            if (focus && GetFocus() != focus) SetFocus(focus);
        }
        BookUpdateScrollArrows(window, state, TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The card's strip: one tab per kind the card shows, the current page's tab made last so
// that it lies over its neighbours.
BOOL BuildTabStrip(HWND window, PumpObject* card, UrlSectionState* state, BackRecord record, int16_t current) {
    const RECT& c = card->attributes->rect;
    struct PumpObjectAttributes area = {};
    area.id = URL_ID_TAB_AREA;
    area.flags = 0x2000000;
    area.entry = (uintptr_t)record;
    area.keyData = (uintptr_t)state;
    // One pixel inside the card on the left, top and right, as high as the section's tab strip.
    // BuildBody's top must be this bottom edge, which UrlAddCard reaches by adding the same strip
    // height.
    area.rect = {c.left + 1, c.top + 1, c.right - 1, c.top + 1 + state->cardTabStripHeight};
    PumpObject* strip = PumpAppendChildObject(window, card, &area, nullptr, nullptr);
    if (!strip) return FALSE;
    // A second object with the same rectangle holds the tabs. The outer area is the one shortened
    // for a scroller, and UrlFindCardTab and ScrollCardTabs expect this chain of card, area, strip
    // and tab.
    struct PumpObjectAttributes holder = area;
    holder.id = URL_ID_TAB_STRIP;
    PumpObject* tabs = PumpAppendChildObject(window, strip, &holder, nullptr, nullptr);
    if (!tabs) return FALSE;
    int x = area.rect.left + 1;
    TabScroll widths = {};
    int currentX = -1;
    const UrlCardTabNode* currentNode = nullptr;
    HDC dc = GetDC(window);
    // The font must be the one UrlPaintCardTab writes with, or the measured widths won't fit the
    // labels.
    HGDIOBJ old = dc ? SelectObject(dc, BookGetStockObject(window, 57, 0)) : nullptr;
    // Eight pixels of air on either side of the centred label: a text 40 pixels wide gives a tab
    // of 56. Without a device context the text counts as 0 wide and the tab as 16.
    auto widthOf = [&](const UrlCardTabNode* n) {
        SIZE size{};
        if (dc) GetTextExtentPoint32A(dc, n->label, (int)strlen(n->label), &size);
        return (int)size.cx + 16;
    };
    auto make = [&](const UrlCardTabNode* n, int left) -> bool {
        auto* data = (CardTabData*)LocalAlloc(LPTR, sizeof(CardTabData));
        if (!data) {
            UtilRaiseError(3, (unsigned)sizeof(CardTabData));
            return false;
        }
        data->state = state;
        data->current = current;
        data->kind = n->kind;
        data->width = widthOf(n);
        data->height = n->height;
        size_t length = strlen(n->label) + 1;
        data->label = (char*)LocalAlloc(LPTR, length);
        if (data->label) memcpy(data->label, n->label, length);
        struct PumpObjectAttributes t = {};
        t.type = URL_TYPE_CARD_TAB;
        // The kind is added to a base id, and UrlFindCardTab finds the tab again by the same sum.
        t.id = URL_ID_CARD_TAB + n->kind;
        t.entry = (uintptr_t)record;
        t.keyData = (uintptr_t)state;
        t.kindWord = (uintptr_t)data;
        t.rect = {left, area.rect.top, left + data->width, area.rect.bottom};
        // Once the object exists it owns data and its label, and FreeCardTab releases them when it
        // is destroyed. If it couldn't be made, both are freed here.
        if (!PumpAppendChildObject(window, tabs, &t, UrlPaintCardTab, nullptr)) {
            if (data->label) LocalFree(data->label);
            LocalFree(data);
            return false;
        }
        return true;
    };
    bool ok = true;
    // The current tab is skipped but its width still counts, which leaves a gap for it. With
    // widths 50, 60 and 40 and the second one current, the tabs are made at 0, then 110, and after
    // the loop the current one at 50.
    for (const UrlCardTabNode* n = state->cardTabs; n && ok; n = n->next) {
        if (!UrlCardTabShown(state, record, n->kind)) continue;
        if (widths.count < URL_CARD_TAB_KINDS) widths.widths[widths.count++] = widthOf(n);
        if (n->kind == current) {
            currentX = x;
            currentNode = n;
        } else {
            ok = make(n, x);
        }
        x += widthOf(n);
    }
    // There may be no current node, when the page asked for isn't among the tabs the card shows;
    // the strip then stands without a highlighted tab.
    if (ok && currentNode) ok = make(currentNode, currentX);
    if (dc) {
        if (old) SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    // Tabs wider than the card: the strip gives up 30 pixels to a scroller beside it.
    const int needed = x - (area.rect.left + 1);
    // Compared with the local copy of the area, whose width is still the full one. A strip that
    // fits gets no pager and no TabScroll block, so its kindData[2] stays empty.
    if (ok && needed > area.rect.right - area.rect.left) {
        strip->attributes->rect.right -= kScrollerWidth;
        struct PumpObjectAttributes p = area;
        p.type = BOOK_CLASS_PAGER;
        // The pager is copied from the area, so its id must be reset; otherwise Child could take
        // it for the tab area when it searches the card.
        p.id = 0;
        p.entry = 0;
        p.rect.left = area.rect.right - kScrollerWidth;
        PumpObject* pager = PumpAppendChildObject(window, card, &p, nullptr, nullptr);
        if (!pager) return FALSE;
        if (auto* scroll = (ScrollState*)pager->attributes->kindData[2]) {
            scroll->position = scroll->previous = scroll->minimum = 0;
            scroll->step = 20;
            // How much of the tabs doesn't fit into the shortened strip. With an area of 300 and
            // tabs of 340 pixels the strip keeps 270, and the maximum is 70.
            scroll->maximum = needed - (strip->attributes->rect.right - strip->attributes->rect.left);
            BookUpdateScrollArrows(window, scroll, FALSE);
        }
        auto* block = (TabScroll*)LocalAlloc(LPTR, sizeof(TabScroll));
        if (!block) {
            UtilRaiseError(3, (unsigned)sizeof(TabScroll));
            return FALSE;
        }
        *block = widths;
        block->pager = pager;
        // The area owns the block from here on; the destroy handler registered next frees it
        // together with the area.
        strip->attributes->kindData[2] = (uintptr_t)block;
        // The arrows' scroll is raised where they stand, beside the area: the scroller takes it.
        if (!PumpAddObjectEvent(window, strip, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                FreeTabScroll) ||
            !PumpAddObjectEvent(window, pager, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_SCROLL_AREA, ScrollCardTabs)) {
            UtilRaiseError(5, "PumpAddObjectEvent");
            return FALSE;
        }
    }
    return ok;
}

// A new body for the card from the template chosen for its record.
PumpObject* BuildBody(HWND window, PumpObject* card, UrlSectionState* state, BackRecord record, int top) {
    const RECT& c = card->attributes->rect;
    struct PumpObjectAttributes b = {};
    b.type = ELEM_TYPE_BLOCK;
    b.id = URL_ID_CARD_BODY;
    b.flags = kBlockFlags;
    b.entry = (uintptr_t)record;
    b.keyData = (uintptr_t)state;
    // Taken from the section's state, so UrlChooseCardTemplate must have run for this very record
    // just before. The state holds one template for the whole section, and a choice made for
    // another card in between would give this body the wrong rows.
    b.kindWord = (uintptr_t)state->cardTemplate;
    b.rect = {c.left + 1, top, c.right - 1, c.bottom - 1};
    BackRecAddRef(record);  // the body's own reference, released with it
    PumpObject* body = PumpAppendChildObject(window, card, &b, UrlPaintCardBody, nullptr);
    if (!body) {
        BackRecClose(record, 0);
        return nullptr;
    }
    // The sides are set again after the append, so the body keeps the card's width whatever the
    // layout of its rows made of the rectangle.
    body->attributes->rect.left = b.rect.left;
    body->attributes->rect.right = b.rect.right;
    // With a fixed card height the body reaches down to the card's lower edge even if its rows end
    // sooner; with height 0 the bottom stays where the append left it.
    if (state->cardHeight > 0) body->attributes->rect.bottom = c.bottom - 1;
    return body;
}

}  // namespace

// Keeps position equal to the summed widths of the tabs before firstVisible. With widths 50, 60,
// 40 and the first tab in sight at position 0, a step forward gives dx -50, position 50 and index
// 1; a step back from there gives dx 50 and position 0. At either end nothing changes and dx is 0.
UrlTabScrollStep UrlStepCardTabs(const int* widths, int count, int* firstVisible, int position, BOOL forward) {
    UrlTabScrollStep step = {0, position};
    if (forward) {
        // The first tab in sight goes out on the left; the last one stays in sight.
        if (*firstVisible >= count - 1) return step;
        step.dx = -widths[(*firstVisible)++];
    } else {
        if (*firstVisible <= 0) return step;
        step.dx = widths[--(*firstVisible)];
    }
    step.position = position - step.dx;
    return step;
}

// The heading follows the section's sort order, so a card is headed by what it is sorted by: the
// address for 1, the category for 2, and the title for other values or without a state.
std::string UrlCardHeadingText(const UrlSectionState* state, BackRecord record, long position) {
    if (record <= 0) return std::string();
    std::string title = FieldText(record, URL_F_TITLE);
    switch (state ? state->options.sort : 0) {
    case 1: {
        std::string address = FieldText(record, URL_F_ADDRESS);
        // UrlStripWebAddress shortens the text in place, so it works on a writable, terminated
        // copy. If nothing is left of the address, or there was none, the title heads the card.
        std::vector<char> buffer(address.begin(), address.end());
        buffer.push_back(0);
        UrlStripWebAddress(buffer.data());
        return buffer[0] ? std::string(buffer.data()) : title;
    }
    case 2: {
        // The category this card is filed under: its key at the card's place, less the letter.
        const char* item = position > 0 ? BackFieldGetItem(record, URL_F_CATEGORY_INDEX, position) : nullptr;
        // The first character of the key is dropped and everything from the first tab character on
        // is cut: an item "AWork", tab, "x" becomes "Work". If that leaves nothing, the text for
        // cards without a category is used.
        std::string text = item && item[0] ? item + 1 : "";
        size_t tab = text.find('\t');
        if (tab != std::string::npos) text.erase(tab);
        if (text.empty()) {
            char none[256] = "";
            LoadStringA(UtilGetResourceModule(), IDS_URL_NO_CATEGORY, none, sizeof none);
            text = none;
        }
        return text;
    }
    default: return title;
    }
}

BOOL UrlFillLightGrey(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // As a mere ground it has no size of its own, so measuring leaves the rectangle untouched.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    RECT r = attr->rect;
    // Leaves a one-pixel edge free at the left, top and right, but fills down to the bottom, where
    // the rows below the heading begin.
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    Fill(dc, r, kCardGrey);
    return TRUE;
}

// Kinds 0 and 1 exclude each other, so a card has one of them and never both. Kinds 2 and 3 join
// it in the cards view, which makes three tabs there and a single one in the one-card view.
BOOL UrlCardTabShown(const UrlSectionState* state, BackRecord record, int kind) {
    switch (kind) {
    case 0: return !IsAccount(record);
    case 1: return IsAccount(record);
    case 2:
    case 3: return state->options.viewMode == URL_VIEW_CARDS;
    default: return FALSE;
    }
}

// Finds the page to show from the stored page, the account flag and the options. For an account
// card that stores page 3 in the cards view, tabFlag gives 3; without it foregroundTab 0 gives 1
// and foregroundTab 1 gives 3. A record without the stored field gives -1, which callers must be
// ready for.
int16_t UrlGetCardTabPage(const UrlSectionState* state, BackRecord record, BOOL tabFlag) {
    if (record <= 0) return 0;
    bool present = false;
    int16_t current = Field16(record, URL_F_CURRENT_TAB, &present);
    if (!present) return -1;
    // A stored -1 marks the measuring record; it takes the general page here, and
    // UrlChooseCardTemplate then gives it the measuring card.
    if (current == -1) return 0;
    const bool account = IsAccount(record);
    if (state->options.viewMode == URL_VIEW_ONE_CARD) return account ? 1 : 0;
    // Pages 0 and 1 stand for the same place in the two sorts of card, so a stored page that no
    // longer suits the login flag is exchanged for its counterpart. This comes before the tabFlag
    // test and so holds for clicked tabs as well.
    if (account && current == 0) return 1;
    if (!account && current == 1) return 0;
    if (tabFlag) return current;
    switch (state->options.foregroundTab) {
    case 0: return account ? 1 : 0;
    case 1: return current;
    default: UtilRaiseError(1, "Unknown foreground tab option of a Web addresses section."); return -1;
    }
}

// Picks the rows for the next body and leaves them in the state, where BuildBody reads them; it
// has to be called again before each body. Besides choosing, it may write the record, when the
// page worked out differs from the stored one and tabFlag is not set.
BOOL UrlChooseCardTemplate(BackRecord record, UrlSectionState* state, BOOL tabFlag) {
    int16_t page = UrlGetCardTabPage(state, record, tabFlag);
    bool present = false;
    // Read before a new page may be stored, so the test for the measuring record further down
    // still sees the value the record came with.
    int16_t current = Field16(record, URL_F_CURRENT_TAB, &present);
    if (!tabFlag && present && current != -1 && current != page && page >= 0) {
        // The card shows another page than the record keeps: kept, where the book may be written.
        if (!BackRecLock(record)) return FALSE;
        if (!UrlSetCurrentTab(record, page, TRUE, FALSE)) return FALSE;
    }
    const int view = state->options.viewMode;
    const ElementTemplate* chosen = nullptr;
    switch (page) {
    case 0:
    case 1:
        if (view == URL_VIEW_LIST) chosen = kListRow;
        else if (view == URL_VIEW_ONE_CARD) chosen = page == 0 ? kGeneral : kAccount;
        else chosen = present && current == -1 ? kMeasuringCard : kGeneralCards;  // a measuring record
        break;
    case 2:
        if (view == URL_VIEW_ONE_CARD) break;
        chosen = view == URL_VIEW_LIST ? kListRow : kAccountFields;
        break;
    case 3:
        if (view == URL_VIEW_CARDS) chosen = kCustomFields;
        else if (view == URL_VIEW_ONE_CARD || view == URL_VIEW_LIST) return TRUE;  // left unchanged
        break;
    default: break;
    }
    // The view is checked as well as the template, because for pages 0 and 1 an unknown view falls
    // through to a cards template and chosen alone would not show it.
    if (!chosen || view < 0 || view > URL_VIEW_LIST) {
        UtilRaiseError(1, "No card template serves this card tab page.");
        return FALSE;
    }
    state->cardTemplate = chosen;
    return TRUE;
}

// The search begins with the object itself, so passing the card returns the card; UrlPaintCardBody
// depends on that when it looks up tabs from the card.
PumpObject* UrlFindAncestorOfType(HWND, PumpObject* object, UINT type) {
    for (PumpObject* o = object; o; o = o->parent)
        if (o->attributes && o->attributes->type == type) return o;
    return nullptr;
}

PumpObject* UrlAddCard(HWND window, BackRecord record, long position, UrlSectionState* state, PumpObject* content,
                       const RECT* contentRect, int top, BOOL tabFlag) {
    // Chosen before anything is created, so a record no template serves leaves no half-made card
    // behind.
    if (!UrlChooseCardTemplate(record, state, tabFlag)) return nullptr;
    struct PumpObjectAttributes a = {};
    a.type = URL_TYPE_CARD;
    a.flags = 0x2000000;
    a.entry = (uintptr_t)record;
    a.keyData = (uintptr_t)state;
    // The card's place in the category index, which PaintTitle reads back for the heading; 0
    // stands for no category.
    a.kindData[1] = (uintptr_t)position;
    a.rect = {contentRect->left + 1, top, contentRect->right - 1, top + state->cardHeight};
    BackRecAddRef(record);  // the card's own reference, released with it
    PumpObject* card = PumpAppendChildObject(window, content, &a, nullptr, BookPaintFocusFrame);
    if (!card) {
        BackRecClose(record, 0);
        return nullptr;
    }
    // The card's rows are its own children: it keeps the page's width and the card height.
    card->attributes->rect = a.rect;
    // Grows the card by one pixel on each side so that strip and body, set one pixel in, fill the
    // intended rectangle. For top 10 and height 100 the card spans 9 to 111 and the body starts at
    // 10, or at 30 below a strip 20 pixels high.
    InflateRect(&card->attributes->rect, 1, 1);
    int bodyTop = card->attributes->rect.top + 1;
    if (state->options.showTabs && state->options.viewMode != URL_VIEW_LIST) {
        int16_t current = UrlGetCardTabPage(state, record, tabFlag);
        if (!BuildTabStrip(window, card, state, record, current)) {
            // Removing the card also gives back its reference to the record, so there is no
            // BackRecClose here as there is where the card could not be made.
            PumpRemoveObject(window, card);
            return nullptr;
        }
        bodyTop += state->cardTabStripHeight;
    }
    if (!BuildBody(window, card, state, record, bodyTop)) {
        PumpRemoveObject(window, card);
        return nullptr;
    }
    return card;
}

BOOL UrlCardTabIsCurrent(PumpObject* tab) {
    auto* data = tab ? (CardTabData*)tab->attributes->kindWord : nullptr;
    return data && data->kind == data->current;
}

PumpObject* UrlFindCardTab(HWND window, PumpObject* object, int kind) {
    PumpObject* card = UrlFindAncestorOfType(window, object, URL_TYPE_CARD);
    PumpObject* strip = Child(Child(card, URL_ID_TAB_AREA), URL_ID_TAB_STRIP);
    return Child(strip, URL_ID_CARD_TAB + kind);
}

BOOL UrlShowCardPage(HWND window, PumpObject* object, int kind) {
    // Found first and used from here on, because object may be a tab inside the strip that is
    // about to be removed.
    PumpObject* card = UrlFindAncestorOfType(window, object, URL_TYPE_CARD);
    if (!card) {
        UtilRaiseError(1, "A card tab outside its card.");
        return FALSE;
    }
    UrlSectionState* state = StateOf(card->attributes);
    BackRecord record = RecordOf(card->attributes);
    if (!state || record <= 0) return FALSE;
    // A record that is already locked is left in that lock; one is taken just when there is none.
    // UrlSetCurrentTab is told which of the two applies through its third argument.
    const bool lockedHere = !BackRecIsLocked(record);
    if (lockedHere && BackRecLock(record) != 1) return FALSE;
    // Below access 3 the page is kept in memory only and the book is not written.
    if (!UrlSetCurrentTab(record, kind, lockedHere, FALSE)) return FALSE;
    // With tabFlag set the page just stored wins over the foreground option, and the template
    // choice doesn't write the record a second time.
    if (!UrlChooseCardTemplate(record, state, TRUE)) return FALSE;
    // Every tab of the card learns its new current page; the strip is made again so that the
    // current tab lies on top.
    PumpObject* area = Child(card, URL_ID_TAB_AREA);
    PumpObject* body = Child(card, URL_ID_CARD_BODY);
    // The body's top is noted before the body is removed, since the new one has to start at the
    // same height below the strip.
    int bodyTop = body ? body->attributes->rect.top : card->attributes->rect.top + 1;
    if (area && !PumpRemoveObject(window, area)) return FALSE;
    if (body && !PumpRemoveObject(window, body)) return FALSE;
    // The strip marks the page the body shows: a card without an account asked for its
    // account page shows its general one, and an account card the other way round.
    int16_t shown = UrlGetCardTabPage(state, record, TRUE);
    if (shown < 0) shown = (int16_t)kind;
    if (state->options.showTabs && state->options.viewMode != URL_VIEW_LIST &&
        !BuildTabStrip(window, card, state, record, shown))
        return FALSE;
    if (!BuildBody(window, card, state, record, bodyTop)) return FALSE;
    PumpInvalidateObject(window, card);
    return TRUE;
}

BOOL UrlPaintCardTab(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* data = (CardTabData*)attr->kindWord;
    if (!data || (attr->flags & ELEM_ATTR_MEASURE)) return TRUE;
    const RECT r = attr->rect;
    // The last pixel column is named directly by rr, while b is one past the last row, as the
    // vertical lines stop short of their end point.
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom;
    Fill(dc, r, kCardGrey);
    Line(dc, kBlack, l, t + 2, l, b);
    Line(dc, kWhite, l + 1, t + 2, l + 1, b);
    Line(dc, kBlack, l + 2, t, rr - 1, t);
    Line(dc, kWhite, l + 2, t + 1, rr - 1, t + 1);
    Line(dc, kBlack, rr, t + 2, rr, b);
    // The black pixels at one in, one down and the white ones in the outermost corners round off
    // the top of the tab; the side lines start at t + 2 to leave room for them.
    SetPixel(dc, l + 1, t + 1, kBlack);
    SetPixel(dc, rr - 1, t + 1, kBlack);
    SetPixel(dc, l, t, kWhite);
    SetPixel(dc, rr, t, kWhite);
    const bool current = data->kind == data->current;
    if (!current) {
        // FillRect leaves out the right and bottom edges, so the band covers the rows t + 1 to t +
        // 3. The highlight and the label of a tab in the background therefore begin at t + 4,
        // against t + 2 for the current one.
        RECT band = {l + 1, t + 1, rr, t + 4};
        Fill(dc, band, kPaleYellow);
        Line(dc, kBlack, l + 2, t + 1, rr - 1, t + 1);
        SetPixel(dc, l + 1, t + 2, kBlack);
        SetPixel(dc, rr - 1, t + 2, kBlack);
        Line(dc, kWhite, l + 1, t + 4, l + 1, b);
        Line(dc, kWhite, l + 2, t + 4, rr - 1, t + 4);
    } else {
        // The current tab opens into the card body below it.
        Line(dc, kCardGrey, l + 1, b - 1, l + (r.right - r.left), b - 1);
    }
    Line(dc, kGrey, rr - 2, current ? t + 2 : t + 4, rr - 2, b);
    HGDIOBJ font = BookGetStockObject(window, 57, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!old || old == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, kBlack);
    RECT text = {l, current ? t + 2 : t + 4, r.right, b};
    if (data->label) DrawTextA(dc, data->label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    return TRUE;
}

BOOL UrlPaintCardBody(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    UrlSectionState* state = StateOf(attr);
    if (!state || (attr->flags & ELEM_ATTR_MEASURE) || state->options.viewMode == URL_VIEW_LIST) return TRUE;
    // The order matters: the white ground first, the frame over it, and last the gap in the
    // frame's top edge under the current tab.
    Fill(dc, attr->rect, kWhite);
    HBRUSH frame = CreateSolidBrush(kGrey);
    if (!frame) {
        UtilRaiseError(6, "CreateSolidBrush");
        return FALSE;
    }
    FrameRect(dc, &attr->rect, frame);
    DeleteObject(frame);
    // The body opens under the current tab.
    if (PumpObject* card = UrlFindAncestorOfType(window, object, URL_TYPE_CARD)) {
        for (int kind = 0; kind < URL_CARD_TAB_KINDS; ++kind) {
            PumpObject* tab = UrlFindCardTab(window, card, kind);
            auto* data = tab ? (CardTabData*)tab->attributes->kindWord : nullptr;
            if (!data || data->kind != data->current) continue;
            const RECT& t = tab->attributes->rect;
            // Paints over the frame between the tab's side lines. For a tab from 10 to 60 these
            // are the pixels 11 to 58, so its outer edges still meet the frame.
            Line(dc, kCardGrey, t.left + 1, attr->rect.top, t.right - 1, attr->rect.top);
        }
    }
    return TRUE;
}

BOOL UrlPaintCardIcon(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    UINT id = 0;
    switch (row->fieldId) {
    case URL_F_NEED_LOGIN: id = IsAccount((BackRecord)attr->entry) ? 2830 : 2829; break;
    case URL_F_ADDRESS: id = 2805; break;
    // The same field serves two marks, told apart by the row's format; another format leaves the
    // id 0, and the painter then succeeds without drawing or measuring anything.
    case URL_F_ID: id = row->format == 0x200001 ? 2826 : row->format == 0x400001 ? 2831 : 0; break;
    default: return TRUE;
    }
    if (!id) return TRUE;
    HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
    if (!bitmap) {
        UtilRaiseError(6, "LoadBitmapA");
        return FALSE;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    BOOL ok = TRUE;
    // The mark takes its width as well as its height from the picture, where text rows set the
    // height alone.
    if (attr->flags & ELEM_ATTR_MEASURE) {
        attr->rect.right = attr->rect.left + info.bmWidth;
        attr->rect.bottom = attr->rect.top + info.bmHeight;
    } else {
        // The picture's top-left pixel is its transparent colour.
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = memory ? SelectObject(memory, bitmap) : nullptr;
        const COLORREF key = memory ? GetPixel(memory, 0, 0) : 0;
        // The picture must be out of this context before UtilDrawTransparentBitmap gets it, since
        // a bitmap can't be selected into two contexts at once.
        if (old) SelectObject(memory, old);
        if (memory) DeleteDC(memory);
        RECT at = {attr->rect.left, attr->rect.top, attr->rect.left + info.bmWidth, attr->rect.top + info.bmHeight};
        ok = UtilDrawTransparentBitmap(dc, &at, bitmap, 0, key);
    }
    DeleteObject(bitmap);
    (void)window;
    return ok;
}

namespace {

// The contact mark: the entry the card is linked to, locked as a double click on it would lock
// it, is opened by the section that shows it; what stands in the way is reported.
void OpenLinkedEntry(HWND window, BackRecord record) {
    BackRecord entry = UrlGetLinkedContact(window, record);  // reports what cannot be opened
    if (entry <= 0) return;
    // Declared outside the try block, so the clean-up below knows after an exception too whether a
    // lock was taken.
    bool locked = false;
    try {
        auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
        if (!view) UtilRaiseError(1, "The section of the card's linked entry is not open.");
        else locked = BookLockEntry(window, (INT_PTR)entry, nullptr) == 1;
        if (locked) {
            SectionOpenEntryRequest request = {view, (uintptr_t)entry};
            const int opened = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
            // Opened: the lock and the reference went with the entry to its dialog.
            if (opened != PUMP_FAIL && opened != PUMP_HANDLED) return;
        }
    } catch (CTesException*) {
    }
    // Reached whenever the entry was not handed over, also after an exception. The lock is tested
    // again because the failed opening may have released it, and it is given up while the
    // reference still holds the record.
    if (locked && BackRecIsLocked(entry)) BackRecUnlock(entry);
    BackRecClose(entry, 0);
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    // The error is cleared once reported, so a later call doesn't find it and report it again.
    UtilClearError();
}

// The globe's address in the browser; an address that cannot be opened (no browser
// registered) says why instead of doing nothing.
void OpenAddress(HWND window, const std::string& address) {
    if (address.empty()) return;
    bool opened = false;
    try {
        opened = AppOpenUrl(window, address.c_str()) != FALSE;
    } catch (CTesException*) {
        opened = false;
    }
    if (opened) return;
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

}  // namespace

int UrlOnCardFieldActivated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    BackRecord record = (BackRecord)attr->entry;
    if (!row || record <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // The card's entry is selected before the mark acts, and a refused selection stops the
        // action.
        if (!BookSelectEntry(window, record)) return PUMP_FAIL;
        switch (row->fieldId) {
        case URL_F_NEED_LOGIN:
            // The account mark opens the card as a double click on it would.
            if (PumpObject* card = UrlFindAncestorOfType(window, object, URL_TYPE_CARD)) {
                PumpMsg open{};
                open.window = window;
                open.message = WM_LBUTTONDBLCLK;
                // The card gets a double click made up of window and message alone, so its own
                // handler does the opening. The other members are zero, and a handler for it can't
                // rely on a mouse position.
                PumpSendObjectEvent(window, card, &open, 0);
            }
            break;
        case URL_F_ID:
            // The attached-page mark opens the page; the contact mark opens the linked entry.
            if (row->format == 0x200001 && !WebShowEntryPage(window, record)) return PUMP_FAIL;
            if (row->format == 0x400001) OpenLinkedEntry(window, record);
            break;
        case URL_F_ADDRESS:
            OpenAddress(window, FieldText(record, URL_F_ADDRESS));
            break;
        default: break;
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The linked entry's name comes first, the typed name second. The fallback also covers a link that
// can't be opened and a linked entry with both names empty.
std::string UrlCardContactText(BackRecord record) {
    std::string text;
    if (record > 0 && BackRecHasLinks(record, kContactLinks)) {
        BackLink link = BackLinkOpenFirst(record, kContactLinks);
        // A failed open can come back as null or as -1, so both are ruled out before the link is
        // used or closed.
        BackRecord entry = link && link != (BackLink)-1 ? BackLinkOpenDestRecEx(link, 1) : 0;
        if (link && link != (BackLink)-1) BackLinkClose(link);
        if (entry > 0) {
            const std::string first = FieldText(entry, kContactFirstName), last = FieldText(entry, kContactLastName);
            // The blank is put in only between two names; if one is missing, the other stands
            // alone without a stray space.
            text = first.empty() || last.empty() ? first + last : first + " " + last;
            BackRecClose(entry, 0);
        }
    }
    return text.empty() ? FieldText(record, URL_F_CONTACT_NAME) : text;
}

// Has to succeed before cards are built: without these handlers tabs and marks would not answer
// clicks, and the data of a removed tab would never be freed. The first failure ends it with
// FALSE, and what was registered until then stays.
BOOL UrlRegisterCardTypes(HWND window) {
    struct Row {
        UINT type;
        int where;
        UINT message;
        PumpObjectHandlerProc handler;
    };
    static const Row kRows[] = {
        {URL_TYPE_CARD_TAB, PUMP_FRONT, WM_LBUTTONDOWN, UrlOnCardTabClick},
        {URL_TYPE_CARD_TAB, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, FreeCardTab},
        {URL_TYPE_CARD_FIELD, PUMP_FRONT, PUMP_MSG_LBUTTON_FORWARD, UrlOnCardFieldActivated},
        {URL_TYPE_CARD_FIELD, PUMP_APPEND, PUMP_MSG_QUERY_CURSOR, BookObjectSetDefaultCursor},
    };
    // The card is based on the block type and the marks on the element type, so both keep the
    // basic behaviour of those types and the table adds just what differs.
    if (!PumpSetObjectTypeBase(window, ELEM_TYPE_BLOCK, URL_TYPE_CARD)) return FALSE;
    if (!PumpSetObjectTypeBase(window, ELEM_TYPE_ELEMENT, URL_TYPE_CARD_FIELD)) return FALSE;
    for (const Row& r : kRows)
        if (!PumpAddObjectTypeEvent(window, r.type, r.where, r.message, r.handler)) return FALSE;
    return TRUE;
}
