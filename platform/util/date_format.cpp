// Date text: a TesDateTime formatted by a picture ("dddd d", "yyyy-MM-dd HH:mm:ss")
// or by a style bit set built on the locale's own pictures.
#include "date_private.h"

#include <stdio.h>
#include <string.h>
#include <string>

namespace {

const int kOwnBufferSize = 256;
thread_local char t_ownBuffer[kOwnBufferSize];  // text handed out when the caller gives no buffer

void Number(std::string& out, int value, int width) {
    char text[16];
    snprintf(text, sizeof(text), "%0*d", width, value);
    out += text;
}

int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

// Letters as in the system's date and time pictures; anything else is literal,
// text in single quotes is literal and '' is a quote.
void FormatPicture(const TesDateTime* d, const char* picture, const DateTexts& t, std::string& out) {
    int weekday = DateWeekdayOfSerial(DateSerial(d->year, d->month, d->day));
    for (const char* p = picture; *p;) {
        char c = *p;
        if (c == '\'') {
            const char* end = strchr(p + 1, '\'');
            if (end == p + 1) {
                out += '\'';
            } else {
                out.append(p + 1, end ? end - (p + 1) : strlen(p + 1));
            }
            p = end ? end + 1 : p + strlen(p);
            continue;
        }
        if (!strchr("dMyhHmstg", c)) {
            out += c;
            p++;
            continue;
        }
        int n = 0;
        while (p[n] == c) n++;
        p += n;
        char designator[16];
        switch (c) {
        case 'd':
            if (n <= 2) Number(out, d->day, n);
            else out += n == 3 ? t.dayAbbr[weekday] : t.dayFull[weekday];
            break;
        case 'M':
            if (n <= 2) Number(out, d->month, n);
            else if (n == 3) out += t.monthAbbr[d->month - 1];
            else if (n == 4) out += t.monthFull[d->month - 1];
            else out += t.monthFull[d->month - 1][0];
            break;
        case 'y':
            if (n <= 2) Number(out, d->year % 100, n);
            else Number(out, d->year, 4);
            break;
        case 'h':
            Number(out, Hour12(d->hour), n == 1 || n == 3 ? 1 : 2);
            if (n >= 3) {
                DateDesignator(d->hour, true, designator, sizeof(designator));
                if (designator[0]) out += std::string(" ") + designator;
            }
            break;
        case 'H': Number(out, d->hour, n == 1 ? 1 : 2); break;
        case 'm': Number(out, d->minute, n == 1 ? 1 : 2); break;
        case 's': Number(out, d->second, n == 1 ? 1 : 2); break;
        case 't':
            DateDesignator(d->hour, true, designator, sizeof(designator));
            if (n == 1 && designator[0]) designator[1] = 0;
            out += designator;
            break;
        default: break;  // era: not shown
        }
    }
}

// Month cells keep times short: "9:30a" on a 12-hour clock, "9:30" on a 24-hour one.
void CellPicture(std::string& out) {
    UtilDateSettings s;
    UtilGetDateSettings(&s);
    out += s.is24Hour ? "H" : "h";
    out += std::string("'") + s.timeSep + "'mm";
    if (!s.is24Hour) out += "t";
}

void CellText(const TesDateTime* d, const DateTexts& t, std::string& out) {
    std::string picture;
    CellPicture(picture);
    if (picture.back() == 't') picture.pop_back();
    FormatPicture(d, picture.c_str(), t, out);
    char designator[16];
    DateDesignator(d->hour, false, designator, sizeof(designator));
    if (designator[0]) out += (char)(UINT_PTR)CharLowerA((LPSTR)(UINT_PTR)(BYTE)designator[0]);
}

// The picture a style stands for: date part, a blank, time part. False when
// the style names neither.
bool StylePicture(int style, const DateTexts& t, std::string& out) {
    std::string date, time;
    if (style & UTIL_DATE_LONG) date = t.longDate;
    else if (style & UTIL_DATE_SHORT) date = t.shortDate;
    if (style & UTIL_TIME_SECONDS) time = t.timeLong;
    else if (style & UTIL_TIME_SHORT) time = t.timeShort;
    else if (style & UTIL_TIME_CELL) CellPicture(time);
    else if (style & UTIL_TIME_AMPM) time = "tt";
    if (!(style & (UTIL_DATE_LONG | UTIL_DATE_SHORT | UTIL_TIME_SECONDS | UTIL_TIME_SHORT | UTIL_TIME_CELL |
                   UTIL_TIME_AMPM)))
        return false;
    out = date;
    if (!date.empty() && !time.empty()) out += ' ';
    out += time;
    return true;
}

}  // namespace

const char* UtilFormatDate(const TesDateTime* date, const char* picture, char* buf, int style, int size) {
    if (!date) return nullptr;
    if (!buf) {
        buf = t_ownBuffer;
        size = kOwnBufferSize;
    }
    if (size <= 0) return nullptr;
    if (DateIsMarker(date)) {
        buf[0] = 0;
        return buf;
    }
    if (!UtilIsValidDate(date)) return nullptr;
    DateTexts t;
    DateGetTexts(&t);
    std::string text;
    if (picture) {
        FormatPicture(date, picture, t, text);
    } else {
        std::string stylePicture;
        if (!StylePicture(style, t, stylePicture)) return nullptr;
        if ((style & UTIL_TIME_CELL) && !(style & (UTIL_TIME_SECONDS | UTIL_TIME_SHORT))) {
            // A picture has no lower-case designator, so the cell time is put together here.
            std::string cell;
            CellPicture(cell);
            stylePicture.resize(stylePicture.size() - cell.size());
            FormatPicture(date, stylePicture.c_str(), t, text);
            CellText(date, t, text);
        } else if (style == UTIL_TIME_AMPM) {
            // Alone, the designator follows the clock: nothing on a 24-hour clock.
            char designator[16];
            DateDesignator(date->hour, false, designator, sizeof(designator));
            text = designator;
        } else {
            FormatPicture(date, stylePicture.c_str(), t, text);
        }
    }
    DateCopyText(buf, size, text.c_str());
    return buf;
}

BOOL UtilFormatStyleText(int style, char* buf, int size) {
    if (!buf || size <= 0) return FALSE;
    DateTexts t;
    DateGetTexts(&t);
    std::string picture;
    if (!StylePicture(style, t, picture)) return FALSE;
    DateCopyText(buf, size, picture.c_str());
    return buf[0] != 0;
}
