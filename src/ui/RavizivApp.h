#pragma once

// Program entry: creates the application and the four windows in their order and runs the loop.
int RunRaviziv(int argc, char** argv);
