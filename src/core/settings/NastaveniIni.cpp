#include "core/settings/NastaveniIni.h"

#include <array>
#include <cstdint>
#include <variant>

#include "core/settings/IniFile.h"
#include "core/settings/OwnSettings.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
using T = TNastaveniProgramu;
// The field a key stores, by its kind: string, 32-bit integer, 8-bit integer (low byte kept),
// Boolean ("Ano"/"Ne"), one character.
using Pole = std::variant<std::string T::*, int32_t T::*, uint8_t T::*, bool T::*, char T::*>;

struct Klic
{
    const char* sekce;
    const char* klic;
    Pole pole;
    const char* proCteni;  // default for reading, as the file would hold it
    const char* vestaveny; // built-in default of VychoziNastaveni, as the file would hold it
};

// Every key in the order UlozNastaveni writes it, with both defaults. The one place that
// knows sections, keys and defaults; reading, writing and VychoziNastaveni all walk it.
const std::array<Klic, 31> kKlice = { {
    { "Obecne", "Pismo", &T::Pismo, "MS Sans Serif", "MS Sans Serif" },
    { "Obecne", "Velikost pisma", &T::VelikostPisma, "12", "12" },
    { "Obecne", "Zalamovani radku", &T::ZalamovaniRadku, "Ano", "Ano" },
    { "Obecne", "Jazyk", &T::Jazyk, "Autodetekce", "czech.lng" },
    { "Preklad", "Prekladat QKody", &T::PrekladatQKody, "Ano", "Ano" },
    { "Preklad", "Prekladat zavorky", &T::PrekladatZavorky, "Ano", "Ano" },
    { "Preklad", "Tecka", &T::TeckaJakoMezera, "Ano", "Ano" },
    { "Preklad", "Alternativni preklad neznamych znaku", &T::AlternativniPreklad, "Ano", "Ano" },
    { "Preklad", "Velikost pismen", &T::VelikostPismen, "2", "2" },
    { "Preklad", "Vyceznaka pismena", &T::VyceznakaPismena, "2", "2" },
    { "Preklad", "QKody", &T::QKodyForma, "3", "3" },
    { "Preklad 2", "Standartdni tecka", &T::StandardniTecka, "\xB7", "\xB7" },
    { "Preklad 2", "Znaky tecky", &T::ZnakyTecky, ".+*", ".+*" },
    { "Preklad 2", "Standartdni carka", &T::StandardniCarka, "-", "-" },
    { "Preklad 2", "Znaky carky", &T::ZnakyCarky, "_", "_" },
    { "Preklad 2", "Neprelozitelny znak", &T::NeprelozitelnyZnak, "#", "#" },
    // "Autodetekce směru překladu" in Windows-1250: ě = 0xEC, ř = 0xF8.
    { "Preklad 2", "Autodetekce sm\xEC" "ru p\xF8" "ekladu", &T::AutodetekceSmeru, "Ano", "Ano" },
    { "Zvuk", "Delka tecky", &T::DelkaTecky, "100", "50" },
    { "Zvuk", "Mezera mezi zvuky", &T::MezeraMeziZvuky, "1", "1" },
    { "Zvuk", "Mezera mezi znaky", &T::MezeraMeziZnaky, "3", "3" },
    { "Zvuk", "Mezera mezi slovy", &T::MezeraMeziSlovy, "5", "5" },
    { "Zvuk", "Mezera mezi vetami", &T::MezeraMeziVetami, "10", "10" },
    { "Zvuk", "Delka carky", &T::DelkaCarky, "3", "3" },
    { "Zvuk", "Vyska tonu", &T::VyskaTonu, "600", "600" },
    { "Zvuk", "Vyska chyboveho tonu", &T::VyskaChybovehoTonu, "100", "100" },
    { "Zkouseni", "Zobrazit spravnou odpoved", &T::ZobrazitSpravnouOdpoved, "Ano", "Ano" },
    { "Zkouseni", "Opakovat spatne otazky", &T::OpakovatSpatneOtazky, "Ano", "Ano" },
    { "Zkouseni", "Casovy limit", &T::CasovyLimit, "Ne", "Ne" },
    { "Zkouseni", "Delka casoveho limitu", &T::DelkaCasovehoLimitu, "60", "60" },
    { "Zkouseni", "Soubor se slovy", &T::SouborSeSlovy, "zkouseni-slova.txt", "zkouseni-slova.txt" },
    { "Zkouseni", "Soubor s vetami", &T::SouborSVetami, "zkouseni-vety.txt", "zkouseni-vety.txt" },
} };

