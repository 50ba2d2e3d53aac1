#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/band/BandConditions.h"
#include "sound/AudioFile.h"

struct TNastaveniProgramu;
class TToneGen;

struct AudioExportOptions
{
    int rate = 44100;   // 8000-96000; Opus and MP3 take the nearest rate they have (FileRate)
    int channels = 1;   // 1 or 2
    int quality = 50;   // 0-100, lossy formats only
    double farnsworthWpm = 0;   // the effective speed playback uses; 0 is off
    BandConditions band {};     // the receiver's sound through the band instead of the clean tone, when on
    uint64_t bandSeed = 1;
};

enum class AudioExportResult
{
    Ok,
    UnknownFormat,   // the file name's extension names no format we write
    BadRate,
    Empty,           // the message sounds no tone
    Cancelled,
    EncodeFailed,    // libsndfile refused the stream (its reason in the error)
    WriteFailed,     // the file could not be written (the system's reason in the error)
    NoSpace          // the file system cannot hold the file (the sizes in the error)
};

struct AudioExportError
{
    std::string reason;          // libsndfile's or the system's words
    uint64_t neededBytes = 0;    // NoSpace: the file's size
    uint64_t availableBytes = 0; // and the room there is
};

// Called every block with the frames done and the total; returning false cancels.
using AudioExportProgress = std::function<bool(int64_t done, int64_t total)>;

// Whether the string sounds at least one tone (an empty message has nothing to save).
bool SoundsAnyTone(std::string_view morse, const TNastaveniProgramu& settings);

// Saves a Morse string as playback sounds it: the playback schedule of the settings, rendered with
// the generator's tone (or through the band conditions when they are on), encoded in the format of
// the file name and streamed block by block into a temporary file that replaces the file at the end,
// so that neither a failure nor a cancel leaves a partial file and only a block of the sound is ever
// in memory. A WAV file past 4 GiB is RF64; one
// that the disk cannot hold is refused before it is begun.
AudioExportResult ExportAudio(std::string_view morse, const TNastaveniProgramu& settings, const TToneGen& generator,
                              const std::string& path, const AudioExportOptions& options,
                              const AudioExportProgress& progress = {}, AudioExportError* error = nullptr);

// The rendering and encoding alone, into any target (the benchmark measures it without the disk).
AudioExportResult EncodeAudio(std::string_view morse, const TNastaveniProgramu& settings, const TToneGen& generator,
                              AudioFormat format, const AudioExportOptions& options, AudioFileTarget& target,
                              const AudioExportProgress& progress = {}, AudioExportError* error = nullptr);
