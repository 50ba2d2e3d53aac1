#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "core/koch/SezeniKoch.h"

class KochPrehravani;
class SpokenAnswers;

// A Koch session played group by group with each group's answer spoken: the group's Morse, the
// pause, the group said (head copy), or the other way round; then the pause again and the next
// group. The groups keep their speed and their gaps from the session's schedule.
class HeadCopyPlayback : public QObject
{
    Q_OBJECT

public:
    HeadCopyPlayback(KochPrehravani* player, SpokenAnswers* answers, QObject* parent);

    // The plan must stay as it is until the session ends.
    void Start(const PlanSezeni* plan);
    void Stop();
    bool Running() const { return m_running; }
    // How far the session has come, in samples of the session's schedule: the groups before the
    // one under way are heard whole, that one as far as its Morse has sounded.
    int64_t Elapsed() const;

signals:
    // The last group's Morse and answer are over.
    void Finished();

private:
    void PlayGroup();
    void GroupDone();

    KochPrehravani* m_player;
    SpokenAnswers* m_answers;
    const PlanSezeni* m_plan = nullptr;
    PlaybackSchedule m_schedule;   // the group under way
    size_t m_group = 0;
    bool m_running = false;
    bool m_morseStarted = false;
    bool m_morseDone = false;
    bool m_spokenDone = false;
    QTimer m_gap;
};
