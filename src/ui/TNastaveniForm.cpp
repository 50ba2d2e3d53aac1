#include "TNastaveniForm.h"

TNastaveniForm::TNastaveniForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NastaveniForm"));
    setWindowTitle(QStringLiteral("Nastavení"));
}
