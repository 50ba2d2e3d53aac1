#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the band skimmer's window needs of the main window.
class SkimmerHost
{
public:
    // A copy of a block the listening took: samples and their rate.
    using Tap = std::function<void(const float* samples, size_t n, int rate)>;

    virtual ~SkimmerHost() = default;
    // The codes the translation knows, each with its text (Windows-1250).
    virtual std::vector<std::pair<std::string, std::string>> Codes() = 0;
    virtual char Dot() = 0;
    virtual char Dash() = 0;
    // Puts a text (Windows-1250) into the source box, to be translated into Morse code.
    virtual void PutText(const std::string& text) = 0;
    // Starts or stops listening ("Poslouchat"); whether it listens afterwards.
    virtual bool Listen(bool on) = 0;
    virtual bool Listening() = 0;
    // While set, every block heard is handed to the tap too; an empty one ends that.
    virtual void SetTap(Tap tap) = 0;
};
