#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui
{
class AddEditForm;
}

// The row editor of the two code tables: three labelled fields, OK and Cancel. The main window
// sets the caption, the labels and the fields before each use and reads the fields after OK.
class TAddEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAddEditForm(QWidget* parent = nullptr);
    ~TAddEditForm() override;

    void OK(QObject* Sender);
    void Zrusit(QObject* Sender);

    QLabel* labelZnak = nullptr;
    QLineEdit* editZnak = nullptr;
    QLabel* labelRaviziv = nullptr;
    QLineEdit* editRaviziv = nullptr;
    QLabel* labelPopis = nullptr;
    QLineEdit* editPopis = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonZrusit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::AddEditForm> m_ui;
};
