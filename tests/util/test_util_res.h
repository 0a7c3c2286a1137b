// Strings the utility tests put in their own executable's resources.
#pragma once

#define IDS_TEST_CONTEXT  900
#define IDS_TEST_MESSAGE  901
