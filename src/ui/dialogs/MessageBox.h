#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

// Message boxes of the program. Tests answer them in advance with setNextAnswer and read what was
// shown from shownMessages; without a prepared answer the real box is shown.
class MessageBox
{
public:
    // A plain message with an OK button, titled with the application name.
    static void information(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    static void critical(QWidget* parent, const QString& text);
    // A Yes/No confirmation; true for Yes.
    static bool question(QWidget* parent, const QString& text);

    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QStringList& shownMessages();

private:
    static QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons);
};
