#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and atomic replacement of files the program rewrites.

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Every writer of the program goes through here. A plain file is written to a temporary file in the
// same folder, flushed and renamed over the target (keeping its permissions), so a failure never
// leaves a truncated file and the previous file stays as it was. A FIFO or a device is written
// directly, and a writable file in a folder the user cannot write is overwritten in place.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path);

// Lines of a text: a line ends at LF or CR LF; a lone CR is dropped from the line.
// A final line without a line break counts; a text ending in a line break has no empty last line.
std::vector<std::string> SplitLines(std::string_view text);
