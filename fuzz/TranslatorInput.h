// Settings and tables for the translator targets, taken from the front of the input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// Settings as any settings file can give them (the 8-bit choices in their whole range).
inline TNastaveniProgramu FuzzSettings(FuzzedDataProvider& input)
{
    TNastaveniProgramu n;
    n.VyceznakaPismena = input.ConsumeIntegral<uint8_t>();
    n.VelikostPismen = input.ConsumeIntegral<uint8_t>();
    n.QKodyForma = input.ConsumeIntegral<uint8_t>();
    n.TeckaJakoMezera = input.ConsumeBool();
    n.PrekladatZavorky = input.ConsumeBool();
    n.PrekladatQKody = input.ConsumeBool();
    n.NeprelozitelnyZnak = input.ConsumeRandomLengthString(4);
    if (input.ConsumeBool()) {
        n.StandardniTecka = input.ConsumeIntegral<char>();
        n.StandardniCarka = input.ConsumeIntegral<char>();
        n.ZnakyTecky = input.ConsumeRandomLengthString(4);
        n.ZnakyCarky = input.ConsumeRandomLengthString(4);
    }
    return n;
}

// The choices the settings dialog can store: the translators' rules cover these.
inline bool SettingsInRange(const TNastaveniProgramu& n)
{
    return n.VyceznakaPismena <= 2 && n.VelikostPismen <= 2 && n.QKodyForma <= 3;
}

// Mostly bytes of `common`, picked by a byte below 0xF0; a byte from 0xF0 up brings in any byte.
inline std::string FuzzText(FuzzedDataProvider& input, std::string_view common, size_t maxLength)
{
    std::string text;
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, maxLength);
    for (size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        const auto b = input.ConsumeIntegral<uint8_t>();
        text += b < 0xF0 ? common[b % common.size()] : input.ConsumeIntegral<char>();
    }
    return text;
}

// Rows of characters and codes, codes mostly of the settings' standard dots and dashes.
inline Tabulka FuzzTable(FuzzedDataProvider& input, const TNastaveniProgramu& n, std::string_view characters)
{
    const std::string dotDash {n.StandardniTecka, n.StandardniCarka};
    Tabulka table;
    const size_t rows = input.ConsumeIntegralInRange<size_t>(0, 24);
    for (size_t i = 0; i < rows; ++i) {
        std::string znaky = FuzzText(input, characters, 3);
        std::string kod = FuzzText(input, dotDash, 7);
        table.Radky.push_back({std::move(znaky), std::move(kod), input.ConsumeRandomLengthString(4)});
    }
    return table;
}
