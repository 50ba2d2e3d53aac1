#include "TAddEditForm.h"

TAddEditForm::TAddEditForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddEditForm"));
    setWindowTitle(QStringLiteral(""));
}
