// Ids of the texts of the Web addresses options.
#pragma once

#define IDS_URL_SECURITY_KEPT 52233  // account security stays on: the password was not confirmed
