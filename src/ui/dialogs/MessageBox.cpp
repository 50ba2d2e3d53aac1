/*
 * Routes every information, warning, critical and question box through show. show records the
 * text, then takes one of three ways in order: an unattended run prints to standard error, a
 * prepared answer is taken from the queue, or a real QMessageBox is shown. The unattended flag and
 * the kept exit status are shared by all boxes until setUnattended resets them.
 */
#include "dialogs/MessageBox.h"

#include <cstdio>

#include <QApplication>
#include <QList>

namespace
{
QList<QMessageBox::StandardButton>& NextAnswers()
{
    static QList<QMessageBox::StandardButton> answers;
    return answers;
}

bool g_unattended = false;
ExitStatus g_exitStatus = ExitStatus::Ok;
} // namespace

void MessageBox::information(QWidget* parent, const QString& text, ExitStatus failure)
{
    show(parent, QMessageBox::Information, text, QMessageBox::Ok, failure);
}

void MessageBox::warning(QWidget* parent, const QString& text, ExitStatus failure)
{
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok, failure);
}

void MessageBox::critical(QWidget* parent, const QString& text, ExitStatus failure)
{
    show(parent, QMessageBox::Critical, text, QMessageBox::Ok, failure);
}

bool MessageBox::question(QWidget* parent, const QString& text)
{
    return show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, ExitStatus::Failure) ==
           QMessageBox::Yes;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    NextAnswers().append(answer);
}

QStringList& MessageBox::shownMessages()
{
    static QStringList messages;
    return messages;
}

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                             QMessageBox::StandardButtons buttons, ExitStatus failure)
{
    shownMessages().append(text);
    // This check comes before the queue, so prepared answers stay queued during an unattended run.
    if (g_unattended) {
        // A script waits for the program, and nobody would answer the box.
        std::fprintf(stderr, "raviziv: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        // Only the first failure is kept; later messages cannot overwrite it.
        if (g_exitStatus == ExitStatus::Ok) {
            g_exitStatus = failure;
        }
        // Boxes with an OK button report Ok. The Yes/No question reports No, so question returns
        // false.
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
    }
    if (!NextAnswers().isEmpty()) {
        return NextAnswers().takeFirst();
    }
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    // exec returns the clicked standard button as an int.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::setUnattended(bool unattended)
{
    g_unattended = unattended;
    g_exitStatus = ExitStatus::Ok;
}

bool MessageBox::unattended()
{
    return g_unattended;
}

ExitStatus MessageBox::exitStatus()
{
    return g_exitStatus;
}
