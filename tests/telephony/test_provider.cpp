// The telephony layer: Wine's own service for initialisation, countries and locations; the
// simulated lines for devices, configuration, translation and dialling.
#include <tapi.h>

#include <string.h>

#include <string>
#include <vector>

#include "dialogs.h"
#include "sections/calls/phone.h"
#include "telephony_fixture.h"
#include "tsutil.h"
#include "util_tapi.h"

namespace {

// A size-prefixed block asked for with `ask` and grown until it fits; rounds counts the asks.
template <typename Ask>
std::vector<BYTE> Grown(Ask ask, DWORD start, int* rounds = nullptr) {
    // The first DWORD of the block tells the provider its size, and the second brings back the
    // size needed. Starting from 24 bytes with 5000 needed, the second round asks with 5000. Any
    // failure but "too small", or eight rounds without a fit, gives an empty vector.
    std::vector<BYTE> block(start);
    for (int n = 1; n <= 8; ++n) {
        // Clears what the round before left, so that the needed size read below comes from this
        // ask.
        memset(block.data(), 0, block.size());
        ((DWORD*)block.data())[0] = (DWORD)block.size();
        LONG r = ask(block.data());
        if (r != 0 && (DWORD)r != UTIL_TAPI_TOO_SMALL) return {};
        DWORD need = ((DWORD*)block.data())[1];
        // Success alone is not enough: a TAPI call can return 0 with a block that holds only part
        // of the data and a needed size above the one given.
        if (r == 0 && need <= block.size()) {
            if (rounds) *rounds = n;
            return block;
        }
        // Doubles when the provider names no larger size, so that each round asks with a bigger
        // block than the last.
        block.resize(need > block.size() ? need : block.size() * 2);
    }
    return {};
}

struct Country {
    DWORD id, code;
    std::string name;
};

std::vector<Country> Countries(DWORD id, int* rounds = nullptr) {
    // 24 bytes is just the fixed part of LINECOUNTRYLIST, so any entry at all makes the first ask
    // too small and exercises the growing.
    auto block = Grown([&](void* b) { return UtilTapiGetCountry(nullptr, id, UTIL_TAPI_VERSION, b); }, 24, rounds);
    std::vector<Country> out;
    if (block.empty()) return out;
    auto* list = (const LINECOUNTRYLIST*)block.data();
    for (DWORD i = 0; i < list->dwNumCountries; ++i) {
        // Offsets count from the start of the block, not from the entry. This holds for the names
        // too.
        auto* e = (const LINECOUNTRYENTRY*)(block.data() + list->dwCountryListOffset) + i;
        out.push_back({e->dwCountryID, e->dwCountryCode,
                       std::string((const char*)block.data() + e->dwCountryNameOffset,
                                   strnlen((const char*)block.data() + e->dwCountryNameOffset, e->dwCountryNameSize))});
    }
    return out;
}

struct Location {
    DWORD id;
    std::string name, city;
    DWORD country;
};

// current is written only when the call succeeds, so the caller gives it a value first. The 44
// bytes asked for at the start are the fixed part of LINETRANSLATECAPS.
std::vector<Location> Locations(DWORD* current) {
    auto block = Grown([&](void* b) { return UtilTapiGetTranslateCaps(nullptr, UTIL_TAPI_VERSION, b); }, 44);
    std::vector<Location> out;
    if (block.empty()) return out;
    auto* caps = (const LINETRANSLATECAPS*)block.data();
    *current = caps->dwCurrentLocationID;
    for (DWORD i = 0; i < caps->dwNumLocations; ++i) {
        auto* l = (const LINELOCATIONENTRY*)(block.data() + caps->dwLocationListOffset) + i;
        out.push_back({l->dwPermanentLocationID, (const char*)block.data() + l->dwLocationNameOffset,
                       (const char*)block.data() + l->dwCityCodeOffset, l->dwCountryID});
    }
    return out;
}

std::string LineName(DWORD device) {
    void* caps = PhoneGetLineCaps(nullptr, device, UTIL_TAPI_VERSION);
    if (!caps) return "<none>";
    char name[256] = "";
    PhoneLineName(caps, name, sizeof name);
    free(caps);
    return name;
}

// Translation through the provider: {dialable, displayable}, or the failure code.
std::pair<std::string, std::string> Translate(const char* number, LONG* failure = nullptr) {
    // Grown returns only a block, so the provider's code is caught here by the lambda. It holds
    // the result of the last ask, 0 on success.
    LONG r = 0;
    auto block = Grown(
        [&](void* b) {
            r = UtilTapiTranslateAddress(nullptr, 0, UTIL_TAPI_VERSION, number, 0, 2, b);
            return r;
        },
        1064);
    if (failure) *failure = r;
    if (block.empty()) return {};
    auto* out = (const LINETRANSLATEOUTPUT*)block.data();
    return {(const char*)block.data() + out->dwDialableStringOffset,
            (const char*)block.data() + out->dwDisplayableStringOffset};
}

// Adds a dialling location through the simulated properties dialog.
void AddLocation(const char* name, const char* country, const char* area) {
    // The answer is registered before the dialog opens, since UtilTapiTranslateDialog returns only
    // after it has closed. The fields are filled first, then the script clicks OK.
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        SetDlgItemTextA(d, 100, name);
        SetDlgItemTextA(d, 101, country);
        SetDlgItemTextA(d, 102, area);
    });
    ASSERT_EQ(UtilTapiTranslateDialog(0, UTIL_TAPI_VERSION, nullptr, nullptr), 0);
}

