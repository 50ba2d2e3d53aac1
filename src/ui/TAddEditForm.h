#pragma once

#include <QDialog>

class TAddEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAddEditForm(QWidget* parent = nullptr);
};
