// Resource ids of the splash screen: its font face, text halves and text rectangle.
#pragma once

#define IDS_SPLASH_FACE     30151
#define IDS_SPLASH_TEXT_A   12
#define IDS_SPLASH_TEXT_B   5
#define IDS_SPLASH_RECT     13
