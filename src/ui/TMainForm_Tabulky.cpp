#include "TMainForm.h"

void TMainForm::Vybrat(QObject*) {}

void TMainForm::Pridat(QObject*) {}

void TMainForm::Editovat(QObject*) {}

void TMainForm::Smazat(QObject*) {}

void TMainForm::Nahoru(QObject*) {}

void TMainForm::Dolu(QObject*) {}

void TMainForm::TabulkaKlavesa(QObject*, int) {}

