#pragma once

#include <QIcon>
#include <string>

#include "sound/AudioExport.h"

class QWidget;
class TToneGen;

// The "save as audio" command: file dialog, options, progress with Cancel, and the messages.
class AudioExportCommand
{
public:
    // Asks for the file and the options and saves the Morse string (Windows-1250) as audio.
    static void Run(QWidget* parent, const std::string& morse, const TToneGen& generator);
    // Saves without asking, with the remembered options (the unattended run). A failure is reported
    // through the message box; true when the file was written.
    static bool Save(QWidget* parent, const std::string& morse, const std::string& path, const TToneGen& generator);

    // The picture of the menu item and the tool button: the save tile with a note on it.
    static QIcon Icon();

    // The choices remembered in the settings file, in a section of their own.
    static AudioExportOptions LoadOptions();
    static void StoreOptions(const AudioExportOptions& options);

private:
    static bool Export(QWidget* parent, const std::string& morse, const std::string& path,
                       const AudioExportOptions& options, const TToneGen& generator, bool showProgress);
};
