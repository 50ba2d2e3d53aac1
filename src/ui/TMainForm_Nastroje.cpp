#include "TMainForm.h"

void TMainForm::Sifra(QObject*) {}

void TMainForm::Tisk(QObject*) {}

void TMainForm::OdeslatEmailem(QObject*) {}

void TMainForm::NahodnyText(QObject*) {}

