#include "TMainForm.h"

void TMainForm::VytvorStrankyZkouseni() {}

void TMainForm::ZkouseniDialog(QObject*) {}

void TMainForm::ZkouseniZastavit(QObject*) {}

void TMainForm::ZkouseniDalsiSekunda(QObject*) {}

