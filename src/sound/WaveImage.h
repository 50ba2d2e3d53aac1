#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The stream's format: 96 000 frames per second, two signed 16-bit samples per frame.
inline constexpr int kStreamRate = 96000;

// Converts a PCM WAV image (8 or 16 bit, mono or stereo, any rate) into interleaved stereo frames
// at the stream's rate. Empty when the image is not a PCM WAV this can read.
std::vector<int16_t> ConvertToStream(const uint8_t* image, size_t size);

// Frequency of a tone in stream frames, from the zero crossings of the left channel over the span
// they cover, rounded to whole hertz; 0 when there are fewer than two.
int EstimateFrequency(const std::vector<int16_t>& frames);
