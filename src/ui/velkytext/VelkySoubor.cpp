/*
 * Builds the message for a file too large for the window, filling the file name into the
 * translated text's %s.
 */
#include "velkytext/VelkySoubor.h"

#include "platform/Texts.h"

QString ZpravaPrilisVelky(const QString& soubor)
{
    return FormatMessage(QStringLiteral("Soubor \"%s\" je na zobrazení v okně příliš velký (nejvýše 64 MB). Bez "
                                        "okna jej přeložíte příkazem raviziv -TEXTTOMORSE (nebo -MORSETOTEXT) "
                                        "vstup výstup."),
                         soubor);
}
