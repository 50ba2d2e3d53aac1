#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/keyer/IambicKeyer.h"
#include "core/keyer/KeyDecoder.h"
#include "core/tables/Tabulka.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class RucniOknoDialog;
class TToneGen;
class TimingView;

// The hand-keying window's own additions: the keyer modes, live decoding of what is keyed, its
// speed and timing, and the sending drill. It sits under the key in the window and shows only when
// the user expands the window, so the window opens as the plain practice key it always was.
// In the straight-key mode the window's own handlers sound the key and this only listens; in the
// iambic modes the paddles (two keys and the two mouse buttons) drive the keyer, whose elements
// sound on the stream's sample clock a fixed lead after the paddles moved.
class KeyerPanel : public QWidget
{
    Q_OBJECT

public:
    struct Host
    {
        TToneGen* generator;            // the straight key's tone, lent to the keyer's elements (with a
                                        // soft rise and fall); its stream clock times everything
        std::function<bool()> toneOn;   // the straight key sounds now
        const Tabulka* abeceda;         // decoded text goes through it
        // The characters of the Koch lesson the user is on (empty when there is no course).
        std::function<std::vector<std::string>()> kochCharacters = {};
    };
    // A paddle key: the toolkit's key code and, where the platform tells them apart (left and right
    // Ctrl), its native key; 0 matches any.
    struct PaddleKey
    {
        int key;
        quint32 native;
        bool operator==(const PaddleKey&) const = default;
    };

    // How far the keyer runs ahead of the sound: more than the sound server buffers.
    static constexpr int kLeadMs = 60;

    KeyerPanel(RucniOknoDialog* window, Host host);
    ~KeyerPanel() override;

    KeyerMode mode() const { return m_mode; }
    void setMode(KeyerMode mode);
    bool expanded() const;
    void setExpanded(bool expanded);
    const KeyDecoder& decoder() const { return *m_decoder; }
    std::string decodedText() const;
    PaddleKey paddleKey(Paddle paddle) const { return paddle == Paddle::Dot ? m_dotKey : m_dashKey; }

    // After a change of the interface language: the window's title and the texts made here.
    void Relabel(const QString& title);

    // Tests run the window on a clock of their own (stream samples) and step it with Pump.
    void setClockForTesting(std::function<int64_t()> clock);
    // Lets the keyer and the decoder catch up with the clock, and shows the result.
    void Pump();

    // The tone's pitch in Hz and the keying speed in WPM as the window's controls set them.
    int ToneHz() const;
    double DotMs() const;
    // After a pause of this long the keyed text goes out as one message.
    double PauseMs() const;

signals:
    // The text keyed since the last pause (a word or a whole message, as the decoder reads it),
    // emitted when the key has rested for PauseMs: what a logger would send as one message.
    void keyed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int64_t Now() const;
    void NewKeyer();
    void SetPaddle(Paddle paddle, bool down);
    void Sound(const std::vector<KeyerTone>& tones);
    void RestoreGenerator();
    void ScheduleDecision();
    void StraightKeyChanged();
    void Refresh();
    void UpdateTexts();
    void PlaceToggle();
    void StartDrill(const std::string& target);
    std::string DrillText();
    std::string Decode(const std::string& notation) const;
    void PrepareStraightKey();
    void EmitPause(double nowMs);
    void ShowDrill(const std::string& text);
    void PlaceControls(QWidget* window);
    void CaptureKey(Paddle paddle);
    QString KeyName(const PaddleKey& key) const;
    bool Matches(const PaddleKey& key, const QKeyEvent* event) const;

    // The window as a plain widget: its events still pass here while it is being destroyed.
    QWidget* m_window;
    RucniOknoDialog* m_keyWindow;
    QToolButton* m_key;
    Host m_host;
    std::function<int64_t()> m_clock;
    bool m_borrowed = false;                // the keyer's elements changed the generator
    std::unique_ptr<IambicKeyer> m_keyer;
    std::unique_ptr<KeyDecoder> m_decoder;
    std::optional<Tabulka> m_prosigny;      // with prosigns on, keyed codes read as them
    std::unique_ptr<KeyDecoder> m_beforeUp; // the decoder before the straight key's last release
    KeyerMode m_mode = KeyerMode::Straight;
    bool m_straightOn = false;
    PaddleKey m_dotKey;
    PaddleKey m_dashKey;
    int m_capturing = -1;                   // the paddle whose key is being chosen, or -1
    std::string m_shownNotation;
    double m_shownMark = -1;                // start of the newest mark shown
    std::string m_target;                   // the drill's text, Windows-1250; empty without a drill
    size_t m_sentNotation = 0;              // notation already emitted as keyed text
    double m_lastEdgeMs = 0;                // the key's last edge, or the end of the last element

    QToolButton* m_toggle;
    QLabel* m_hint;
    QSpinBox* m_wpmBox;
    QSpinBox* m_toneBox;
    QSpinBox* m_volumeBox;
    QComboBox* m_drillSet;
    QLabel* m_timingLegend;
    QLabel* m_drillLegend;
    QComboBox* m_modeBox;
    QPushButton* m_dotKeyButton;
    QPushButton* m_dashKeyButton;
    QLabel* m_speed;
    QLabel* m_notationLabel;
    QLineEdit* m_notation;
    QLabel* m_textLabel;
    QLineEdit* m_text;
    TimingView* m_timing;
    QPushButton* m_randomButton;
    QPushButton* m_lineButton;
    QPushButton* m_clearButton;
    QLabel* m_targetLabel;
    QLabel* m_result;
    QTimer* m_decisionTimer;
    QTimer* m_idleTimer;
};
