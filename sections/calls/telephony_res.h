// Ids of the telephony settings dialog and the telephony strings.
#pragma once

#define IDS_PHONE_LINE_EMPTY_NAME   1151
#define IDS_PHONE_LINE_NO_TEXT_NAME 1152
#define IDS_PHONE_LINE_UNUSABLE     1153
#define IDS_PHONE_CONFIG_TOO_BIG    1154
#define IDS_PHONE_NUMBER_PROMPT     1164
#define IDS_PHONE_ADDRESS_ITEM      1178
#define IDS_PHONE_STARTING          1179

#define HELP_ID_PHONE_DIALING       370
