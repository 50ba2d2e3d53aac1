#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text box for texts of any size. Its text is Windows-1250 bytes with CR LF line breaks, read
// and set through Text() and NastavText(). A line longer than kDelkaUseku is shown as several
// blocks joined without a line break: the toolkit lays out and shapes a whole block at every
// change, which freezes the window (and overflows at tens of megabytes) for one long line.
// The joins exist only on screen; Text(), copies and the counts never see them.
class PoleTextu : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PoleTextu(QWidget* parent = nullptr);

    // Longest piece of a line laid out as one block.
    static constexpr int kDelkaUseku = 4096;
    static constexpr std::size_t kZacatek = 64;

    // Valid until the text changes.
    const std::string& Text() const;
    // The same text, kept alive for the holder after the box changes: a translation reads a large
    // text while events are processed, without a copy.
    std::shared_ptr<const std::string> SdilenyText() const;
    // Replaces the whole text, with a change notice as setting a plain text gives.
    void NastavText(std::string_view bytes);
    // The same for bytes the caller has no further use for: a deferred box keeps them uncopied.
    void NastavText(std::string&& bytes);

    // While deferred, NastavText only keeps the bytes (as the box would hand them back) and nothing
    // is laid out; ending the deferral puts them into the box without a change notice.
    void OdlozitZobrazeni(bool odlozit);
    bool Odlozeno() const { return m_odlozeno; }

    // The whole text as the toolkit gives plain text, without the display joins; characters that
    // Windows-1250 cannot hold stay as they are.
    QString PlainText() const;
    // Characters of the text, a line break counting as two.
    long long PocetZnaku() const;
    bool JePrazdne() const;
    // The first `pocet` characters as the box holds them (a no-break space stays one), line
    // breaks as CR LF; at most kZacatek while deferred.
    std::string Zacatek(std::size_t pocet) const;
    // Position in the box's document after the first `bajtu` bytes of Text().
    int PoziceVDokumentu(long long bajtu) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Puts text into the document; `textJakoVPoli` gives what Text() will then be.
    void NastavDoDokumentu(const QString& text,
                           const std::function<std::shared_ptr<const std::string>()>& textJakoVPoli);
    // Characters of the document from `od` to `do_`, display joins left out.
    QString TextRozsahu(int od, int do_) const;
    // Inserts text at the cursor, long lines in pieces.
    void VlozPoUsecich(QTextCursor& cursor, const QString& text);
    void Prepocitej() const;

    bool m_odlozeno = false;
    std::shared_ptr<const std::string> m_odlozenyText;
    std::string m_odlozenyZacatek; // its start as Zacatek() reads it
    bool m_maSpoje = false; // some block may continue the line of the one before
    // The text as set, while the document holds just that; a change made by anything else drops it.
    std::shared_ptr<const std::string> m_pripraveny;
    bool m_nastavuje = false;

    mutable bool m_platne = false;
    mutable std::shared_ptr<const std::string> m_text;
    mutable std::vector<long long> m_spoje; // byte offsets in m_text where a display join sits
    mutable long long m_posledniBajty = 0;  // the last position asked for, to go on from there
    mutable int m_posledniPozice = 0;
};
