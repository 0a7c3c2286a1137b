// Ids of the texts of a web-address card's clipboard lines (the account name's label is the
// card's own, IDS_URL_LABEL_ACCOUNT).
#pragma once

#include "web_res.h"

#define IDS_URL_CLIP_PASSWORD 52212  // label of the password line
