#pragma once

// While one lives, what libraries write to standard error goes nowhere. libsndfile's MP3 decoder
// (libmpg123) prints notes about damaged frames ("Illegal Audio-MPEG-Header", "Trying to
// resync...") that it also copes with, and a script reading the program's standard error should
// see the program's own messages only. Nests; the program's own messages are never printed while
// one lives.
class QuietStandardError
{
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};
