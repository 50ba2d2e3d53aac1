#pragma once

// Characters per minute that a dot length gives, as the settings dialog shows it: 60 / ((d + 10) * 0.01)
// in extended precision, rounded to the nearest integer (ties to even). The float error of 0.01 decides
// the exact halves: 62 for d = 86, 13 for d = 470.
int ZnakuZaMinutu(int delkaTecky);
