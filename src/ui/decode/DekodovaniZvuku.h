#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioCapture;
class LiveDecoder;
class MorseDecoder;
class QAction;
class QProgressDialog;
class RecordingReader;
class QLabel;
class QTimer;
class QToolButton;
class TMainForm;
class UkazatelPoslechu;

// Morse code from sound in the main window: the File menu's "Open recording…", the Listen toggle
// with its level indicator, the tone and speed in the status bar, and recordings given as the input
// of an unattended run.
class DekodovaniZvuku : public QObject
{
public:
    explicit DekodovaniZvuku(TMainForm* okno);
    ~DekodovaniZvuku() override;

    // The menu item's handler: asks for a file, decodes it with a progress window, puts the
    // notation into the source box and translates it from Morse code.
    void NacistNahravku();
    // Decodes a recording with the progress window; nothing when cancelled or unreadable (the
    // message is shown). `jakoNotaci` leaves the notation as the result instead of translating it.
    bool OtevritNahravku(const QString& cesta, bool jakoNotaci);

    // The Listen toggle.
    void Poslouchat(bool zapnout);
    bool Posloucha() const { return m_capture != nullptr; }

    // While set, every block heard is handed to it as well (samples, count, rate).
    void SetTap(std::function<void(const float*, size_t, int)> tap) { m_tap = std::move(tap); }

    // What the status bar shows of the last decoding.
    QString TextStavu() const;

private:
    std::optional<std::string> Dekodovat(const QString& cesta);
    // One reading of the whole recording, its progress in steps from `odkud`; false when cancelled.
    bool Precist(RecordingReader& reader, MorseDecoder& decoder, QProgressDialog& prubeh, int odkud);
    std::vector<std::string> KodyPrekladu() const;
    void Poslech();
    // Decodes what the input took since the last call and appends it; true when a word has just ended.
    bool Prijmout(AudioCapture& capture, LiveDecoder& decoder);
    // Appends heard notation at the end of the source box; true when a word has ended in it.
    bool Pripojit(const std::string& notace);
    void OhlasitPreklad();
    void UkazStav(double toneHz, double wpm, double jistota);
    // Heard Morse has just been put into the source box.
    void Slyseno();

    TMainForm* m_okno;
    QAction* m_menuNahravka = nullptr;
    QAction* m_menuPoslouchat = nullptr;
    QToolButton* m_toolPoslouchat = nullptr;
    UkazatelPoslechu* m_ukazatel = nullptr;
    QLabel* m_stav = nullptr;
    QTimer* m_casovac = nullptr;
    std::unique_ptr<AudioCapture> m_capture;
    std::unique_ptr<LiveDecoder> m_decoder;
    std::vector<float> m_blok;
    std::function<void(const float*, size_t, int)> m_tap;
    double m_jistotaSoucet = 0;
    int m_znaku = 0;
    bool m_oddelit = false;        // the box held text before listening began
    bool m_slovoSkoncilo = false;  // a word gap is heard, its second slash not yet written
    // The source box's text as heard Morse last left it; a translation of just that is a copy as heard.
    std::shared_ptr<const std::string> m_slyseno;
    QString m_ohlaseno;            // the translation as a screen reader last heard it
};
