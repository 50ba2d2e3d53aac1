#pragma once

#include <functional>
#include <string>

// A random integer from 0 to n - 1.
using NahodneCislo = std::function<int(int n)>;

// One to three sentences of pronounceable nonsense words, numbers and punctuation (ASCII only).
// Every random decision is drawn from nahodne, in a fixed order, so a scripted source gives a known text.
std::string VytvorNahodnyText(const NahodneCislo& nahodne);
