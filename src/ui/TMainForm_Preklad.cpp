#include "TMainForm.h"

void TMainForm::PrelozitDoPipovky(QObject*) {}

void TMainForm::PrelozitZPipovky(QObject*) {}

void TMainForm::ZmenitSmerPrekladu(QObject*) {}

void TMainForm::NeaktualniPreklad(QObject*) {}

void TMainForm::AktualniPreklad() {}

void TMainForm::ZrusitPreklad(QObject*) {}

void TMainForm::ProcentHotovo(long long, long long) {}

bool TMainForm::JeKod(const std::string&) const { return false; }

void TMainForm::NactiTabulky() {}

void TMainForm::UlozTabulky() {}

long long TMainForm::PocetZnaku(const QPlainTextEdit*) { return 0; }

