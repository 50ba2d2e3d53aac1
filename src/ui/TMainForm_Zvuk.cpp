#include "TMainForm.h"

void TMainForm::Zapipat(QObject*) {}

void TMainForm::ZapipatTimer(QObject*) {}

void TMainForm::RucniVysilani(QObject*) {}

void TMainForm::VytvorGenerator() {}

void TMainForm::ZnicGenerator() {}

