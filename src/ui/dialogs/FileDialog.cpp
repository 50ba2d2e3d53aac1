/*
 * Shows Qt open and save dialogs built from Windows-style filter strings, or returns answers
 * queued in advance without showing anything. Both public getters go through run. run first takes
 * the oldest prepared answer. Only when none is queued does it open a real QFileDialog, starting
 * in the folder remembered from the previous choice. Every non-empty path returned, prepared or
 * chosen, stores its folder in the settings, so the next real dialog opens there.
 */
#include "dialogs/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include "core/settings/OwnSettings.h"

namespace
{
// Queue shared by setNextAnswer and run: answers are appended at the back and taken from the
// front, so they are used in the order they were prepared.
QList<FileDialog::Result>& NextAnswers()
{
    static QList<FileDialog::Result> answers;
    return answers;
}

// "Text|*.txt|All|*.*" -> {"Text (*.txt)", "All (*.*)"}
QStringList QtFilters(const QString& filters)
{
    const QStringList parts = filters.split(QLatin1Char('|'));
    QStringList result;
    // Parts are read in pairs of name and patterns, and a trailing name without patterns is
    // dropped. Semicolons between patterns become spaces, so "Text|*.txt;*.log" gives "Text (*.txt
    // *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
    }
    return result;
}
constexpr const char* kSekce = "Soubory";
constexpr const char* kPosledniSlozka = "PosledniSlozka";

// The folder of the last file chosen in any open or save dialog, kept between runs.
void ZapamatujSlozku(const QString& path)
{
    // A cancelled answer has an empty path and leaves the stored folder unchanged.
    if (!path.isEmpty()) {
        VlastniNastaveni.Set(kSekce, kPosledniSlozka, QFileInfo(path).absolutePath().toStdString(), "");
    }
}
} // namespace

FileDialog::Result FileDialog::getOpenFileName(QWidget* parent, const QString& title, const QString& filters,
                                               const QString& defaultSuffix)
{
    return run(parent, title, filters, defaultSuffix, false);
}

FileDialog::Result FileDialog::getSaveFileName(QWidget* parent, const QString& title, const QString& filters,
                                               const QString& defaultSuffix)
{
    return run(parent, title, filters, defaultSuffix, true);
}

void FileDialog::setNextAnswer(const QString& path, int filterIndex)
{
    NextAnswers().append(Result{path, filterIndex});
}

FileDialog::Result FileDialog::run(QWidget* parent, const QString& title, const QString& filters,
                                   const QString& defaultSuffix, bool save)
{
    if (!NextAnswers().isEmpty()) {
        const Result answer = NextAnswers().takeFirst();
        ZapamatujSlozku(answer.path);
        return answer;
    }
    const QStringList nameFilters = QtFilters(filters);
    QFileDialog dialog(parent, title);
    const QString posledni = QString::fromStdString(VlastniNastaveni.GetString(kSekce, kPosledniSlozka, ""));
    // A remembered folder that no longer exists is skipped, and the dialog keeps its own start
    // folder.
    if (!posledni.isEmpty() && QDir(posledni).exists()) {
        dialog.setDirectory(posledni);
    }
    dialog.setNameFilters(nameFilters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancel, and an accepted dialog without a selection, both give the default Result, whose
    // empty path callers read as Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    ZapamatujSlozku(dialog.selectedFiles().first());
    // The index is looked up in the converted list, so it is the position of the name/pattern pair
    // in the caller's string; indexOf gives -1 if the selected filter is not in the list.
    return Result{dialog.selectedFiles().first(),
                  static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter()))};
}
