// Ids of the texts of a web-address card's clipboard lines.
#pragma once

#define IDS_URL_CLIP_ACCOUNT  52211  // label of the account name line
#define IDS_URL_CLIP_PASSWORD 52212  // label of the password line
