#pragma once

#include <random>
#include <string>
#include <string_view>

#include "core/pileup/PileupStations.h"

// What a station's call says about where it is: the prefix it operates under (DL/OK1ABC works
// as DL, W6/K1ABC in call area 6) and, from that, its CQ zone and, in the USA and Canada, the
// states or province of its call area. Contest exchanges drawn from this match the call, as an
// operator copying them expects.

// The CQ zone of a call's country and area, or 0 when the prefix is not known.
int CqZoneOfCall(std::string_view call);

// The states (USA) or province (Canada) a call's area covers, space-separated; empty outside them.
std::string_view StatesOfCall(std::string_view call);

// The exchange a station with this call sends: its zone or state where the call tells them, "DX"
// as a state from outside North America, and otherwise the free draw of DrawExchange.
std::string DrawExchangeForCall(ExchangeKind kind, std::string_view call, std::mt19937& random);
