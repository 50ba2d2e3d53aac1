/*
 * Plays a session's groups one at a time. PlayGroup passes each group's text and Morse length to
 * the spoken answers: the first callback starts the group's schedule on the player, and the second
 * marks the answer done. GroupDone waits for both the player's Dohrano and that second callback.
 * It then either emits Finished after the last group or starts the single-shot gap timer, whose
 * timeout plays the next group. Stop clears m_running, so callbacks that arrive later do nothing.
 */
#include "koch/HeadCopyPlayback.h"

#include <algorithm>

#include "a11y/SpokenAnswers.h"
#include "core/settings/OwnSettings.h"
#include "core/speech/SpokenAnswer.h"
#include "koch/KochPrehravani.h"

HeadCopyPlayback::HeadCopyPlayback(KochPrehravani* player, SpokenAnswers* answers, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_answers(answers)
{
    // Single shot, so the pause fires once per group; GroupDone starts it again for each group.
    m_gap.setSingleShot(true);
    connect(&m_gap, &QTimer::timeout, this, &HeadCopyPlayback::PlayGroup);
    // Dohrano counts only after this object started a group's Morse, so the end of a schedule
    // started elsewhere is ignored.
    connect(m_player, &KochPrehravani::Dohrano, this, [this] {
        if (m_running && m_morseStarted) {
            m_morseDone = true;
            GroupDone();
        }
    });
}

void HeadCopyPlayback::Start(const PlanSezeni* plan)
{
    Stop();
    m_plan = plan;
    m_group = 0;
    // A plan with no groups never starts, and Finished is not emitted for it.
    m_running = !plan->Skupiny.empty();
    if (m_running) {
        PlayGroup();
    }
}

void HeadCopyPlayback::Stop()
{
    if (!m_running) {
        return;
    }
    m_running = false;
    m_gap.stop();
    m_answers->Stop();
    m_player->Zastav();
}

int64_t HeadCopyPlayback::Elapsed() const
{
    if (m_plan == nullptr || m_plan->Skupiny.empty()) {
        return 0;
    }
    if (m_morseDone) {
        return m_plan->GroupEnd(m_group);
    }
    if (!m_morseStarted) {
        // One sample before the group's start, because no part of this group has sounded yet.
        return m_plan->GroupStart(m_group) - 1;
    }
    // Uplynulo is negative before the first element and keeps growing after the end, so it is
    // clamped to this group's length.
    return m_plan->GroupStart(m_group) + std::clamp<int64_t>(m_player->Uplynulo(), 0, m_schedule.totalLength);
}

void HeadCopyPlayback::PlayGroup()
{
    if (!m_running) {
        return;
    }
    m_morseStarted = m_morseDone = m_spokenDone = false;
    m_schedule = m_plan->GroupSchedule(m_group);
    std::string text;
    for (const std::string& sign : m_plan->Skupiny[m_group]) {
        text += sign;
    }
    // Samples to milliseconds: 96000 samples at a rate of 48000 give 2000 ms; max(1, rate) keeps a
    // zero rate from dividing by zero.
    const auto ms = static_cast<int>(m_schedule.totalLength * 1000 / std::max(1, m_schedule.rate));
    m_answers->Present(
        text, ms,
        [this] {
            m_morseStarted = true;
            m_player->Spust(m_schedule);
        },
        [this] {
            m_spokenDone = true;
            GroupDone();
        });
}

void HeadCopyPlayback::GroupDone()
{
    if (!m_running || !m_morseDone || !m_spokenDone) {
        return;
    }
    // m_group is the group just finished, so with three groups index 2 ends the session.
    if (m_group + 1 >= m_plan->Skupiny.size()) {
        m_running = false;
        emit Finished();
        return;
    }
    ++m_group;
    m_gap.start(ReadSpeechSettings(VlastniNastaveni).PauseMs);
}
