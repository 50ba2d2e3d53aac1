#include "core/cmdline/Parametry.h"

#include <string_view>

#include "core/settings/NastaveniProgramu.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

TParametry Parametry;
std::vector<std::string> Argumenty;

namespace
{
// An option starts with "-" or "/". On Linux "/" also starts absolute paths, so an argument that
// starts with "/" is an option only when the text before its first ":" or "=" holds no further "/":
// "/READONLY" and "/CONFIG:/home/a/b.ini" are options, "/tmp/in.txt" is a file name.
bool JeVolba(std::string_view argument)
{
    if (argument.empty()) {
        return false;
    }
    if (argument.front() == '-') {
        return true;
    }
    if (argument.front() != '/') {
        return false;
    }
    const std::string_view nazev = argument.substr(1, argument.find_first_of(":=") - 1);
    return nazev.find('/') == std::string_view::npos;
}

// A value with a colon (a Windows drive letter) or a leading "/" (an absolute Linux path) is taken
// as a full path; anything else is put after the given folder.
std::string PlnaCesta(const std::string& hodnota, const std::string& slozka)
{
    if (hodnota.find(':') != std::string::npos || (!hodnota.empty() && hodnota.front() == '/')) {
        return hodnota;
    }
    return slozka + hodnota;
}

std::string SPriponou(std::string hodnota, const char* pripona)
{
    if (hodnota.find('.') == std::string::npos) {
        hodnota += pripona;
    }
    return hodnota;
}
} // namespace

void NactiParametry(const std::vector<std::string>& arguments)
{
    Parametry = TParametry {};
    Argumenty = arguments;
    // A relative name is taken in the folder where the settings live (the program's folder when
    // it keeps everything beside itself, the user's folder when installed).
    const std::string slozkaNastaveni = SouborNastaveni.substr(0, SouborNastaveni.rfind('/') + 1);
    for (const std::string& argument : Argumenty) {
        if (!JeVolba(argument) || AsciiUpperCase(argument.substr(1)).rfind("CONFIG", 0) != 0) {
            continue;
        }
        // The prefix character, the six letters and the one separator character are dropped.
        const std::string hodnota = argument.size() > 8 ? argument.substr(8) : std::string();
        SouborNastaveni = PlnaCesta(SPriponou(hodnota, ".ini"), slozkaNastaveni);
    }
}

void ZpracujParametry()
{
    Parametry = TParametry {};
    for (const std::string& argument : Argumenty) {
        if (argument.empty()) {
            continue;
        }
        if (!JeVolba(argument)) {
            if (Parametry.VstupniSoubor.empty()) {
                Parametry.VstupniSoubor = argument;
            } else {
                Parametry.VystupniSoubor = argument;
            }
            continue;
        }
        const std::string nazev = AsciiUpperCase(argument.substr(1));
        if (nazev == "READONLY") {
            Parametry.JenCist = true;
        } else if (nazev == "TEXTTOMORSE") {
            Parametry.PrekladDoMorse = true;
        } else if (nazev == "MORSETOTEXT") {
            Parametry.PrekladZMorse = true;
        } else if (nazev == "SOUND") {
            Parametry.PrehratZvuk = true;
        } else if (nazev == "ALPHABET") {
            Parametry.ZobrazitAbecedu = true;
        } else if (nazev == "QCODES") {
            Parametry.ZobrazitQKody = true;
        } else if (nazev.size() > 6 && nazev.rfind("AUDIO", 0) == 0 && (nazev[5] == ':' || nazev[5] == '=')) {
            // As CONFIG: the prefix, the word and one separator are dropped. Tested before LANGUAGE,
            // so that a file name holding that word stays an audio file.
            Parametry.SouborZvuku = argument.substr(7);
        } else if (nazev.size() > 8 && nazev.rfind("SIGNALS", 0) == 0 && (nazev[7] == ':' || nazev[7] == '=')) {
            // As AUDIO, and before LANGUAGE for the same reason.
            Parametry.SignalList = argument.substr(9);
        } else if (nazev.find("LANGUAGE") != std::string::npos) {
            // The value starts at the tenth character (after the prefix and the word in its usual
            // place). One separator ":" or "=" there is dropped, as for
            // CONFIG, so "-LANGUAGE:english", "-LANGUAGE=english" and "-LANGUAGEenglish" all work.
            std::string hodnota = argument.size() > 9 ? argument.substr(9) : std::string();
            if (!hodnota.empty() && (hodnota.front() == ':' || hodnota.front() == '=')) {
                hodnota.erase(0, 1);
            }
            Parametry.SouborJazyka = PlnaCesta(SPriponou(hodnota, ".lng"), SlozkaProgramu + "jazyky/");
        }
    }
    if (!Parametry.VstupniSoubor.empty() && !FileExists(Parametry.VstupniSoubor)) {
        Parametry.VstupniSoubor.clear();
    }
}

bool BezobsluznyBeh()
{
    return !Parametry.VstupniSoubor.empty() && !Parametry.VystupniSoubor.empty();
}

bool UnattendedAudioRun()
{
    return !Parametry.VstupniSoubor.empty() && !Parametry.SouborZvuku.empty();
}

bool UnattendedSignalsRun()
{
    return !Parametry.VstupniSoubor.empty() && !Parametry.SignalList.empty();
}

std::string NamedInputFile()
{
    for (const std::string& argument : Argumenty) {
        if (!argument.empty() && !JeVolba(argument)) {
            return argument;
        }
    }
    return {};
}
