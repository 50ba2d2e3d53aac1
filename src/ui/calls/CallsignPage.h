#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/calls/CallsHistory.h"
#include "core/calls/CallsignRun.h"
#include "core/calls/IcrDrill.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class CallsCharts;
class KochPrehravani;
class TToneGen;

// What the callsign trainer needs of the main window.
struct CallsignHost
{
    // The tone generator (null while there is none), and making it.
    std::function<TToneGen*()> generator;
    std::function<void()> makeGenerator;
};

// The callsign trainer, a page of the main window: setup (user, mode, calls, speeds), the run
// (type the call, Enter; F6 plays it again at a cost) and the result (each copy against its call
// with the wrong characters marked, the score, the high score and the charts). Its second mode is
// the ICR drill: one character at a time, answered with one key.
class CallsignPage : public QWidget
{
    Q_OBJECT

public:
    CallsignPage(CallsignHost host, QWidget* parent);
    ~CallsignPage() override;

    enum class Mode
    {
        Calls,
        Icr
    };

    // Reads the history and fills the setup.
    void Open();
    void Start();
    // Ends the run early; nothing is recorded.
    void Stop();
    void Replay();
    void Retranslate();
    bool Running() const { return m_running; }

    // Test seams: a fixed seed instead of the clock, and a shorter pause between calls.
    void setSeedForTesting(uint64_t seed) { m_testSeed = seed; }
    void setPauseMsForTesting(int ms) { m_pauseMs = ms; }
    const CallsignRun* run() const { return m_run ? &*m_run : nullptr; }
    const IcrDrill* icr() const { return m_icr ? &*m_icr : nullptr; }
    // A call or character is sounding (or about to).
    bool Playing() const;

private:
    friend CallsignPage* InstallCallsignTrainer(QMenu*, QTabWidget*, CallsignHost);
    void PlayCurrent();
    void Answer();
    void IcrKey(const QString& text);
    void AnnounceVerdict(bool right);
    void Finish();
    void ShowHistory();
    void ShowResult();
    void ShowStatus();
    void SetRunning(bool running);
    void ChooseList();
    void SaveSetup();
    bool PrepareCalls(std::vector<std::string>& calls);
    QString User() const;
    std::string HistoryFile() const;
    uint64_t Seed();

    CallsignHost m_host;
    KochPrehravani* m_player;
    std::unique_ptr<CallsCharts> m_charts;
    std::optional<CallsignRun> m_run;
    std::optional<IcrDrill> m_icr;
    int m_icrLeft = 0;
    int m_icrCount = 0;
    bool m_running = false;
    CallsHistory m_history;
    bool m_historyCorrupt = false;
    std::optional<uint64_t> m_testSeed;
    int m_pauseMs = 600;
    QTimer m_next;            // the pause before the next call or character
    QString m_lastFeedback;

    QComboBox* m_user;
    QComboBox* m_mode;
    QComboBox* m_source;
    QPushButton* m_chooseList;
    QLabel* m_listName;
    QSpinBox* m_wpm;
    QSpinBox* m_step;
    QSpinBox* m_count;
    QPushButton* m_start;
    QLineEdit* m_copy;
    QPushButton* m_replay;
    QPushButton* m_stop;
    QLabel* m_status;
    QLabel* m_feedback;
    QTextBrowser* m_result;
    QLabel* m_score;
    QLabel* m_best;
    QList<QLabel*> m_labels;
    QString m_listPath;
    QTabWidget* m_pages = nullptr;   // the main window's page control, once the page is installed
};

// Adds "Volací znaky" to the quiz menu; the page joins the page control when it is first opened.
CallsignPage* InstallCallsignTrainer(QMenu* quizMenu, QTabWidget* pages, CallsignHost host);
