#pragma once

#include <QString>
#include <QTemporaryDir>

// A private copy of the program's data folder, so a test never writes beside the built executable.
class TestFolder
{
public:
    TestFolder();
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};