template <class... F> struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The toolkit's ReadInteger: "0x"/"0X" followed by something at the very start becomes "$"; then
// an optional sign, and decimal digits or "$" and up to 32 bits of hexadecimal digits (taken as a
// signed 32-bit pattern). Anything else, or a decimal value outside 32 bits, is not a number.
std::optional<int32_t> ParseInteger(std::string_view text)
{
    std::string value(text);
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        value.erase(0, 1);
        value[0] = '$';
    }
    std::size_t pos = 0;
    bool negative = false;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
        negative = value[pos] == '-';
        ++pos;
    }
    const bool hex = pos < value.size() && value[pos] == '$';
    if (hex) {
        ++pos;
    }
    if (pos >= value.size()) {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    for (; pos < value.size(); ++pos) {
        const int digit = hex ? HexDigit(value[pos]) : (value[pos] >= '0' && value[pos] <= '9' ? value[pos] - '0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (magnitude > 0xFFFFFFFFull) {
            return std::nullopt;
        }
    }
    int64_t result = 0;
    if (hex) {
        result = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    } else {
        if (magnitude > (negative ? 2147483648ull : 2147483647ull)) {
            return std::nullopt;
        }
        result = static_cast<int64_t>(magnitude);
    }
    return static_cast<int32_t>(negative ? -result : result);
}

int32_t IntegerOr(std::string_view text, const char* fallback)
{
    return ParseInteger(text).value_or(ParseInteger(fallback).value_or(0));
}

// Sets the field of one key from a text as the file holds it. An integer that does not parse takes
// the key's default for reading; an empty character takes the built-in default character.
void Nastav(T& nastaveni, const Klic& klic, std::string_view text)
{
    std::visit(Overloaded {
                   [&](std::string T::*pole) { nastaveni.*pole = std::string(text); },
                   [&](int32_t T::*pole) { nastaveni.*pole = IntegerOr(text, klic.proCteni); },
                   [&](uint8_t T::*pole) {
                       const auto cislo = static_cast<uint32_t>(IntegerOr(text, klic.proCteni));
                       nastaveni.*pole = static_cast<uint8_t>(cislo & 0xFF); // the low byte
                   },
                   [&](bool T::*pole) { nastaveni.*pole = TextNaBool(text); },
                   [&](char T::*pole) { nastaveni.*pole = text.empty() ? klic.vestaveny[0] : text.front(); },
               },
               klic.pole);
}

std::string Text(const T& nastaveni, const Klic& klic)
{
    return std::visit(Overloaded {
                          [&](std::string T::*pole) { return nastaveni.*pole; },
                          [&](int32_t T::*pole) { return std::to_string(nastaveni.*pole); },
                          [&](uint8_t T::*pole) { return std::to_string(static_cast<unsigned>(nastaveni.*pole)); },
                          [&](bool T::*pole) { return BoolNaText(nastaveni.*pole); },
                          [&](char T::*pole) {
                              const char c = nastaveni.*pole;
                              return c == '\0' ? std::string() : std::string(1, c);
                          },
                      },
                      klic.pole);
}

std::optional<std::string> HodnotaVSouboru(const IniFile& ini, const Klic& klic)
{
    if (!ini.ValueExists(klic.sekce, klic.klic)) {
        return std::nullopt;
    }
    return ini.ReadString(klic.sekce, klic.klic, "");
}

