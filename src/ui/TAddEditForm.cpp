/*
 * Wraps the designer-built row form: the constructor creates it, copies its widget pointers into
 * the public fields, and connects OK to accept and Zrusit to reject.
 */
#include "TAddEditForm.h"

#include <QPushButton>

#include "Forms.h"
#include "help/Napoveda.h"
#include "ui_TAddEditForm.h"

TAddEditForm::TAddEditForm(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AddEditForm>())
{
    m_ui->setupUi(this);
    // A fixed-size dialog with the close box only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog is never smaller than its designed size or its layout's hint.
    setFixedSize(sizeHint().expandedTo(size()));
    setProperty(kHelpKeywordProperty, QStringLiteral("cz/tabulky.html"));

    labelZnak = m_ui->labelZnak;
    editZnak = m_ui->editZnak;
    labelRaviziv = m_ui->labelRaviziv;
    editRaviziv = m_ui->editRaviziv;
    labelPopis = m_ui->labelPopis;
    editPopis = m_ui->editPopis;
    buttonOK = m_ui->buttonOK;
    buttonZrusit = m_ui->buttonZrusit;
    connect(buttonOK, &QPushButton::clicked, this, [this] { OK(buttonOK); });
    connect(buttonZrusit, &QPushButton::clicked, this, [this] { Zrusit(buttonZrusit); });
}

// Defined here, where Ui::AddEditForm is a complete type, so the unique_ptr can delete it.
TAddEditForm::~TAddEditForm() = default;

void TAddEditForm::OK(QObject*)
{
    accept();
}

void TAddEditForm::Zrusit(QObject*)
{
    reject();
}

void TAddEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentrujNaHlavnimOkne(this);
    // Focus returns to the first field at every showing.
    editZnak->setFocus();
}