// Waits for messages posted to the window, up to ms milliseconds.
std::vector<LPARAM> Posted(HWND window, UINT message, DWORD ms) {
    // Waits the full time even after a message has come, so a state too many is caught as well as
    // one missing. Matching messages are collected and not dispatched; the rest go to their
    // windows.
    std::vector<LPARAM> states;
    DWORD until = GetTickCount() + ms;
    while ((LONG)(until - GetTickCount()) > 0) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd == window && m.message == message) states.push_back(m.lParam);
            else DispatchMessageA(&m);
        }
        Sleep(5);
    }
    return states;
}

}  // namespace

TEST_F(TelephonyTest, WinesServiceStartsWithoutLinesAndListsItsCountries) {
    ASSERT_TRUE(UtilTapiInit(nullptr));
    EXPECT_TRUE(UtilTapiIsReady());
    EXPECT_EQ(UtilTapiGetDeviceCount(), 0u) << "Wine's service has no line";
    auto all = Countries(0);
    EXPECT_GE(all.size(), 200u);
    bool france = false;
    for (const auto& c : all) france |= c.name == "France" && c.code == 33;
    EXPECT_TRUE(france);
    // One country asked by identifier comes back whole, its name readable.
    auto one = Countries(33);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "France");
    EXPECT_EQ(one[0].code, 33u);
}

TEST_F(TelephonyTest, AFailedInitialisationLeavesTelephonyNotReady) {
    // Has to be set before UtilTapiInit, the call it makes fail.
    Set("Fail Init", 1);
    EXPECT_FALSE(UtilTapiInit(nullptr));
    EXPECT_FALSE(UtilTapiIsReady());
    EXPECT_EQ(UtilTapiGetDeviceCount(), 0u);
}

TEST_F(TelephonyTest, SimulatedLinesHaveTheirNamesAndAddresses) {
    Simulate();
    ASSERT_TRUE(UtilTapiInit(nullptr));
    ASSERT_EQ(UtilTapiGetDeviceCount(), 2u);
    const struct {
        DWORD device;
        const char* name;
        DWORD addresses;
    } lines[] = {{0, "Simulated line 1", 1}, {1, "Simulated line 2", 2}};
    for (const auto& l : lines) {
        EXPECT_EQ(UtilTapiNegotiateVersion(nullptr, l.device), UTIL_TAPI_VERSION);
        EXPECT_EQ(UtilTapiCheckDevice(nullptr, l.device), 0);
        EXPECT_EQ(LineName(l.device), l.name);
        auto* caps = (LINEDEVCAPS*)PhoneGetLineCaps(nullptr, l.device, UTIL_TAPI_VERSION);
        ASSERT_NE(caps, nullptr);
        EXPECT_EQ(caps->dwNumAddresses, l.addresses);
        free(caps);
    }
    // Devices count from 0, so 2 is the first index past the two lines, and version 0 is the
    // answer for a device that does not exist.
    EXPECT_EQ(UtilTapiNegotiateVersion(nullptr, 2), 0u);
}

TEST_F(TelephonyTest, ForcedTooSmallAnswersChangeNothingOnceGrown) {
    Simulate();
    ASSERT_TRUE(UtilTapiInit(nullptr));
    // The plain answers are taken before the forcing is switched on, as the measure for the
    // answers that follow it.
    const std::string plainName = LineName(1);
    const size_t plainCountries = Countries(0).size();
    Set("Simulate Too Small", 1);
    int rounds = 0;
    EXPECT_EQ(Countries(0, &rounds).size(), plainCountries);
    EXPECT_GE(rounds, 2) << "the first answer asked for more";
    EXPECT_EQ(LineName(1), plainName);
    EXPECT_EQ(Translate("555 0100").first, "5550100");
}

