/*
 * Asks for one line of text, either through QInputDialog or from a queue of prepared answers taken
 * in order. Every call records its label first, so tests can check which prompts came up,
 * whichever way they were answered.
 */
#include "dialogs/InputBox.h"

#include <QInputDialog>
#include <QList>
#include <QPair>

namespace {
QList<QPair<QString, bool>>& NextAnswers()
{
    static QList<QPair<QString, bool>> answers;
    return answers;
}
} // namespace

QString InputBox::getText(
    QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echoMode, bool* ok)
{
    shownPrompts().append(label);
    if (!NextAnswers().isEmpty()) {
        const QPair<QString, bool> answer = NextAnswers().takeFirst();
        if (ok != nullptr) {
            *ok = answer.second;
        }
        // A prepared Cancel returns a null string even when text was queued with it.
        return answer.second ? answer.first : QString();
    }
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, label, echoMode, QString(), &accepted);
    if (ok != nullptr) {
        *ok = accepted;
    }
    return accepted ? text : QString();
}

void InputBox::setNextAnswer(const QString& text, bool ok) { NextAnswers().append(qMakePair(text, ok)); }

QStringList& InputBox::shownPrompts()
{
    static QStringList prompts;
    return prompts;
}
