#pragma once

// A stretch of key-down (mark) or key-up (space) time as the threshold stage saw it.
struct KeyRun
{
    bool mark = false;
    double ms = 0;
};
