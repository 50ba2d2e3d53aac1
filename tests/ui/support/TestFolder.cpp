/*
 * Fills the temporary folder with a copy of the runtime folder's files, subfolders included,
 * keeping their relative paths.
 */
#include "TestFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

TestFolder::TestFolder()
{
    const QDir source(QStringLiteral(RAVIZIV_RUNTIME_DIR));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The runtime folder also holds the built programs; only data is copied.
        if (info.isExecutable() || info.suffix() == QLatin1String("ini")) {
            continue;
        }
        const QString target = m_dir.path() + QLatin1Char('/') + source.relativeFilePath(info.filePath());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(info.filePath(), target);
    }
}
