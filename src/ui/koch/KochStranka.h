#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/koch/KochKurz.h"
#include "core/koch/PostupKoch.h"
#include "core/koch/SezeniKoch.h"
#include "core/koch/Zarovnani.h"
#include "core/quiz/Zkouseni.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class KochGrafy;
class HeadCopyPlayback;
class KochPrehravani;
class TMainForm;

// The Koch trainer, a page of the main window: setup (lesson, speeds, group length, duration),
// run (the copy box, the time left, Stop) and result (the aligned copy, the counts, the charts).
// Enter starts a session, Escape stops it.
class KochStranka : public QWidget
{
    Q_OBJECT

public:
    KochStranka(TMainForm* form, QWidget* parent);
    ~KochStranka() override;

    // Reads the course of the language in use and the user's progress, and fills the setup.
    void Otevri();
    void Zacni();
    // Stops early: the groups heard whole are scored, and kept only when the user says so.
    void Zastav();
    // Leaves the page; a running session ends without a record.
    void Zavri();
    // After relabelling: texts made in code, and the course of the new language unless the user
    // keeps another one.
    void PoPrekladu();

    bool Bezi() const { return m_bezi; }
    // The characters of the lesson shown here, or, before the page was opened, of the lesson open to
    // the quiz's user on the course they keep (read without a word); empty without a course.
    std::vector<std::string> ZnakyProNacvik() const;

    // Test seams: a fixed seed instead of the clock, and a session time shorter than a minute.
    void setSeedForTesting(uint32_t seed) { m_seedProTest = seed; }
    void setDurationMsForTesting(int ms) { m_trvaniProTest = ms; }
    const PlanSezeni& plan() const { return m_plan; }

private:
    void NactiKurz();
    // The course to train: the one the user keeps (chosen, or trained last) while it exists, else
    // the course of the interface language. A relative name ("jazyky/czech-koch.dat").
    std::string VybranyKurz() const;
    void NaplnKurzy();
    // The alphabet the course sounds with: the main window's, or the course language's own.
    const Tabulka& AbecedaKurzu() const;
    void NactiPostup();
    void NaplnLekce();
    void UkazOtevrenou(int otevrena);
    void UkazLekci();
    // `predcasne`: stopped before the last tone; such a session is saved only on the user's word.
    void Vyhodnot(int64_t vzorek, bool predcasne);
    void UkazVysledek(const std::vector<std::string>& odeslane, const std::vector<std::string>& opsane,
                      const std::vector<KrokZarovnani>& kroky, const HodnoceniKopie& h);
    void UkazGrafy();
    void NastavStav(bool bezi);
    void UkazZbyvajiciCas();
    // Samples of the session's schedule sounded so far.
    int64_t Uplynulo() const;
    QString Uzivatel() const;
    std::vector<ZaznamKoch> ZaznamyUzivatele() const;
    std::string NazevKurzu() const;
    std::string SouborPostupu() const;

    TMainForm* m_form;
    KochKurz m_kurz;
    std::string m_souborKurzu;            // the course read, by its relative name
    std::unique_ptr<Tabulka> m_abecedaKurzu;  // set when the course is of another language
    std::vector<ZaznamKoch> m_zaznamy;
    bool m_postupPoskozen = false;
    std::vector<std::string> m_nahlasenePostupy;  // corrupt files already reported this run
    PlanSezeni m_plan;
    int m_lekceSezeni = 1;
    bool m_bezi = false;
    TNahoda m_nahoda;
    std::optional<uint32_t> m_seedProTest;
    int m_trvaniProTest = 0;

    KochPrehravani* m_prehravani;
    HeadCopyPlayback* m_poSkupinach;      // with spoken answers: group by group
    bool m_hlasem = false;                // the session under way has its answers spoken
    std::unique_ptr<KochGrafy> m_grafy;   // its charts are children of the page; it is not a QObject
    QTimer m_hodiny;       // the time left
    QTimer m_dobeh;        // a moment to type the last group after the sound ends

    QComboBox* m_kurzy;
    QComboBox* m_uzivatel;
    QComboBox* m_lekce;
    QLabel* m_otevrena;
    QLabel* m_znakyLekce;
    QSpinBox* m_wpm;
    QSpinBox* m_efektivni;
    QComboBox* m_skupina;
    QSpinBox* m_trvani;
    QPushButton* m_start;
    QPlainTextEdit* m_opis;
    QLabel* m_zbyva;
    QPushButton* m_stop;
    QTextEdit* m_zarovnani;
    QLabel* m_uspesnost;
    QLabel* m_pocty;
    QLabel* m_postup;
    QTableWidget* m_tabulka;
};
