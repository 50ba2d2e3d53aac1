// The alphabet table the program ships, for the targets that carry a file through the translation
// or the Koch trainer as the program does.
#pragma once

#include <string>

#include "FuzzSupport.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/SouboryTabulek.h"

inline const Tabulka& ShippedAlphabet()
{
    static const Tabulka table = [] {
        Tabulka t;
        NactiAbecedu(t, std::string(RAVIZIV_DATA_DIR) + "/abeceda.dat", false, TNastaveniProgramu {});
        FUZZ_CHECK(!t.Radky.empty());
        return t;
    }();
    return table;
}
