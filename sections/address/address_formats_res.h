// Resource ids of the address formats, the built-in countries and the ENVELOPEFORMAT dialog.
#pragma once

#define IDS_ADDR_COUNTRY_FIRST 31100   // built-in country names, 31100 + index
#define IDS_ADDR_FORMAT_COUNT 31998    // number of formats, as decimal text
#define IDS_ADDR_FORMAT_BUSINESS 32000 // business page format n: 32000 + n
#define IDS_ADDR_FORMAT_HOME 32026     // home page format n: 32026 + n
#define IDS_ADDR_FORMAT_LINE 32052     // combo box line of format n (%d)
#define IDS_ADDR_FORMAT_DEFAULT 32053  // default format number, as decimal text

#define IDC_ENVELOPE_COUNTRY 102
#define IDC_ENVELOPE_FORMAT 105
#define IDC_ENVELOPE_PREVIEW 106
#define IDC_ENVELOPE_USERS 107
#define IDC_ENVELOPE_HELP 99
