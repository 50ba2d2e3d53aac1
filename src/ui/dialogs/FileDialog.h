#pragma once

#include <QString>

class QWidget;

// Open and save dialogs. Tests prepare the next answer (a path, or empty for Cancel) in advance.
class FileDialog
{
public:
    struct Result
    {
        QString path;          // empty when cancelled
        int filterIndex = 0;   // index of the chosen filter in the filter list
    };

    // filters: Windows-style "Name|*.ext|Name|*.*" as the program's captions write them.
    static Result getOpenFileName(QWidget* parent, const QString& title, const QString& filters,
                                  const QString& defaultSuffix);
    static Result getSaveFileName(QWidget* parent, const QString& title, const QString& filters,
                                  const QString& defaultSuffix);

    static void setNextAnswer(const QString& path, int filterIndex = 0);

private:
    static Result run(QWidget* parent, const QString& title, const QString& filters, const QString& defaultSuffix,
                      bool save);
};
