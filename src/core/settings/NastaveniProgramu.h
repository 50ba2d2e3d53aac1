#pragma once

#include <cstdint>
#include <string>

// Every setting the user can change. One instance, NastaveniProgramu, lives for the whole run;
// core routines take the record as an argument, the windows pass the global.
struct TNastaveniProgramu
{
    std::string Pismo = "MS Sans Serif";           // font of the text boxes and tables
    int32_t VelikostPisma = 12;                    // font size of the text boxes, points
    char StandardniTecka = '\xB7';                 // the dot written in Morse code (middle dot)
    std::string ZnakyTecky = ".+*";                // further characters read as a dot
    char StandardniCarka = '-';                    // the dash written in Morse code
    std::string ZnakyCarky = "_";                  // further characters read as a dash
    std::string NeprelozitelnyZnak = "#";          // mark for what cannot be translated
    std::string Jazyk = "czech.lng";               // language file name inside jazyky/
    bool AutodetekceSmeru = true;                  // detect the direction from the input
    bool ZalamovaniRadku = true;                   // word wrap of the text boxes
    bool PrekladatQKody = true;                    // translate Q-codes
    bool TeckaJakoMezera = true;                   // a full stop is a sentence gap
    uint8_t VelikostPismen = 2;                    // 0 upper, 1 lower, 2 automatic
    uint8_t VyceznakaPismena = 2;                  // 0 none, 1 only "ch", 2 all
    uint8_t QKodyForma = 3;                        // 0 questions, 1 answers, 2 both, 3 automatic
    bool PrekladatZavorky = true;                  // guess opening and closing brackets
    bool AlternativniPreklad = true;               // borrow rows of the alternatives file
    int32_t DelkaTecky = 50;                       // dot length, ms
    int32_t DelkaCarky = 3;                        // dash length, dot lengths
    int32_t MezeraMeziZvuky = 1;                   // gap inside a character, dot lengths
    int32_t MezeraMeziZnaky = 3;                   // gap between characters, dot lengths
    int32_t MezeraMeziSlovy = 5;                   // gap between words, dot lengths
    int32_t MezeraMeziVetami = 10;                 // gap between sentences, dot lengths
    int32_t VyskaTonu = 600;                       // tone pitch, Hz
    int32_t VyskaChybovehoTonu = 100;              // pitch of the untranslatable mark, Hz
    bool ZobrazitSpravnouOdpoved = true;           // quiz: show the right answer at once
    bool OpakovatSpatneOtazky = true;              // quiz: ask wrong questions again
    bool CasovyLimit = false;                      // quiz: time limit on
    int32_t DelkaCasovehoLimitu = 60;              // quiz: seconds per question
    std::string SouborSeSlovy = "zkouseni-slova.txt";
    std::string SouborSVetami = "zkouseni-vety.txt";

    bool operator==(const TNastaveniProgramu&) const = default;
};

// The one settings record of the program.
extern TNastaveniProgramu NastaveniProgramu;
// Full path of the settings file in use.
extern std::string SouborNastaveni;
// The program's folder, always ending in "/".
extern std::string SlozkaProgramu;
