#pragma once

// A stretch of key-down (mark) or key-up (space) time as the threshold stage saw it.
struct KeyRun
{
    bool mark = false;
    double ms = 0;
    long long startTick = -1;   // where it began in the threshold's ticks, -1 when not known
    double level = 0;           // a mark's mean amplitude, 0 when not known
};
