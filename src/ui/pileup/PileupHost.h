#pragma once

#include <QString>
#include <memory>

class QWidget;
class SoundOutput;
class TToneGen;
struct Tabulka;

// What the pileup page needs of the window that holds it.
class PileupHost
{
public:
    virtual ~PileupHost() = default;
    // The alphabet the stations key their text with.
    virtual const Tabulka& Alphabet() = 0;
    // The program's tone generator (created when there is none yet): its waveform and volume.
    virtual const TToneGen* ToneGenerator() = 0;
    // A sound output of the page's own for the mixed band.
    virtual std::unique_ptr<SoundOutput> OpenSound() = 0;
    // The user's name as the other trainers know it.
    virtual QString UserName() = 0;
    // The page is closed: the window shows what it showed before.
    virtual void Leave(QWidget* page) = 0;
};
