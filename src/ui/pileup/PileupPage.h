#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pileup/ContestLog.h"
#include "core/pileup/OperatorMessages.h"
#include "core/pileup/PileupResults.h"
#include "core/pileup/PileupSimulator.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QSpinBox;
class QTableWidget;
class PileupCharts;
class PileupHost;
class PileupKeying;
class PileupMixer;
class PileupPlayback;
class PileupBand;
class SoundOutput;
class TToneGen;

// The contest pileup trainer: the runner calls CQ, works the stations that answer with the keys of
// a contest logger, and at the end sees the log checked against what the stations sent, the score,
// the rate and his scores over time.
class PileupPage : public QWidget
{
    Q_OBJECT

public:
    PileupPage(PileupHost& host, QWidget* parent);
    ~PileupPage() override;

    // Fills the setup from the settings and shows the user's history.
    void Open();
    void Start();
    // Ends the run: the log is checked, scored and stored.
    void Finish();
    // Leaves the page; a run in progress ends without a record.
    void Close();
    // After relabelling: texts made in code.
    void Relabel();

    bool Running() const { return m_running; }
    // Sends a message key as the runner pressed it.
    void Press(MessageKey key);
    void Enter();

public slots:
    // Text keyed by hand, as the keyer's live decoding reads it: it goes on the air as the runner's
    // and the stations understand it as they understand the keys' messages.
    void SendKeyed(const QString& text);

public:
    // Test seams: a fixed seed, and a clock of the test's own instead of the sound's.
    void setSeedForTesting(uint32_t seed) { m_seedForTesting = seed; }
    void setClockForTesting(std::function<double()> clock) { m_clockForTesting = std::move(clock); }
    void setSoundForTesting(std::function<std::unique_ptr<SoundOutput>()> open) { m_soundForTesting = std::move(open); }
    const PileupSimulator* simulator() const { return m_sim.get(); }
    const std::vector<LogQso>& log() const { return m_log; }
    const LogCheck& check() const { return m_check; }
    // Runs the page's timer once (the tests' clock moved).
    void tick() { Tick(); }

private:
    void Send(const std::string& text);
    void Tick();
    void LogQsoNow();
    void ClearEntry();
    void ShowStatus();
    void ShowLog();
    void ShowResult();
    void ShowRate(double endMs);
    void SetRunning(bool running);
    void ReadResults();
    void Export(bool adif);
    double NowMs() const;
    MessageFields Fields() const;
    std::string MyExchange() const;
    PileupMode Mode() const;
    ExchangeKind Exchange() const;
    QString User() const;
    std::string ResultsPath() const;

    PileupHost& m_host;
    std::unique_ptr<PileupKeying> m_keying;
    std::unique_ptr<CallSource> m_calls;
    std::unique_ptr<PileupSimulator> m_sim;
    std::unique_ptr<TToneGen> m_tone;
    std::unique_ptr<PileupBand> m_band;
    std::unique_ptr<PileupMixer> m_mixer;
    std::unique_ptr<PileupPlayback> m_playback;
    std::unique_ptr<PileupCharts> m_charts;
    std::vector<LogQso> m_log;
    LogCheck m_check;
    std::vector<PileupResult> m_results;
    bool m_resultsDamaged = false;
    bool m_running = false;
    bool m_exchangeSent = false;
    double m_durationMs = 0;           // 0: until the runner ends it
    int64_t m_startUtc = 0;
    size_t m_heard = 0;                // transmissions already rendered
    std::optional<uint32_t> m_seedForTesting;
    std::function<double()> m_clockForTesting;
    std::function<std::unique_ptr<SoundOutput>()> m_soundForTesting;
    QTimer m_timer;

    QComboBox* m_user;
    QComboBox* m_mode;
    QSpinBox* m_callers;
    QComboBox* m_duration;
    QComboBox* m_exchange;
    QLineEdit* m_myExchange;
    QLineEdit* m_myCall;
    QSpinBox* m_wpm;
    QSpinBox* m_pitch;
    QSpinBox* m_rit;
    QCheckBox* m_bandConditions;
    QPushButton* m_start;
    QPushButton* m_stop;
    QLineEdit* m_call;
    QLineEdit* m_rst;
    QLineEdit* m_exch;
    QLabel* m_status;
    QLabel* m_sent;
    QTableWidget* m_grid;
    QLabel* m_score;
    QPushButton* m_adif;
    QPushButton* m_cabrillo;
};
