#pragma once

#include <string>
#include <vector>

#include "core/koch/Zarovnani.h"
#include "core/quiz/Zkouseni.h"

// Which characters a session sends: each character of the lesson is drawn in proportion to its
// recent error rate, never below a floor, and the character the lesson adds gets extra weight.
struct NastaveniVyberu
{
    double Podlaha = 0.1;         // least weight, so that a character known well still comes up
    double NasobekNoveho = 2.0;   // the lesson's newest character
    int PosledniSezeni = 5;       // how many recent sessions the error rate looks at
};

// Error rate of a character from recent counts, with one right and one wrong answer assumed, so
// that a character not yet heard counts as half known rather than perfect.
double MiraChyb(const PocetZnaku& nedavne);

// One weight per character of `znaky`.
std::vector<double> VahyZnaku(const std::vector<std::string>& znaky, const std::vector<PocetZnaku>& nedavne,
                              const std::string& novy, const NastaveniVyberu& nastaveni = {});

// Draws an index by the weights with the injected generator (random integer below n).
int VylosujZnak(const std::vector<double>& vahy, const NahodneCislo& nahoda);

// A group of `delka` characters; delka 0 draws the length from 1 to kNejdelsiSkupina.
inline constexpr int kNejdelsiSkupina = 10;
std::vector<std::string> SestavSkupinu(const std::vector<std::string>& znaky, const std::vector<double>& vahy,
                                       int delka, const NahodneCislo& nahoda);
