#include "TMainForm.h"

void TMainForm::Funkce(QObject*) {}

void TMainForm::Oprogramu(QObject*) {}

void TMainForm::Nastaveni(QObject*) {}

void TMainForm::PrehodObsah(QObject*) {}

void TMainForm::ZmenaStranky(QObject*) {}

void TMainForm::ZmenaVelikosti(QObject*) {}

