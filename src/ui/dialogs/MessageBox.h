#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "core/cmdline/ExitStatus.h"

// Message boxes of the program. Tests answer them in advance with setNextAnswer and read what was
// shown from shownMessages; without a prepared answer the real box is shown.
// In an unattended run no box is shown: the text goes to standard error, the box's default answer
// is taken and the first failure's exit status is kept for the end of the run.
class MessageBox
{
public:
    // A plain message with an OK button, titled with the application name. `failure` is the exit
    // status of an unattended run that had to print it.
    static void information(QWidget* parent, const QString& text, ExitStatus failure = ExitStatus::Failure);
    static void warning(QWidget* parent, const QString& text, ExitStatus failure = ExitStatus::Failure);
    static void critical(QWidget* parent, const QString& text, ExitStatus failure = ExitStatus::Failure);
    // A Yes/No confirmation; true for Yes (an unattended run answers No).
    static bool question(QWidget* parent, const QString& text);

    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QStringList& shownMessages();

    // Switches unattended runs on or off and forgets the recorded status.
    static void setUnattended(bool unattended);
    static bool unattended();
    // Ok, or the status of the first message printed in an unattended run.
    static ExitStatus exitStatus();

private:
    static QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons, ExitStatus failure);
};
