/*
 * Defines the run's one settings record and its two global paths.
 */
#include "core/settings/NastaveniProgramu.h"

TNastaveniProgramu NastaveniProgramu;
std::string SouborNastaveni;
std::string SlozkaProgramu;
