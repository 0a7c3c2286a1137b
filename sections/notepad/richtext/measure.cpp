// Measurements in the formatting dialogs: twips shown in inches or centimetres with the
// user's decimal separator and negative form, and typed texts read back into twips.
#include "rtf_private.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "tsutil.h"
#include "util_locale.h"

namespace {

const long long kWholeCap = 1000000000000LL; // more digits than any page can hold

long long Abs(long long v) { return v < 0 ? -v : v; }

} // namespace

RtfMeasureSettings RtfCurrentMeasureSettings(HMODULE) {
    // Inches, a point and a leading minus: whatever the call below leaves unset keeps these
    // values.
    RtfMeasureSettings s = { 1, '.', 1 };
    UtilGetMeasureSettings(&s.system, &s.decimal, &s.negativeForm);
    return s;
}

std::string RtfFormatMeasure(long twips, const RtfMeasureSettings& s, const char* cmSuffix) {
    long long whole, fraction;
    const char* suffix;
    if (s.system == 1) {
        // Hundredths of an inch at 1440 twips to the inch, cut rather than rounded: 1000 twips
        // give 69, shown as 0.69. Abs widens to 64 bits before the multiplication, which could
        // overflow a long.
        const long long h = Abs(twips) * 100 / 1440;
        whole = h / 100;
        fraction = h % 100;
        suffix = "\"";
    } else {
        // Ten-thousandths of a centimetre, since an inch is 2.54 cm: 720 twips give 12700, split
        // below into 1 and 27, shown as 1.27.
        const long long h = Abs(twips) * 25400 / 1440;
        whole = h / 10000;
        fraction = (h % 10000) / 100;
        suffix = cmSuffix ? cmSuffix : "";
    }
    char text[96];
    const bool negative = twips < 0;
    if (negative && s.negativeForm == 0) {
        // A zero fraction is dropped with its separator, so 1440 twips read 1 and not 1.00; the
        // two-digit padding keeps 1.05 from reading 1.5.
        if (fraction) snprintf(text, sizeof text, "(%lld%c%02lld)%s", whole, s.decimal, fraction, suffix);
        else snprintf(text, sizeof text, "(%lld)%s", whole, suffix);
    } else {
        const char* sign = negative ? "-" : "";
        if (fraction) snprintf(text, sizeof text, "%s%lld%c%02lld%s", sign, whole, s.decimal, fraction, suffix);
        else snprintf(text, sizeof text, "%s%lld%s", sign, whole, suffix);
    }
    return text;
}

// Reads sign, whole part and fraction in turn and ignores what follows the digits, so a typed unit
// does no harm but is not used either: s.system alone decides the unit. On false, twips is left
// untouched.
bool RtfParseMeasure(const char* text, const RtfMeasureSettings& s, long long* twips) {
    std::string t = text ? text : "";
    size_t at = 0;
    while (at < t.size() && t[at] == ' ') ++at;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    bool negative = false;
    // The sign is looked for only where the user's negative form puts it: brackets for 0, a
    // trailing minus for 3 and 4, a leading minus otherwise. The closing bracket may be missing.
    if (s.negativeForm == 0) {
        if (at < t.size() && t[at] == '(') {
            negative = true;
            ++at;
            if (!t.empty() && t.back() == ')') t.pop_back();
        }
    } else if (s.negativeForm == 3 || s.negativeForm == 4) {
        if (!t.empty() && t.back() == '-') {
            negative = true;
            t.pop_back();
        }
    } else if (at < t.size() && t[at] == '-') {
        negative = true;
        ++at;
    }
    while (at < t.size() && t[at] == ' ') ++at;
    // The whole part is read in 64 bits and capped: a long row of digits must never wrap
    // into a small or negative measurement.
    long long whole = 0;
    bool digits = false;
    while (at < t.size() && isdigit((unsigned char)t[at])) {
        if (whole < kWholeCap) whole = whole * 10 + (t[at] - '0');
        ++at;
        digits = true;
    }
    long long fraction = 0;
    if (at < t.size() && t[at] == s.decimal) {
        ++at;
        const size_t first = at;
        while (at < t.size() && isdigit((unsigned char)t[at])) {
            if (fraction < kWholeCap) fraction = fraction * 10 + (t[at] - '0');
            ++at;
            digits = true;
        }
        while (fraction > 100) fraction /= 100;
        // A single digit means tenths: .5 becomes 50, while .05 also arrives as 5 and stays so
        // because its first digit is 0.
        if (fraction < 10 && at > first && t[first] != '0') fraction *= 10;
    }
    // Digits on either side of the separator are enough: .5 is accepted, a lone separator or an
    // empty text is not.
    if (!digits) return false;
    const long long hundredths = whole * 100 + fraction;
    const long long scaled = s.system == 1 ? hundredths * 1440 : hundredths * 144000 / 254;
    // Rounds up to a whole twip to offset the cut made when formatting: 0.69 inch is 99360
    // hundredths of a twip, giving 994 twips, which show as 0.69 again; 993 would show as 0.68.
    const long long value = (scaled + 99) / 100;
    *twips = negative ? -value : value;
    return true;
}
