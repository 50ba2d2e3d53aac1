#include "dialogs/MessageBox.h"

#include <QApplication>
#include <QList>

namespace
{
QList<QMessageBox::StandardButton>& NextAnswers()
{
    static QList<QMessageBox::StandardButton> answers;
    return answers;
}
} // namespace

void MessageBox::information(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

void MessageBox::critical(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool MessageBox::question(QWidget* parent, const QString& text)
{
    return show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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
                                             QMessageBox::StandardButtons buttons)
{
    shownMessages().append(text);
    if (!NextAnswers().isEmpty()) {
        return NextAnswers().takeFirst();
    }
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
