/*
 * Opens a recording for band decoding and refuses it, with a message carrying the unreadable-input
 * status, when it cannot be read or its rate is below Skimmer::kMinRate. The rate is checked only
 * once the file has opened.
 */
#include "skimmer/RecordingSkim.h"

#include "core/decode/Skimmer.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "sound/RecordingReader.h"

bool OpenForSkimming(QWidget* parent, RecordingReader& reader, const QString& path)
{
    if (!reader.Open(NativePath(path))) {
        MessageBox::critical(parent, FormatMessage(QStringLiteral("Soubor \"%s\" není čitelná nahrávka."), path),
                             ExitStatus::InputUnreadable);
        return false;
    }
    if (reader.Rate() < Skimmer::kMinRate) {
        MessageBox::critical(parent,
                             FormatMessage(QStringLiteral("Nahrávka má vzorkovací kmitočet %s Hz; celé pásmo potřebuje aspoň 8000 Hz."),
                                           QString::number(reader.Rate())),
                             ExitStatus::InputUnreadable);
        return false;
    }
    return true;
}
