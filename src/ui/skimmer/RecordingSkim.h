#pragma once

#include <QString>

class QWidget;
class RecordingReader;

// Opens a recording for the whole band's decoding. False, with the message shown (in an unattended
// run: printed, with the status of an unreadable input), when it is no readable recording or its
// rate is too low for the band.
bool OpenForSkimming(QWidget* parent, RecordingReader& reader, const QString& path);
