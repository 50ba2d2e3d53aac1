/*
 * Derives where a call sign places its station and draws contest exchanges that agree with it. The
 * call is first reduced to its WPX prefix and area digit. The longest matching entry of the prefix
 * table then gives a CQ zone, either fixed for the country or looked up per area digit. For USA
 * and Canada rules, the area digit also selects the states or province. DrawExchangeForCall uses
 * the zone or a random state from that list, answers "DX" for known countries without states, and
 * otherwise falls back to the free draw.
 */
#include "core/pileup/CallExchange.h"

#include "core/pileup/ContestLog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// How a prefix places a call: one zone for the whole country, or a zone per call-area digit.
struct ZoneRule
{
    std::string_view prefix;
    int zone;                      // when `byDigit` is empty
    // An empty `byDigit` marks a rule whose zone is fixed; a non-empty one makes `zone` unused.
    std::string_view byDigit = {}; // ten zones as two-digit pairs for area digits 0..9
};

// Zones by call-area digit, two characters per digit from 0 to 9.
constexpr std::string_view kUsaZones = "04050505050403030404";     // W0..W9
constexpr std::string_view kCanadaZones = "00050204040404030105";  // VE0..VE9
constexpr std::string_view kRussiaZones = "18161616161616161717";  // UA0..UA9
constexpr std::string_view kAustraliaZones = "30303030303029302930";

// Order does not matter: RuleFor picks the longest matching prefix, not the first one.
constexpr std::array kZoneRules = {
    ZoneRule{ "K", 0, kUsaZones },   ZoneRule{ "W", 0, kUsaZones },   ZoneRule{ "N", 0, kUsaZones },
    ZoneRule{ "AA", 0, kUsaZones },  ZoneRule{ "AB", 0, kUsaZones },  ZoneRule{ "AC", 0, kUsaZones },
    ZoneRule{ "AD", 0, kUsaZones },  ZoneRule{ "AE", 0, kUsaZones },  ZoneRule{ "AF", 0, kUsaZones },
    ZoneRule{ "AG", 0, kUsaZones },  ZoneRule{ "AI", 0, kUsaZones },  ZoneRule{ "AJ", 0, kUsaZones },
    ZoneRule{ "AK", 0, kUsaZones },  ZoneRule{ "KH6", 31 },           ZoneRule{ "KL7", 1 },
    ZoneRule{ "KP4", 8 },            ZoneRule{ "VE", 0, kCanadaZones }, ZoneRule{ "VA", 0, kCanadaZones },
    ZoneRule{ "VO1", 5 },            ZoneRule{ "VO2", 2 },            ZoneRule{ "VY2", 5 },
    ZoneRule{ "G", 14 },             ZoneRule{ "M", 14 },             ZoneRule{ "2E", 14 },
    ZoneRule{ "GM", 14 },            ZoneRule{ "GW", 14 },            ZoneRule{ "GI", 14 },
    ZoneRule{ "EI", 14 },            ZoneRule{ "F", 14 },             ZoneRule{ "TM", 14 },
    ZoneRule{ "ON", 14 },            ZoneRule{ "PA", 14 },            ZoneRule{ "PD", 14 },
    ZoneRule{ "PE", 14 },            ZoneRule{ "DL", 14 },            ZoneRule{ "DK", 14 },
    ZoneRule{ "DJ", 14 },            ZoneRule{ "DF", 14 },            ZoneRule{ "DO", 14 },
    ZoneRule{ "DH", 14 },            ZoneRule{ "DM", 14 },            ZoneRule{ "DB", 14 },
    ZoneRule{ "OE", 15 },            ZoneRule{ "HB", 14 },            ZoneRule{ "LX", 14 },
    ZoneRule{ "I", 15 },             ZoneRule{ "EA", 14 },            ZoneRule{ "EB", 14 },
    ZoneRule{ "EA8", 33 },           ZoneRule{ "CT", 14 },            ZoneRule{ "OK", 15 },
    ZoneRule{ "OL", 15 },            ZoneRule{ "OM", 15 },            ZoneRule{ "SP", 15 },
    ZoneRule{ "SQ", 15 },            ZoneRule{ "SO", 15 },            ZoneRule{ "SN", 15 },
    ZoneRule{ "HA", 15 },            ZoneRule{ "HG", 15 },            ZoneRule{ "S5", 15 },
    ZoneRule{ "9A", 15 },            ZoneRule{ "E7", 15 },            ZoneRule{ "YU", 15 },
    ZoneRule{ "Z3", 15 },            ZoneRule{ "LZ", 20 },            ZoneRule{ "YO", 20 },
    ZoneRule{ "ER", 16 },            ZoneRule{ "UR", 16 },            ZoneRule{ "UT", 16 },
    ZoneRule{ "US", 16 },            ZoneRule{ "UX", 16 },            ZoneRule{ "UA", 0, kRussiaZones },
    ZoneRule{ "RA", 0, kRussiaZones }, ZoneRule{ "RW", 0, kRussiaZones }, ZoneRule{ "RZ", 0, kRussiaZones },
    ZoneRule{ "RU", 0, kRussiaZones }, ZoneRule{ "RV", 0, kRussiaZones }, ZoneRule{ "RK", 0, kRussiaZones },
    ZoneRule{ "EW", 16 },            ZoneRule{ "LY", 15 },            ZoneRule{ "YL", 15 },
    ZoneRule{ "ES", 15 },            ZoneRule{ "OH", 15 },            ZoneRule{ "SM", 14 },
    ZoneRule{ "SA", 14 },            ZoneRule{ "LA", 14 },            ZoneRule{ "OZ", 14 },
    ZoneRule{ "TF", 40 },            ZoneRule{ "SV", 20 },            ZoneRule{ "TA", 20 },
    ZoneRule{ "4X", 20 },            ZoneRule{ "4Z", 20 },            ZoneRule{ "5B", 20 },
    ZoneRule{ "A4", 21 },            ZoneRule{ "A6", 21 },            ZoneRule{ "JA", 25 },
    ZoneRule{ "JH", 25 },            ZoneRule{ "JR", 25 },            ZoneRule{ "JE", 25 },
    ZoneRule{ "JF", 25 },            ZoneRule{ "7K", 25 },            ZoneRule{ "HL", 25 },
    ZoneRule{ "DS", 25 },            ZoneRule{ "BV", 24 },            ZoneRule{ "BY", 24 },
    ZoneRule{ "VU", 22 },            ZoneRule{ "9M", 28 },            ZoneRule{ "HS", 26 },
    ZoneRule{ "YB", 28 },            ZoneRule{ "DU", 27 },            ZoneRule{ "VK", 0, kAustraliaZones },
    ZoneRule{ "ZL", 32 },            ZoneRule{ "ZS", 38 },            ZoneRule{ "SU", 34 },
    ZoneRule{ "CN", 33 },            ZoneRule{ "PY", 11 },            ZoneRule{ "PU", 11 },
    ZoneRule{ "LU", 13 },            ZoneRule{ "CE", 12 },            ZoneRule{ "CX", 13 },
    ZoneRule{ "HK", 9 },             ZoneRule{ "YV", 9 },             ZoneRule{ "XE", 6 },
    ZoneRule{ "CO", 8 },
};

