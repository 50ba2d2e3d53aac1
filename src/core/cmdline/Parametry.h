#pragma once

#include <string>
#include <vector>

// What the command line asked for.
struct TParametry
{
    std::string VstupniSoubor;   // input file; empty unless the file exists
    std::string VystupniSoubor;  // output file
    std::string SouborJazyka;    // language file of -LANGUAGE, a full path
    bool JenCist = false;        // -READONLY
    bool PrekladZMorse = false;  // -MORSETOTEXT
    bool PrekladDoMorse = false; // -TEXTTOMORSE
    bool PrehratZvuk = false;    // -SOUND
    bool ZobrazitAbecedu = false; // -ALPHABET
    bool ZobrazitQKody = false;  // -QCODES
    std::string SouborZvuku;     // -AUDIO:<file>, the Morse side saved as audio in an unattended run
    std::string SignalList;      // -SIGNALS:<file>, every signal heard in the input recording, a line each
};

extern TParametry Parametry;
// The command-line arguments in their order, program name excluded.
extern std::vector<std::string> Argumenty;

// Takes the arguments (argv as the shell split them, program name excluded) into Argumenty and
// applies -CONFIG to SouborNastaveni (a relative name in the folder of SouborNastaveni as it stands).
void NactiParametry(const std::vector<std::string>& arguments);
// An existing input file and an output file are named: the run translates without anyone at the
// window. (A missing input file leaves the window open for the user.)
bool BezobsluznyBeh();
// An existing input file and an -AUDIO file without an output file: the run saves the sound and
// ends, so it is as unattended as one with an output file.
bool UnattendedAudioRun();
// An existing input file and a -SIGNALS file without an output file: the run lists the recording's
// signals and ends.
bool UnattendedSignalsRun();
// The input file the command line named, found or not (Parametry.VstupniSoubor is empty for a
// missing one).
std::string NamedInputFile();
// Interprets Argumenty into Parametry (language files relative to SlozkaProgramu + "jazyky/").
void ZpracujParametry();