void Zapamatuj(const TNastaveniProgramu& nastaveni, const IniFile& ini, SettingsBaseline& zaklad)
{
    zaklad.file.resize(kKlice.size());
    zaklad.fields.resize(kKlice.size());
    for (std::size_t i = 0; i < kKlice.size(); ++i) {
        zaklad.file[i] = HodnotaVSouboru(ini, kKlice[i]);
        zaklad.fields[i] = Text(nastaveni, kKlice[i]);
    }
}

// The language part of a locale name ("cs_CZ.UTF-8" -> "cs"), in upper case.
std::string JazykLokalizace(std::string_view localeName)
{
    const std::size_t end = localeName.find_first_of("_.@-");
    return AsciiUpperCase(localeName.substr(0, end));
}
} // namespace

SettingsBaseline ZakladNastaveni;

void VychoziNastaveni(TNastaveniProgramu& nastaveni)
{
    for (const Klic& klic : kKlice) {
        Nastav(nastaveni, klic, klic.vestaveny);
    }
}

void NactiNastaveni(TNastaveniProgramu& nastaveni, const std::string& soubor, std::string_view localeName,
                    SettingsBaseline* zaklad)
{
    IniFile ini;
    ini.Load(soubor); // a missing file is normal: every key takes its default for reading
    for (const Klic& klic : kKlice) {
        Nastav(nastaveni, klic, ini.ReadString(klic.sekce, klic.klic, klic.proCteni));
    }
    if (AsciiEqualsIgnoreCase(nastaveni.Jazyk, "Autodetekce")) {
        // Windows gives a three-letter name (CSY, SKY); a POSIX locale name starts with the ISO code.
        const std::string jazyk = JazykLokalizace(localeName);
        const bool cesky = jazyk == "CS" || jazyk == "SK" || jazyk == "CSY" || jazyk == "SKY";
        nastaveni.Jazyk = cesky ? "czech.lng" : "english.lng";
    }
    if (zaklad != nullptr) {
        Zapamatuj(nastaveni, ini, *zaklad);
    }
}

std::optional<std::string> UlozNastaveni(const TNastaveniProgramu& nastaveni, const std::string& soubor,
                                         const OwnSettings* vlastni, SettingsBaseline* zaklad)
{
    const std::string chyba = "Unable to write to " + soubor;
    // Another instance may be writing the same file: the file is read again under a lock.
    const FileLock zamek(soubor);
    IniFile ini;
    // Keys and sections the program does not know stay; a file that exists but cannot be read is
    // not replaced, since its unknown keys would be lost.
    if (!ini.Load(soubor) && FileExists(soubor)) {
        return chyba;
    }
    const bool sledovano = zaklad != nullptr && zaklad->fields.size() == kKlice.size();
    for (std::size_t i = 0; i < kKlice.size(); ++i) {
        const Klic& klic = kKlice[i];
        const std::string hodnota = Text(nastaveni, klic);
        if (sledovano && hodnota == zaklad->fields[i]) {
            // Unchanged here: a value another instance wrote since this one read the file stays.
            const std::optional<std::string> ted = HodnotaVSouboru(ini, klic);
            if (ted && ted != zaklad->file[i]) {
                continue;
            }
        }
        ini.WriteString(klic.sekce, klic.klic, hodnota);
    }
    if (vlastni != nullptr) {
        vlastni->WriteTo(ini);
    }
    if (!ini.Save(soubor)) {
        return chyba;
    }
    if (sledovano) {
        Zapamatuj(nastaveni, ini, *zaklad);
    }
    return std::nullopt;
}

std::string BoolNaText(bool value)
{
    return value ? "Ano" : "Ne";
}

bool TextNaBool(std::string_view text)
{
    const std::string upper = AsciiUpperCase(text);
    return upper == "ANO" || upper == "YES" || upper == "JA" || upper == "TRUE" || upper == "1";
}
