#pragma once

#include <QLineEdit>
#include <QString>

class QWidget;

// A one-line input box. Tests answer it in advance with setNextAnswer; without a prepared answer
// the real dialog is shown.
class InputBox
{
public:
    // The text entered, or a null QString when the box was cancelled (ok, when given, says which).
    static QString getText(QWidget* parent, const QString& title, const QString& label,
        QLineEdit::EchoMode echoMode = QLineEdit::Normal, bool* ok = nullptr);

    // The next getText returns `text` without showing anything; `ok` false means Cancel.
    static void setNextAnswer(const QString& text, bool ok = true);
    // Labels of the boxes asked so far, answered or shown.
    static QStringList& shownPrompts();
};
