#include "TMainForm.h"

void TMainForm::PoPrekladu(QObject*) { NactiTabulky(); }

