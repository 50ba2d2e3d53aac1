#pragma once

#include <cstdint>

// What an uncompressed audio file will take, known before a sample is written: the container it
// needs and whether the disk can hold it.

struct PcmFilePlan
{
    uint64_t bytes = 0;   // the whole file, header included
    bool rf64 = false;    // too large for WAV's 32-bit sizes: written as RF64
};

// A 16-bit PCM file of `frames` frames of `channels` channels. WAV counts its sizes in 32 bits (the
// RIFF chunk holds everything but its first 8 bytes), so it ends a little below 4 GiB; a larger file
// is RF64, whose 64-bit sizes sit in a chunk of their own.
PcmFilePlan PlanPcmFile(int64_t frames, int channels);

// Whether `bytes` more fit in the `available` bytes a folder's file system offers. A little is kept
// back for the file system's own blocks, so that a file that only just fits is not cut at its end.
bool FitsOnDisk(uint64_t bytes, uint64_t available);