// The states of each US call area, W0..W9, and Canada's provinces by VE digit.
constexpr std::array<std::string_view, 10> kUsaStates = {
    "CO IA KS MN MO NE ND SD", "CT ME MA NH RI VT", "NJ NY", "DE MD PA", "AL FL GA KY NC SC TN VA",
    "AR LA MS NM OK TX",       "CA",                "AZ ID MT NV OR UT WA WY", "MI OH WV", "IL IN WI",
};
// Indexed by area digit, like kUsaStates.
constexpr std::array<std::string_view, 10> kCanadaProvinces = { "", "NS", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NB" };

struct CallOrigin
{
    // Taken from WpxPrefix, so a portable prefix or area replaces that of the home call.
    std::string prefix;   // as the prefix contests count it ("OK1", "W6" of K1ABC/6, "DL0" of DL/OK1ABC)
    // The prefix's last digit, or -1 when the prefix does not end in one.
    int areaDigit = -1;
};

std::optional<CallOrigin> OriginOfCall(std::string_view call)
{
    // A call without any digit is rejected here; WpxPrefix would otherwise give it a prefix ending
    // in 0.
    if (std::none_of(call.begin(), call.end(), IsDigit)) {
        return std::nullopt;
    }
    std::string prefix = WpxPrefix(call);
    if (prefix.empty()) {
        return std::nullopt;
    }
    // "VP2E" from VP2E/K1ABC ends in a letter, so it has no area digit.
    const int digit = IsDigit(prefix.back()) ? prefix.back() - '0' : -1;
    return CallOrigin{ std::move(prefix), digit };
}

const ZoneRule* RuleFor(std::string_view prefix)
{
    const ZoneRule* best = nullptr;
    for (const ZoneRule& rule : kZoneRules) {
        // Longest match wins: prefix "EA8" matches both "EA" and "EA8" and takes the 3-letter
        // rule, and "KH6" beats "K".
        if (prefix.substr(0, rule.prefix.size()) == rule.prefix
            && (best == nullptr || rule.prefix.size() > best->prefix.size())) {
            best = &rule;
        }
    }
    return best;
}

bool IsUsaRule(const ZoneRule* rule)
{
    // Compares the table's contents, which is how a rule is recognised as one of the USA prefixes.
    return rule != nullptr && rule->byDigit == kUsaZones;
}

bool IsCanadaRule(const ZoneRule* rule)
{
    return rule != nullptr && rule->byDigit == kCanadaZones;
}
} // namespace

