/*
 * Finds the separate language editor through a system-wide setting and starts it on a language
 * file. Starting checks, in turn, that the editor is installed, that its program list can be read,
 * and that this program is registered there, registering it when it is not. It then makes sure the
 * chosen language file lies where the user may write it, copying it there first if needed. Each
 * failed step shows a message and returns false.
 */
#include "lang/LanguageEditor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>

#include "core/lang/TSETranslator.h"
#include "core/paths/ProgramPaths.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/FileIO.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"

QString CestaEditoruJazyku()
{
    const QSettings settings(QSettings::SystemScope, QStringLiteral("Brubel"), QStringLiteral("Glosar"));
    // A missing key gives an invalid QVariant, whose toString is an empty string.
    return settings.value(QStringLiteral("Path")).toString();
}

void PripojitEditorJazyku(TSETranslator& translator)
{
    // Only an unset source is filled in, so a source already set is kept.
    if (!translator.EditorPathSource) {
        translator.EditorPathSource = [] { return NativePath(CestaEditoruJazyku()); };
    }
}

bool SpustitEditorJazyku(TSETranslator& translator, const QString& vybranyJazyk, QWidget* owner)
{
    PripojitEditorJazyku(translator);
    const std::string folder = translator.GetEditorPath();
    if (folder.empty()) {
        MessageBox::information(owner,
            TranslateString(QStringLiteral("K provedení této operace musíte mít nainstalovaný program Glosar. "
                                           "Více informací v dokumentaci.")));
        return false;
    }
    QString editor = FromNativePath(folder);
    // The folder may come with or without a trailing slash; exactly one is put before the
    // executable's name.
    if (!editor.endsWith(QLatin1Char('/'))) {
        editor += QLatin1Char('/');
    }
    editor += QStringLiteral("glosar");
    const std::string templatePath = UmisteniSouboru.Find("jazyky/raviziv26.lnd");

    // The editor's list of programs must exist: it comes with the editor, we only add a line.
    const QString programsIni = FromNativePath(TSETranslator::ProgramsIniPath(folder));
    if (!QFileInfo(programsIni).isReadable()) {
        MessageBox::warning(owner,
            FormatMessage(QStringLiteral("Soubor \"%s\" jazykového editoru chybí nebo jej "
                                         "nelze přečíst."),
                programsIni));
        return false;
    }
    // Registration is skipped when the template is already listed, so starting the editor twice
    // adds no second line.
    if (!translator.IsProgramRegistered(templatePath)) {
        const std::string name = ToCp1250Raw(QGuiApplication::applicationDisplayName()) + " 2.6";
        const std::string program = NativePath(QCoreApplication::applicationFilePath());
        if (!translator.RegisterProgram(name, templatePath, program)) {
            MessageBox::warning(owner, FormatMessage(QStringLiteral("Do souboru \"%s\" nelze zapsat."), programsIni));
            return false;
        }
    }

    // With no language chosen, the editor opens the template itself.
    QString file = FromNativePath(templatePath);
    if (!vybranyJazyk.isEmpty()) {
        // The editor saves over the file it opens: a shipped language file that is read-only once
        // installed is first copied to the user's folder, where the program reads it from then on.
        const std::string relative = "jazyky/" + NativePath(vybranyJazyk);
        const std::string found = UmisteniSouboru.Find(relative);
        const std::string writable = UmisteniSouboru.WritablePath(found);
        // When the found file is already writable the two paths are equal and nothing is copied.
        if (writable != found) {
            const auto bytes = ReadFileBytes(found);
            if (!bytes || !UmisteniSouboru.PrepareFolderFor(writable) || !WriteFileAtomic(writable, *bytes)) {
                MessageBox::warning(owner, FormatMessage(QStringLiteral("Do souboru \"%s\" nelze zapsat."),
                                                         FromNativePath(writable)));
                return false;
            }
        }
        file = FromNativePath(writable);
    }
    // An argument list, never a command line: the file name reaches the editor as it is.
    if (!QProcess::startDetached(editor, { file })) {
        MessageBox::warning(owner, FormatMessage(QStringLiteral("Program \"%s\" nelze spustit."), editor));
        return false;
    }
    return true;
}
