// A contact as others ask for it with 5453: its title and short description, the twelve text
// forms of copying (plain rows or the vCard), the texts another section's entry is made from,
// and the labelled values the rows' callbacks write.
#include "address_entry_text.h"

#include <string.h>

#include <string>
#include <vector>

#include "address_formats.h"
#include "address_private.h"
#include "address_text.h"
#include "section_class.h"
#include "app_state.h"
#include "entry/entry.h"
#include "exchange/calobj/calobj.h"
#include "section_instance.h"

using namespace addr;

namespace {

// Matched against the low 16 bits of the request's format. AddrRenderEntryText tests the range
// from kTitle to kTitleWithDate, so a new kind must extend that range.
enum Kind { kTitle = 1, kDescription = 2, kTextForm = 3, kConversion = 4, kTitleWithDate = 5 };
const UINT IDS_DEFAULT_SECTION_NAME = 72;
const UINT IDS_FREETIME_LABEL = 53612;
const UINT IDS_EXTENSION_LABEL = 53613;
// Travels in the word of the birthday and anniversary rows; AddrEntryFieldText passes it through
// AddrResolvePageWord and on to UtilFormatDate.
const uint16_t kDateStyle = 2;
const int16_t kEnd = RECORD_TEXT_END_LINE;
const int16_t kBefore = RECORD_TEXT_LABEL_FIRST;
const int16_t kNoField = RECORD_TEXT_NO_FIELD;
const int16_t kBreak = RECORD_TEXT_NO_FIELD | RECORD_TEXT_ALWAYS_LABEL | RECORD_TEXT_END_LINE;
// Field label positions the texts use.
enum { kLabelCategories = 5, kLabelDepartment = 14, kLabelAssistant = 15, kLabelMailMerge = 21, kLabelBirthday = 22,
       kLabelAnniversary = 23, kLabelSpouse = 24, kLabelChildren = 25 };

typedef std::vector<RecordTextField> Rows;

// ---- Labels and values

AddrViewState* ViewOf(void* context) {
    // The context of the row callbacks is the request itself, and its view member holds the
    // section instance. With no view state the label helpers return an empty label, and the value
    // is still written.
    auto* request = (EntryTextRequest*)context;
    return request ? AddrGetViewState((SectionInstance*)request->view) : nullptr;
}

// Takes the mnemonic marks out, since the label goes into plain text. A null list gives an empty
// label.
std::string Label(HGLOBAL list, int n) { return StripMnemonics(list ? AddrLabelNth(list, n) : ""); }

std::string FieldLabel(void* context, int n) {
    AddrViewState* view = ViewOf(context);
    return view ? Label(view->fieldLabels, n) : std::string();
}

std::string SlotLabel(void* context, int field, int slot) {
    AddrViewState* view = ViewOf(context);
    if (!view) return std::string();
    // Each list counts its slots from 0, so the same slot number means a different label for each
    // field. Any field not named here is looked up among the custom labels.
    switch (field) {
    case ADDR_F_PHONE: return Label(view->phoneLabels, slot);
    case ADDR_F_EMAIL: return Label(view->emailLabels, slot);
    case ADDR_F_URL: return Label(view->urlLabels, slot);
    default: return Label(view->customLabels, slot);
    }
}

std::string StringLabel(UINT id) {
    std::string text = LoadString(id);
    if (text.empty()) UtilRaiseError(41, id);
    return StripMnemonics(text);
}

// An absent field and a field without data both read as empty, so callers need only test for empty
// text.
std::string Plain(BackRecord record, int field) {
    if (!BackFieldExists(record, field)) return std::string();
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

std::string Labelled(const std::string& label, const std::string& value) { return label + ": " + value; }

// A slot's number and extension: "label: number ext. 12"; an extension alone, with the phone
// label only when asked.
std::string PhoneText(void* context, BackRecord record, int slot, bool labelWithoutNumber) {
    // Number and extension are paired by slot: both are read from the same position of their own
    // lists.
    const std::string number = ItemText(record, ADDR_F_PHONE, slot);
    const std::string extension = ItemText(record, ADDR_F_EXTN, slot);
    if (number.empty() && extension.empty()) return std::string();
    std::string text;
    if (!number.empty() || labelWithoutNumber) text = Labelled(SlotLabel(context, ADDR_F_PHONE, slot), number);
    if (!extension.empty()) {
        // Labelled already ends in a space when the number is empty, so a space is added only
        // after a number. With the label asked for, an extension alone reads "label: ext. 12".
        if (!number.empty()) text += ' ';
        text += StringLabel(IDS_EXTENSION_LABEL) + " " + extension;
    }
    return text;
}

// Sets the answers that the callbacks share: 1 for nothing to write, 3 when *out holds the text's
// block, 0 for failure. Empty text is therefore not an error, and the block passes to the caller.
int Answer(const std::string& text, HGLOBAL* out) {
    if (text.empty()) return 1;
    *out = AddrTextToGlobal(text);
    return *out ? 3 : 0;
}

int Unhandled() {
    // Reached when a row list pairs a callback with a field it has no branch for; a new row needs
    // a branch in its callback as well.
    UtilRaiseError(1, "An Address text row names a field its callback does not write.");
    return 0;
}

// The lines of a page's visible phone, e-mail or web slots, joined by line breaks.
std::string VisibleLines(void* context, BackRecord record, int page, int field) {
    // The counts match a page's controls: four telephones, two e-mails, one web address.
    const int lines = field == ADDR_F_PHONE ? 4 : field == ADDR_F_EMAIL ? 2 : 1;
    std::string text;
    for (int line = 0; line < lines; ++line) {
        // A pair naming no slot of the field shows nothing.
        const int slot = AddrVisibleSlot(record, page, field, line);
        if (slot < 0) continue;
        std::string one;
        if (field == ADDR_F_PHONE) {
            // The label is kept even for an extension alone, as this line stands among others of
            // the same page.
            one = PhoneText(context, record, slot, true);
        } else {
            const std::string value = ItemText(record, field, slot);
            if (!value.empty()) one = Labelled(SlotLabel(context, field, slot), value);
        }
        if (one.empty()) continue;
        // Added only between lines that were written, so an empty slot leaves no blank line.
        if (!text.empty()) text += "\r\n";
        text += one;
    }
    return text;
}

}  // namespace

// ---- Row callbacks

int AddrEntryFieldText(HWND, void* context, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    if (!BackFieldExists(record, ADDR_F_CURRENT_ADDRESS)) return 0;
    // The row's dateStyle has two uses here: for telephone, e-mail and web rows it names the page,
    // for dates the style. The other fields ignore the result.
    const int word = AddrResolvePageWord(record, row->dateStyle, TRUE);
    const int field = row->fieldId;
    switch (field) {
    case ADDR_F_CATEGORIES: {
        std::vector<std::string> items = ReadList(record, field);
        std::string joined;
        const char separator = UtilGetListSeparator();
        for (const std::string& item : items) {
            // Skipped so that no separators run together: "Friends", "" and "Golf" with a comma
            // give "Friends,Golf".
            if (item.empty()) continue;
            if (!joined.empty()) joined += separator;
            joined += item;
        }
        return joined.empty() ? 1 : Answer(Labelled(FieldLabel(context, kLabelCategories), joined), out);
    }
    case ADDR_F_PHONE:
    case ADDR_F_EMAIL:
    case ADDR_F_URL:
        // A word that names no address page means nothing to write, not a failure. The test also
        // keeps VisibleLines from being asked for such a page.
        if (word < 0 || word >= ADDR_ADDRESS_PAGES) return 1;
        return Answer(VisibleLines(context, record, word, field), out);
    case ADDR_F_FREETIME_URL: {
        const std::string value = Plain(record, field);
        // This label comes from the string table, not from the view's field labels as those of the
        // neighbouring cases do.
        return value.empty() ? 1 : Answer(Labelled(StringLabel(IDS_FREETIME_LABEL), value), out);
    }
    case ADDR_F_MAIL_MERGE_NAME:
    case ADDR_F_SPOUSE:
    case ADDR_F_CHILDREN: {
        const std::string value = Plain(record, field);
        const int label = field == ADDR_F_MAIL_MERGE_NAME ? kLabelMailMerge : field == ADDR_F_SPOUSE ? kLabelSpouse
                                                                                                      : kLabelChildren;
        return value.empty() ? 1 : Answer(Labelled(FieldLabel(context, label), value), out);
    }
    case ADDR_F_BIRTHDAY:
    case ADDR_F_ANNIVERSARY: {
        if (!BackFieldExists(record, field)) return 1;
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(record, field, nullptr);
        // A date that is absent was answered with 1 above; a field that exists but yields no data
        // is a failure.
        if (!date) return 0;
        char text[128] = "";
        UtilFormatDate(date, nullptr, text, word, (int)sizeof text);
        // The buffer starts empty, so a date for which no text is written drops the whole line,
        // label included.
        if (!text[0]) return 1;
        return Answer(Labelled(FieldLabel(context, field == ADDR_F_BIRTHDAY ? kLabelBirthday : kLabelAnniversary), text),
                      out);
    }
    default:
        // The custom fields are numbered without gaps, so the distance from the first one is the
        // slot of the label: the fourth field takes label 3.
        if (field >= ADDR_F_CUSTOM_FIRST && field <= ADDR_F_CUSTOM_LAST) {
            const std::string value = Plain(record, field);
            return value.empty() ? 1
                                 : Answer(Labelled(SlotLabel(context, field, field - ADDR_F_CUSTOM_FIRST), value), out);
        }
        return Unhandled();
    }
}

int AddrEntryPageField(HWND, void*, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    const int field = row->fieldId;
    // The range test relies on the address fields being numbered in one run from ADDR_F_ADDRESS to
    // ADDR_F_COUNTRY.
    if (field != ADDR_F_POSITION && field != ADDR_F_COMPANY && (field < ADDR_F_ADDRESS || field > ADDR_F_COUNTRY))
        return Unhandled();
    // Writes the bare value and ignores the word in the row: the page is always resolved from 999,
    // with FALSE where the other callbacks pass TRUE.
    return Answer(ItemText(record, field, AddrResolvePageWord(record, 999, FALSE)), out);
}

int AddrEntryPageFieldText(HWND, void* context, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    // For position, company, address parts, department and assistant the result is a page; for
    // telephone, e-mail and web it is a slot of the record. This differs from AddrEntryFieldText,
    // where the same word on a telephone row names a page.
    const int word = AddrResolvePageWord(record, row->dateStyle, TRUE);
    const int field = row->fieldId;
    switch (field) {
    case ADDR_F_POSITION:
    case ADDR_F_COMPANY:
    case ADDR_F_ADDRESS:
    case ADDR_F_CITY:
    case ADDR_F_STATE:
    case ADDR_F_ZIP:
    case ADDR_F_COUNTRY: return Answer(ItemText(record, field, word), out);
    case ADDR_F_DEPARTMENT:
    case ADDR_F_ASSISTANT: {
        const std::string value = ItemText(record, field, word);
        if (value.empty()) return 1;
        return Answer(Labelled(FieldLabel(context, field == ADDR_F_DEPARTMENT ? kLabelDepartment : kLabelAssistant), value),
                      out);
    }
    // Passing false leaves an extension without a number unlabelled.
    case ADDR_F_PHONE: return Answer(PhoneText(context, record, word, false), out);
    case ADDR_F_EMAIL:
    case ADDR_F_URL: {
        const std::string value = ItemText(record, field, word);
        return value.empty() ? 1 : Answer(Labelled(SlotLabel(context, field, word), value), out);
    }
    default: return Unhandled();
    }
}

int AddrEntryObjectText(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out) {
    auto* request = (EntryTextRequest*)context;
    DWORD bytes = 0;
    // Writes the whole contact as one text in the current vCard format; the row itself is not
    // looked at.
    HGLOBAL block = ExpWriteEntryObject(0, request ? (SectionInstance*)request->view : nullptr, record, &bytes,
                                        g_App.CurrentVCardFormat);
    if (!block) return 0;
    // An empty object still comes with a block, which is freed here because answer 1 hands none
    // over.
    if (!bytes) {
        GlobalFree(block);
        return 1;
    }
    *out = block;
    return 3;
}

namespace {

// ---- The row lists

RecordTextField Field(int field, const char* separator = nullptr, int16_t flags = kEnd, uint16_t word = 0) {
    // The initialisers go by position, so their order must follow the members of RecordTextField.
    return {field, word, nullptr, separator, flags, nullptr};
}
RecordTextField Call(RecordTextProvider provider, int field, uint16_t word, int16_t flags = kEnd,
                     const char* separator = nullptr) {
    // The no-field flag is set on every provider row, even when a field number is given: that
    // number is there for the callback to branch on.
    return {field, word, nullptr, separator, (int16_t)(flags | kNoField), provider};
}
// Separates groups of lines. It has neither field nor provider, so its flags and the single space
// are all it carries.
RecordTextField Break() { return {0, 0, nullptr, " ", kBreak, nullptr}; }

void Add(Rows& rows, const Rows& more) { rows.insert(rows.end(), more.begin(), more.end()); }

Rows TitleRows() {
    // Each separator goes before its field: "Dr Ann Lee - Acme". No row ends the line, as the
    // result is a one-line title.
    return {Field(ADDR_F_TITLE, nullptr, 0), Field(ADDR_F_FIRST_NAME, " ", kBefore), Field(ADDR_F_LAST_NAME, " ", kBefore),
            Field(ADDR_F_COMPANY, " - ", kBefore)};
}

Rows NameLine(bool endLine = true) {
    // The first three separators follow their fields, while the suffix brings its comma in front:
    // "Dr Ann B. Lee, Jr.". The last name has no separator of its own for that reason. Without
    // endLine the name can stand alone, as Conversion uses it.
    return {Field(ADDR_F_TITLE, " ", 0), Field(ADDR_F_FIRST_NAME, " ", 0), Field(ADDR_F_MIDDLE_NAME, " ", 0),
            Field(ADDR_F_LAST_NAME, nullptr, 0), Field(ADDR_F_SUFFIX, ", ", (int16_t)(kBefore | (endLine ? kEnd : 0)))};
}

Rows Slots() {
    Rows rows;
    // Goes through every slot of the record, whether or not a page shows it, with the slot number
    // in the row's word. Empty slots are answered with 1 by the callback.
    for (int slot = 0; slot < ADDR_PHONE_SLOTS; ++slot) rows.push_back(Call(AddrEntryPageFieldText, ADDR_F_PHONE, slot));
    for (int slot = 0; slot < ADDR_EMAIL_SLOTS; ++slot) rows.push_back(Call(AddrEntryPageFieldText, ADDR_F_EMAIL, slot));
    for (int slot = 0; slot < ADDR_URL_SLOTS; ++slot) rows.push_back(Call(AddrEntryPageFieldText, ADDR_F_URL, slot));
    return rows;
}

Rows Personal() {
    // Only the two date rows carry a style; the loop below needs the custom field numbers to be
    // consecutive.
    Rows rows = {Call(AddrEntryFieldText, ADDR_F_MAIL_MERGE_NAME, 0), Call(AddrEntryFieldText, ADDR_F_BIRTHDAY, kDateStyle),
                 Call(AddrEntryFieldText, ADDR_F_ANNIVERSARY, kDateStyle), Call(AddrEntryFieldText, ADDR_F_SPOUSE, 0),
                 Call(AddrEntryFieldText, ADDR_F_CHILDREN, 0)};
    for (int field = ADDR_F_CUSTOM_FIRST; field <= ADDR_F_CUSTOM_LAST; ++field)
        rows.push_back(Call(AddrEntryFieldText, field, 0));
    return rows;
}

Rows Closing() {
    // Notes are read straight from the record without a label and come last, so that row asks for
    // no line end.
    return {Call(AddrEntryFieldText, ADDR_F_FREETIME_URL, 0), Call(AddrEntryFieldText, ADDR_F_CATEGORIES, 0),
            Field(ADDR_F_NOTES, nullptr, 0)};
}

Rows StaffOf(uint16_t word) {
    return {Call(AddrEntryPageFieldText, ADDR_F_ASSISTANT, word), Call(AddrEntryPageFieldText, ADDR_F_DEPARTMENT, word)};
}

Rows PageLines(uint16_t word) {
    // The word is a page here, so only the slots visible on that page are written, unlike Slots,
    // which takes them all.
    return {Call(AddrEntryFieldText, ADDR_F_PHONE, word), Call(AddrEntryFieldText, ADDR_F_EMAIL, word),
            Call(AddrEntryFieldText, ADDR_F_URL, word)};
}

Rows AllFields(bool homeOrder) {
    Rows rows;
    // Decides which address leads. The normal order gives the full block of page 0, then the
    // address lines of page 1. Home order gives the block of page 1, then the position and address
    // lines of page 0. Assistant and department follow page 0 in both.
    if (!homeOrder) {
        rows = {Call(AddrFormatBlockText, 0, 0)};
        Add(rows, StaffOf(0));
        rows.push_back(Break());
        rows.push_back(Call(AddrFormatAddressLines, 0, 1));
    } else {
        rows = {Call(AddrFormatBlockText, 0, 1), Break(), Call(AddrEntryPageFieldText, ADDR_F_POSITION, 0),
                Call(AddrFormatAddressLines, 0, 0)};
        Add(rows, StaffOf(0));
    }
    rows.push_back(Break());
    Add(rows, Slots());
    rows.push_back(Break());
    Add(rows, Personal());
    rows.push_back(Break());
    Add(rows, Closing());
    return rows;
}

Rows Summary(uint16_t word) {
    Rows rows = {Call(AddrFormatBlockText, 0, word)};
    // The same word selects the page for the block and for the visible lines; assistant and
    // department are added for 998 but not for 997.
    if (word == 998) Add(rows, StaffOf(word));
    Add(rows, PageLines(word));
    Add(rows, Closing());
    return rows;
}

Rows PersonalSummary() {
    Rows rows = {Call(AddrFormatNameLines, 0, 0)};
    Add(rows, Personal());
    Add(rows, Closing());
    return rows;
}

Rows FormSix(bool business) {
    Rows rows = NameLine();
    if (business) {
        rows.push_back(Call(AddrEntryPageField, ADDR_F_POSITION, 0));
        rows.push_back(Call(AddrEntryPageField, ADDR_F_COMPANY, 0));
    }
    // Writes the same telephone slot as form 5: 6 for business, otherwise 9. The general set,
    // which has no form 5, also arrives here with business false and gets slot 9 without position
    // or company.
    rows.push_back(Call(AddrEntryPageFieldText, ADDR_F_PHONE, business ? 6 : 9));
    return rows;
}

// The twelve forms of one set: business 0, home 1, general 2.
Rows TextForm(int set, int index) {
    // For the general set both tests fail, so AllFields gets the normal order. Its forms 0, 1, 4
    // and 5 are empty row lists.
    const bool general = set == 2, business = set == 0;
    switch (index) {
    case 0: return general ? Rows() : Rows{Call(AddrFormatBlockText, 0, 999)};
    case 1: return general ? Rows() : Rows{Call(AddrFormatAddressLines, 0, 999)};
    case 2: return AllFields(set == 1);
    case 3: return {Call(AddrFormatNameLines, 0, 0)};
    case 4: return general ? Rows() : Rows{Call(AddrEntryFieldText, ADDR_F_PHONE, 0)};
    case 5: return general ? Rows() : Rows{Call(AddrEntryPageFieldText, ADDR_F_PHONE, business ? 6 : 9)};
    case 6: return FormSix(business);
    case 7: return {Field(ADDR_F_NOTES, nullptr, 0)};
    case 8: return Summary(997);
    case 9: return Summary(998);
    case 10: return PersonalSummary();
    // No flags, so no line end is asked for after the vCard text.
    case 11: return {Call(AddrEntryObjectText, 0, 0, 0)};
    default: return Rows();
    }
}

Rows PageZeroFields() {
    Rows rows = {Call(AddrEntryPageFieldText, ADDR_F_POSITION, 0), Call(AddrEntryPageFieldText, ADDR_F_COMPANY, 0)};
    // City and state end in a space instead of a line end, and the zip ends the line: "Boston MA
    // 02110".
    Rows address = {Call(AddrEntryPageFieldText, ADDR_F_ADDRESS, 0), Call(AddrEntryPageFieldText, ADDR_F_CITY, 0, 0, " "),
                    Call(AddrEntryPageFieldText, ADDR_F_STATE, 0, 0, " "), Call(AddrEntryPageFieldText, ADDR_F_ZIP, 0),
                    Call(AddrEntryPageFieldText, ADDR_F_COUNTRY, 0)};
    Add(rows, address);
    Add(rows, StaffOf(0));
    return rows;
}

Rows PageOneAddress() {
    // The same line layout as the address of page 0, but without position, company, assistant and
    // department.
    return {Call(AddrEntryPageFieldText, ADDR_F_ADDRESS, 1), Call(AddrEntryPageFieldText, ADDR_F_CITY, 1, 0, " "),
            Call(AddrEntryPageFieldText, ADDR_F_STATE, 1, 0, " "), Call(AddrEntryPageFieldText, ADDR_F_ZIP, 1),
            Call(AddrEntryPageFieldText, ADDR_F_COUNTRY, 1)};
}

Rows ConversionRest() {
    Rows rows = Slots();
    Add(rows, Personal());
    rows.push_back(Call(AddrEntryFieldText, ADDR_F_FREETIME_URL, 0));
    // Must stay last: the row has no line end, so a row added after it would run on from the
    // notes.
    rows.push_back(Field(ADDR_F_NOTES, nullptr, 0));
    return rows;
}

Rows Conversion(bool business, int index) {
    // Index 1 is the name alone. Index 0 is the name line and everything else, and any other index
    // is everything but the name.
    if (index == 1) return NameLine(false);
    Rows rows = index == 0 ? NameLine() : Rows();
    // Only the order of the two pages differs; both are always written.
    if (business) {
        Add(rows, PageZeroFields());
        Add(rows, PageOneAddress());
    } else {
        Add(rows, PageOneAddress());
        Add(rows, PageZeroFields());
    }
    Add(rows, ConversionRest());
    return rows;
}

bool IsVCardFormat(UINT format) {
    // Zero is refused first, so a request without a format cannot match a table entry that is 0.
    return format && (format == g_App.ClipboardFormats[APP_CF_VCARD21] || format == g_App.ClipboardFormats[APP_CF_VCARD30]);
}

int BuildInto(HWND window, EntryTextRequest* request, BackRecord record, const Rows& rows) {
    int size = 0;
    // On success the block's handle goes out in reserved[0] and its length in size, and the
    // requester then holds the block. On failure neither is set here.
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, &size, rows.data(), (int)rows.size());
    if (!block) return PUMP_FAIL;
    request->reserved[0] = (uintptr_t)block;
    request->size = size;
    return PUMP_HANDLED;
}

std::string DefaultName(SectionInstance* section) {
    // Prefers the section class's own text; the string from the resources stands in when any link
    // of the chain is null.
    if (section && section->sectionClass && section->sectionClass->kindText) return section->sectionClass->kindText;
    return LoadString(IDS_DEFAULT_SECTION_NAME);
}

int RenderTitle(HWND window, EntryTextRequest* request, BackRecord record, int kind) {
    // Cleared before anything can fail, so this kind never leaves an old date in the request.
    if (kind == kTitleWithDate) memset(&request->when, 0, sizeof request->when);
    const Rows rows = TitleRows();
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, nullptr, rows.data(), (int)rows.size());
    if (!block) return PUMP_FAIL;
    std::string text;
    if (const char* p = (const char*)GlobalLock(block)) {
        text = p;
        GlobalUnlock(block);
    }
    // GlobalFree returns null on success; any other value means the block was not freed.
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return PUMP_FAIL;
    }
    if (text.empty()) text = DefaultName((SectionInstance*)request->view);
    // Without a buffer there is nothing to fill, which counts as handled. The block was already
    // built and freed by then, so failures there are still reported.
    if (!request->text || request->size <= 0) return PUMP_HANDLED;
    UtilFormatText(request->text, request->size, "%s", text.c_str());
    if (kind == kDescription) {
        // A text of more than 40 characters keeps its first 39 and gains three dots: 42 characters
        // and the terminator, 43 bytes, which a buffer of 44 holds. Smaller buffers keep the text
        // as it was cut by the formatting.
        if (request->size >= 44 && strlen(request->text) > 40) strcpy(request->text + 39, "...");
        // Makes the description one line; a CR LF pair becomes two spaces, so the length does not
        // change.
        for (char* p = request->text; *p; ++p)
            if (*p == '\r' || *p == '\n') *p = ' ';
    }
    return PUMP_HANDLED;
}

}  // namespace

