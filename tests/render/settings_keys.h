// The registry keys the book window's settings live under, spelt out here rather than taken
// from the program's own definitions, so that the tests check where the values really go.
#pragma once

inline constexpr const char* kSettingsKey = "Software\\Kelva\\Tessarine\\99.1\\Settings";
inline constexpr const char* kUserSetupKey = "Software\\Kelva\\Tessarine\\99.1\\UserSetup";
