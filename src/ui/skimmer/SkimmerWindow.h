#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/decode/Skimmer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTimer;
class SkimmerHost;
class WaterfallView;

// The band skimmer's window: the waterfall of what is heard ("Poslouchat") or of an opened
// recording, every Morse signal in it decoded on a line of its own at its pitch, and the calls
// recognised in a spot list. A click on a signal puts its text into the main window's source box.
class SkimmerWindow : public QWidget
{
    Q_OBJECT

public:
    SkimmerWindow(SkimmerHost& host, QWidget* parent);
    ~SkimmerWindow() override;

    // Decodes a recording into the window (with a progress window); false, with the message shown,
    // when it cannot be read or was cancelled.
    bool OpenRecording(const QString& path);
    // The texts made in code, after the language changed.
    void Relabel();
    // The signals shown now.
    const std::vector<SkimmedSignal>& Signals() const { return m_signals; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ChooseRecording();
    void Heard(const float* samples, size_t n, int rate);
    void Tick();
    // Takes the skimmer's rows and signals into the view and the spot list.
    void Show();
    void Choose(int id);
    void UpdateScroll();
    void Start(int rate);

    SkimmerHost& m_host;
    std::unique_ptr<Skimmer> m_skimmer;
    int m_rate = 0;
    bool m_live = false;
    bool m_tapped = false;       // the listening hands this window what it hears
    std::vector<float> m_heard;   // what listening took since the last tick
    std::vector<SkimmedSignal> m_signals;
    WaterfallView* m_view;
    QPushButton* m_open;
    QCheckBox* m_listen;
    QLabel* m_speedLabel;
    QComboBox* m_speed;
    QLabel* m_coloursLabel;
    QComboBox* m_colours;
    QScrollBar* m_scroll;
    QLabel* m_spotsLabel;
    QTableWidget* m_spots;
    QLabel* m_status;
    QTimer* m_timer;
};