int AddrTextFormSet(int rawSelector) {
    if (rawSelector == ADDR_SEL_GENERAL) return 2;
    // Every selector not named here, unknown values included, counts as home.
    return rawSelector == ADDR_SEL_PAGE0 || rawSelector == ADDR_SEL_PAGE2 || rawSelector == ADDR_SEL_PAGE3 ? 0 : 1;
}

int AddrRenderEntryText(PumpMsg* msg, uintptr_t* data) {
    auto* own = (SectionInstance*)data[0];
    auto* request = (EntryTextRequest*)msg->lParam;
    // A request for another section's view is passed on, so that section's own handler can answer
    // it.
    if (!request || (SectionInstance*)request->view != own) return PUMP_CONTINUE;
    // Only the low 16 bits count; whatever lies above them is ignored.
    const int kind = (int)(uint16_t)request->format;
    if (kind < kTitle || kind > kTitleWithDate) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    HWND window = msg->window;
    try {
        switch (kind) {
        case kTextForm: {
            // The request carries its inputs in reserved: [1] is the index of the form and [2] the
            // clipboard format. The result goes out in [0].
            const UINT format = (UINT)request->reserved[2];
            // Comes before the check of the current address, which a vCard does not need. The
            // requested format is used here, while form 11 takes the application's current one.
            if (IsVCardFormat(format)) {
                DWORD bytes = 0;
                HGLOBAL block = ExpWriteEntryObject(0, own, record, &bytes, format);
                if (!block) return PUMP_FAIL;
                request->reserved[0] = (uintptr_t)block;
                request->size = (int)bytes;
                return PUMP_HANDLED;
            }
            // The row lists depend on the current address: it selects the set, and
            // AddrEntryFieldText fails without it.
            if (!BackFieldExists(record, ADDR_F_CURRENT_ADDRESS)) return PUMP_FAIL;
            const int set = AddrTextFormSet(ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0));
            return BuildInto(window, request, record, TextForm(set, (int)request->reserved[1]));
        }
        case kConversion: {
            if (!BackFieldExists(record, ADDR_F_CURRENT_ADDRESS)) return PUMP_FAIL;
            const int raw = ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0);
            // Tests the stored number itself, not AddrTextFormSet; 0, 2, 3 and 4 put page 0 before
            // page 1.
            const bool business = raw == 0 || raw == 2 || raw == 3 || raw == 4;
            return BuildInto(window, request, record, Conversion(business, (int)request->reserved[1]));
        }
        // The range test above leaves only the title, the description and the title with date for
        // this branch.
        default: return RenderTitle(window, request, record, kind);
        }
    } catch (CTesException*) {
        // Errors raised as exceptions while the text is built end here as a failed request and do
        // not reach the message pump.
        return PUMP_FAIL;
    }
}
