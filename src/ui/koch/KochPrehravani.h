#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/schedule/PlaybackSchedule.h"

class BandPlayback;
class TToneGen;

// Sounds a whole schedule on the tone generator's stream clock. Each tone is handed to the
// generator a short look-ahead before its sample, as live playback does, so a stop drops what has
// not started yet and the timer's jitter never moves a tone.
class KochPrehravani : public QObject
{
    Q_OBJECT

public:
    // `generator` gives the generator at each tick (the window may have none after shutdown).
    KochPrehravani(std::function<TToneGen*()> generator, QObject* parent = nullptr);
    ~KochPrehravani() override;

    // Starts the schedule (made at the stream rate) a moment from now, through the band conditions
    // of the settings when they are on.
    void Spust(PlaybackSchedule rozvrh);
    // Drops every tone not yet started.
    void Zastav();
    bool Bezi() const { return m_bezi; }

    // Stream samples from the first element to now (negative before it), and the whole length.
    int64_t Uplynulo() const;
    int64_t Delka() const { return m_rozvrh.totalLength; }
    const PlaybackSchedule& Rozvrh() const { return m_rozvrh; }

signals:
    // The last tone has ended.
    void Dohrano();

private:
    void Tik();

    std::function<TToneGen*()> m_generator;
    PlaybackSchedule m_rozvrh;
    size_t m_dalsi = 0;        // the next tone to hand over
    int64_t m_zacatek = 0;     // stream sample of the schedule's sample 0
    bool m_bezi = false;
    QTimer m_casovac;
    std::unique_ptr<BandPlayback> m_pasmo;
};
