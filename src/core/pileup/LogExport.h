#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pileup/ContestLog.h"
#include "core/pileup/PileupStations.h"

// The log as the files contest programs read: ADIF (an .adi file) and Cabrillo 3.0. Lines end in
// CR LF.

struct LogExportInfo
{
    std::string myCall;
    std::string contest = "CQ-WPX-CW";   // Cabrillo's CONTEST and ADIF's CONTEST_ID
    int64_t startUtcSeconds = 0;         // the run's start, seconds since 1970 (UTC)
    int frequencyKhz = 14025;
    ExchangeKind exchange = ExchangeKind::Serial;
    long long claimedScore = 0;
    std::string program = "Raviziv";
};

// The ADIF band name of a frequency ("20m"), empty outside the amateur bands it knows.
std::string AdifBand(int frequencyKhz);

std::string WriteAdif(const std::vector<LogQso>& log, const LogExportInfo& info);
std::string WriteCabrillo(const std::vector<LogQso>& log, const LogExportInfo& info);

// "YYYYMMDD" and "HHMMSS" of a UTC time in seconds since 1970.
std::string UtcDate(int64_t seconds);
std::string UtcTime(int64_t seconds);