int CqZoneOfCall(std::string_view call)
{
    const std::optional<CallOrigin> origin = OriginOfCall(call);
    if (!origin) {
        // 0 means unknown and is never a real zone, so callers test for > 0.
        return 0;
    }
    const ZoneRule* rule = RuleFor(origin->prefix);
    if (rule == nullptr) {
        return 0;
    }
    if (rule->byDigit.empty()) {
        return rule->zone;
    }
    if (origin->areaDigit < 0) {
        // A digit-based rule needs an area digit: a prefix like "VP2E" that ends in a letter gets
        // no zone from it.
        return 0;
    }
    const size_t at = static_cast<size_t>(origin->areaDigit) * 2;
    // Area digit d reads characters 2d and 2d+1 as tens and units; with K1ABC/6, WpxPrefix gives
    // "K6", the "K" rule applies and characters 12 and 13 are read.
    return (rule->byDigit[at] - '0') * 10 + (rule->byDigit[at + 1] - '0');
}

std::string_view StatesOfCall(std::string_view call)
{
    const std::optional<CallOrigin> origin = OriginOfCall(call);
    if (!origin || origin->areaDigit < 0) {
        return {};
    }
    const ZoneRule* rule = RuleFor(origin->prefix);
    // Hawaii and Alaska have fixed rules whose prefixes fall under the "K" letter, so they are
    // picked out before the USA table is used.
    if (rule != nullptr && rule->prefix == "KH6") {
        return "HI";
    }
    if (rule != nullptr && rule->prefix == "KL7") {
        return "AK";
    }
    if (IsUsaRule(rule)) {
        return kUsaStates[static_cast<size_t>(origin->areaDigit)];
    }
    if (IsCanadaRule(rule)) {
        // Area digit 0 of Canada has an empty entry, so such a call gets no province.
        return kCanadaProvinces[static_cast<size_t>(origin->areaDigit)];
    }
    return {};
}

std::string DrawExchangeForCall(ExchangeKind kind, std::string_view call, std::mt19937& random)
{
    if (kind == ExchangeKind::Zone) {
        if (const int zone = CqZoneOfCall(call); zone > 0) {
            // Zone 0 (unknown call) falls through to the free draw below.
            return std::to_string(zone);
        }
    } else if (kind == ExchangeKind::State) {
        const std::string_view states = StatesOfCall(call);
        if (states.empty()) {
            // A known country without states: such stations send DX in a state contest.
            if (CqZoneOfCall(call) > 0) {
                return "DX";
            }
        } else {
            std::vector<std::string_view> choices;
            // The string is split at single spaces: "NJ NY" gives "NJ" and "NY", and the last
            // piece ends at the string's end because find returns npos.
            for (size_t start = 0; start < states.size();) {
                const size_t space = std::min(states.find(' ', start), states.size());
                choices.push_back(states.substr(start, space - start));
                start = space + 1;
            }
            // One state of the area is chosen at random by DrawInt over the indices 0 to count-1.
            return std::string(choices[static_cast<size_t>(DrawInt(random, 0, static_cast<int>(choices.size()) - 1))]);
        }
    }
    // Also reached for any other exchange kind, and whenever the call tells nothing.
    return DrawExchange(kind, random);
}