TEST_F(TelephonyTest, ANameThatLiesPastWhatTheProviderFilledIsNotRead) {
    Simulate();
    Set("Simulate Name Past Used", 1);
    ASSERT_TRUE(UtilTapiInit(nullptr));
    char expected[256] = "";
    // The expected name is the program's own text for a line without a usable name, loaded from
    // its resources. The check below it makes sure that the text exists, or two empty strings
    // would compare equal.
    LoadStringA(UtilGetResourceModule(), 1152, expected, sizeof expected);
    ASSERT_STRNE(expected, "");
    EXPECT_EQ(LineName(0), expected);
}

TEST_F(TelephonyTest, ALocationMadeInThePropertiesDialogIsListedAndCurrent) {
    Simulate();
    ASSERT_TRUE(UtilTapiInit(nullptr));
    AddLocation("Paris office", "33", "1");
    DWORD current = 0;
    auto locations = Locations(&current);
    bool found = false;
    // The list may hold other locations, so the new one is looked up by name and not by position.
    for (const auto& l : locations) {
        if (l.name != "Paris office") continue;
        found = true;
        EXPECT_EQ(l.id, current);
        EXPECT_EQ(l.city, "1");
        EXPECT_EQ(l.country, 33u);
    }
    EXPECT_TRUE(found);
}

TEST_F(TelephonyTest, SimulatedTranslationFollowsTheCurrentLocationsCountryRules) {
    Simulate();
    ASSERT_TRUE(UtilTapiInit(nullptr));
    AddLocation("Paris office", "33", "1");
    // The Paris location decides the prefixes. Inside country 33 the number becomes 0, area and
    // local digits: 0 + 1 + 45678900. For another country it is 00, country, area and local: 00 +
    // 44 + 20 + 79460000.
    const struct {
        const char* number;
        const char* dialable;
    } cases[] = {
        {"+33 (1) 45 67 89 00", "0145678900"},      // same area: France dials its area code too
        {"+33 (4) 91 00 00 00", "0491000000"},      // another area of the country
        {"+44 (20) 7946-0000", "00442079460000"},   // abroad
        {"555-0100", "5550100"},                     // not canonical: as it stands
    };
    for (const auto& c : cases) {
        auto out = Translate(c.number);
        EXPECT_EQ(out.first, c.dialable) << c.number;
        EXPECT_EQ(out.second, c.number);
    }
    LONG failure = 0;
    Set("Simulate Translate Fails", 1);
    // The returned pair is empty here; only the code stored in failure matters.
    Translate("+33 (1) 45 67 89 00", &failure);
    EXPECT_NE(failure, 0);
}

TEST_F(TelephonyTest, SimulatedDialRecordsTheTextAndPlaysItsScript) {
    Simulate();
    ASSERT_TRUE(UtilTapiInit(nullptr));
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    UtilTapiSetNotify(window, 5525);
    const struct {
        const char* script;
        std::vector<LPARAM> states;
    } cases[] = {
        {"", {UTIL_TAPI_STATE_ACTIVE}},
        {"busy", {UTIL_TAPI_STATE_ACTIVE, UTIL_TAPI_STATE_BUSY}},
        {"hangup:50", {UTIL_TAPI_STATE_ACTIVE, UTIL_TAPI_STATE_ENDED}},
    };
    // Dial Count is not reset between the scripts, so the expected value is counted along with it.
    DWORD dials = 0;
    for (const auto& c : cases) {
        SetText("Simulate Script", c.script);
        ASSERT_TRUE(UtilTapiDial(window, 1, 1, "0123456", "012 34 56"));
        ++dials;
        EXPECT_EQ(Posted(window, 5525, 250), c.states) << c.script;
        EXPECT_EQ(Text("Last Dialled"), "0123456");
        EXPECT_EQ(Number("Last Address"), 1u);
        EXPECT_EQ(Number("Dial Count"), dials);
    }
    // Hanging up before the far end does ends the script: nothing more arrives.
    SetText("Simulate Script", "hangup:50");
    ASSERT_TRUE(UtilTapiDial(window, 0, 0, "1", "1"));
    UtilTapiShutdown(window, 0);
    // Nothing was pumped between dialling and shutting down, yet ACTIVE still arrives. The 200 ms
    // outlast the 50 of the script, so an ENDED state would have shown up.
    EXPECT_EQ(Posted(window, 5525, 200), std::vector<LPARAM>{UTIL_TAPI_STATE_ACTIVE});
    // The notification is taken off before its window is destroyed, so that no later state is sent
    // to a dead handle.
    UtilTapiSetNotify(nullptr, 0);
    DestroyWindow(window);
}
