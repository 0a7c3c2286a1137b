// Ids of the web link dialog INTERNETLINK.
#pragma once

#define IDC_WEBLINK_DESCRIPTION    100
#define IDC_WEBLINK_URL            101
