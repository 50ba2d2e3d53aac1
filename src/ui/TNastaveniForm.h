#pragma once

#include <QDialog>

class TNastaveniForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNastaveniForm(QWidget* parent = nullptr);
};
