#pragma once

// Exit statuses of the program. A run with a window ends with Ok. An unattended run (input and
// output file named) prints every message on standard error instead of showing it, finishes its
// shutdown and ends with the status of the first failure it met.
enum class ExitStatus : int
{
    Ok = 0,
    Failure = 1,            // any other message that an unattended run could not show
    NoDisplay = 2,          // no display to open the window on
    InputUnreadable = 3,    // the input file cannot be read
    OutputUnwritable = 4,   // the output file cannot be written
    DataFileMissing = 5,    // a table file (alphabet, Q-codes, alternatives) is missing or cannot be read
    SettingsUnwritable = 6, // the settings file cannot be written at shutdown
    TablesUnwritable = 7,   // edited tables cannot be written at shutdown
    OutOfMemory = 8,        // memory ran out (also for runs with a window)
};
