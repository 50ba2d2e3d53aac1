#include "velkytext/PoleTextu.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include "core/text/Cp1250.h"
#include "core/text/TextPole.h"
#include "platform/Texts.h"

namespace
{
// Block state of a block that goes on with the line of the block before it.
constexpr int kPokracovani = 0x5350;

bool JeSpoj(const QTextBlock& block)
{
    return block.userState() == kPokracovani;
}

// Where to end a piece that starts at `od`: after a Morse separator or a blank near the limit,
// so that a piece ends between characters where it can.
qsizetype KonecUseku(const QString& text, qsizetype od, qsizetype konecRadku)
{
    const qsizetype limit = od + PoleTextu::kDelkaUseku;
    if (limit >= konecRadku) {
        return konecRadku;
    }
    for (qsizetype i = limit; i > limit - 256; --i) {
        const QChar c = text.at(i - 1);
        if (c == QLatin1Char('/') || c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            return i;
        }
    }
    return limit;
}
} // namespace

PoleTextu::PoleTextu(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_odlozenyText(std::make_shared<const std::string>())
    , m_text(std::make_shared<const std::string>())
{
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        m_platne = false;
        if (!m_nastavuje) {
            m_pripraveny.reset();
        }
    });
}

void PoleTextu::Prepocitej() const
{
    if (m_platne) {
        return;
    }
    m_spoje.clear();
    m_posledniBajty = 0;
    m_posledniPozice = 0;
    if (m_pripraveny) {
        m_text = m_pripraveny;
        m_platne = true;
        return;
    }
    if (!m_maSpoje) {
        m_text = std::make_shared<const std::string>(ToCp1250(toPlainText()));
        m_platne = true;
        return;
    }
    // The document's text with one separator per block; a join is left out and remembered by the
    // byte offset where it stood.
    const QString plain = document()->toPlainText();
    QString bezSpoju;
    bezSpoju.reserve(plain.size());
    std::vector<qsizetype> spojeVeZnacich;
    qsizetype od = 0;
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next()) {
        if (!JeSpoj(block)) {
            continue;
        }
        const qsizetype oddelovac = block.position() - 1;
        bezSpoju.append(QStringView(plain).mid(od, oddelovac - od));
        spojeVeZnacich.push_back(bezSpoju.size());
        od = oddelovac + 1;
    }
    bezSpoju.append(QStringView(plain).mid(od));
    m_text = std::make_shared<const std::string>(ToCp1250(bezSpoju));
    // Character offsets to byte offsets: every line break before them is one byte more.
    long long zalomeni = 0;
    qsizetype i = 0;
    for (const qsizetype spoj : spojeVeZnacich) {
        for (; i < spoj; ++i) {
            if (bezSpoju.at(i) == QLatin1Char('\n')) {
                ++zalomeni;
            }
        }
        m_spoje.push_back(static_cast<long long>(spoj) + zalomeni);
    }
    m_platne = true;
}

const std::string& PoleTextu::Text() const
{
    return *SdilenyText();
}

std::shared_ptr<const std::string> PoleTextu::SdilenyText() const
{
    if (m_odlozeno) {
        return m_odlozenyText;
    }
    Prepocitej();
    return m_text;
}

void PoleTextu::NastavText(std::string&& bytes)
{
    if (m_odlozeno) {
        m_odlozenyZacatek = ZacatekJakoVPoli(bytes, kZacatek);
        m_odlozenyText = std::make_shared<const std::string>(TextJakoVPoli(std::move(bytes)));
        emit textChanged();
        return;
    }
    const QString text = FromCp1250(bytes);
    NastavDoDokumentu(text,
                      [&bytes] { return std::make_shared<const std::string>(TextJakoVPoli(std::move(bytes))); });
}

void PoleTextu::NastavText(std::string_view bytes)
{
    if (m_odlozeno) {
        m_odlozenyZacatek = ZacatekJakoVPoli(bytes, kZacatek);
        m_odlozenyText = std::make_shared<const std::string>(TextJakoVPoli(bytes));
        emit textChanged();
        return;
    }
    const QString text = FromCp1250(bytes);
    NastavDoDokumentu(text, [bytes] { return std::make_shared<const std::string>(TextJakoVPoli(bytes)); });
}

void PoleTextu::NastavDoDokumentu(const QString& text,
                                  const std::function<std::shared_ptr<const std::string>()>& textJakoVPoli)
{
    // Lines within the limit go in as they are; only long ones are cut, and their joins marked.
    bool dlouhy = false;
    qsizetype zacatekRadku = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')) {
            if (i - zacatekRadku > kDelkaUseku) {
                dlouhy = true;
                break;
            }
            zacatekRadku = i + 1;
        }
    }
    if (!dlouhy) {
        // What the box gives back is known without reading the whole document out again, which
        // costs more than the bytes' own pass at tens of megabytes.
        m_maSpoje = false;
        m_pripraveny = textJakoVPoli();
        m_nastavuje = true;
        setPlainText(text);
        m_nastavuje = false;
        return;
    }
    m_pripraveny.reset();
    // The change notice comes once the joins are marked, so that the counts see them.
    const bool blokovano = blockSignals(true);
    m_maSpoje = true;
    setPlainText(QString());
    QTextCursor cursor(document());
    VlozPoUsecich(cursor, text);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    blockSignals(blokovano);
    m_platne = false;
    emit textChanged();
}

void PoleTextu::VlozPoUsecich(QTextCursor& cursor, const QString& text)
{
    // Each line of `text` in pieces; a piece after the first starts a block marked as a join.
    cursor.beginEditBlock();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i <= n) {
        qsizetype konec = i;
        while (konec < n && text.at(konec) != QLatin1Char('\n') && text.at(konec) != QLatin1Char('\r')) {
            ++konec;
        }
        qsizetype od = i;
        bool prvni = true;
        do {
            const qsizetype doKonce = KonecUseku(text, od, konec);
            if (!prvni) {
                cursor.insertBlock();
                cursor.block().setUserState(kPokracovani);
                m_maSpoje = true;
            }
            cursor.insertText(text.mid(od, doKonce - od));
            prvni = false;
            od = doKonce;
        } while (od < konec);
        if (konec >= n) {
            break;
        }
        // CR LF, CR or LF: one line break.
        i = konec + 1;
        if (text.at(konec) == QLatin1Char('\r') && i < n && text.at(i) == QLatin1Char('\n')) {
            ++i;
        }
        cursor.insertBlock();
        cursor.block().setUserState(-1);
    }
    cursor.endEditBlock();
}

void PoleTextu::OdlozitZobrazeni(bool odlozit)
{
    if (odlozit == m_odlozeno) {
        return;
    }
    if (odlozit) {
        m_odlozenyText = SdilenyText();
        m_odlozenyZacatek = Zacatek(kZacatek);
        m_odlozeno = true;
        return;
    }
    m_odlozeno = false;
    const std::shared_ptr<const std::string> text = std::move(m_odlozenyText);
    m_platne = false;
    m_odlozenyText = std::make_shared<const std::string>();
    // The kept text is already as the box gives it back.
    const bool blokovano = blockSignals(true);
    NastavDoDokumentu(FromCp1250(*text), [&text] { return text; });
    blockSignals(blokovano);
}

void PoleTextu::keyPressEvent(QKeyEvent* event)
{
    // A join is no character: keys that delete or move by one character step over it first, so
    // that they act on the character beyond it.
    QTextCursor cursor = textCursor();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (m_maSpoje && mods == Qt::NoModifier) {
        const int pozice = cursor.position();
        const QTextBlock block = cursor.block();
        const bool naZacatkuSpoje = pozice == block.position() && JeSpoj(block);
        const bool predSpojem = pozice == block.position() + block.length() - 1 && JeSpoj(block.next());
        const bool mazani = !cursor.hasSelection() && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
        const auto mode = (event->modifiers() & Qt::ShiftModifier) && !mazani ? QTextCursor::KeepAnchor
                                                                               : QTextCursor::MoveAnchor;
        if (naZacatkuSpoje && (key == Qt::Key_Left || (mazani && key == Qt::Key_Backspace))) {
            cursor.setPosition(pozice - 1, mode);
            setTextCursor(cursor);
        } else if (predSpojem && (key == Qt::Key_Right || (mazani && key == Qt::Key_Delete))) {
            cursor.setPosition(pozice + 1, mode);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QString PoleTextu::PlainText() const
{
    if (m_odlozeno)
        return FromCp1250(Text());
    if (!m_maSpoje)
        return toPlainText();
    return TextRozsahu(0, document()->characterCount() - 1);
}

QString PoleTextu::TextRozsahu(int od, int do_) const
{
    QString text;
    const QTextDocument* doc = document();
    // A block's separator stands just before it.
    for (QTextBlock block = doc->findBlock(od); block.isValid() && block.position() <= do_; block = block.next()) {
        const int zacatek = block.position();
        if (zacatek > od && !JeSpoj(block)) {
            text += QLatin1Char('\n');
        }
        const int a = std::max(od, zacatek) - zacatek;
        const int b = std::min(do_, zacatek + block.length() - 1) - zacatek;
        if (b > a) {
            text += block.text().mid(a, b - a);
        }
    }
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QMimeData* PoleTextu::createMimeDataFromSelection() const
{
    if (!m_maSpoje) {
        return QPlainTextEdit::createMimeDataFromSelection();
    }
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(TextRozsahu(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void PoleTextu::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    QTextCursor cursor = textCursor();
    VlozPoUsecich(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

long long PoleTextu::PocetZnaku() const
{
    if (m_odlozeno) {
        return static_cast<long long>(m_odlozenyText->size());
    }
    const QTextDocument* doc = document();
    long long spoju = 0;
    if (m_maSpoje) {
        Prepocitej();
        spoju = static_cast<long long>(m_spoje.size());
    }
    // Characters plus one more per line break, which the text holds as CR LF; a join is neither.
    return doc->characterCount() - 1 + doc->blockCount() - 1 - 2 * spoju;
}

bool PoleTextu::JePrazdne() const
{
    return m_odlozeno ? m_odlozenyText->empty() : document()->isEmpty();
}

std::string PoleTextu::Zacatek(std::size_t pocet) const
{
    if (m_odlozeno) {
        return m_odlozenyZacatek.substr(0, std::min(pocet, m_odlozenyZacatek.size()));
    }
    const QTextDocument* doc = document();
    const int length = doc->characterCount() - 1;
    QString text;
    for (int i = 0; i < length && static_cast<std::size_t>(text.size()) < pocet; ++i) {
        const QChar c = doc->characterAt(i);
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            if (!m_maSpoje || !JeSpoj(doc->findBlock(i + 1))) {
                text += QStringLiteral("\r\n");
            }
        } else {
            text += c;
        }
    }
    text.truncate(static_cast<qsizetype>(pocet));
    return ToCp1250Raw(text);
}

int PoleTextu::PoziceVDokumentu(long long bajtu) const
{
    Prepocitej();
    const long long n = std::min<long long>(std::max(0LL, bajtu), static_cast<long long>(m_text->size()));
    // Playback asks for positions that only grow: go on from the last answer.
    if (n < m_posledniBajty) {
        m_posledniBajty = 0;
        m_posledniPozice = 0;
    }
    long long pozice = m_posledniPozice;
    for (long long i = std::max(1LL, m_posledniBajty); i < n; ++i) {
        if ((*m_text)[static_cast<size_t>(i)] == '\n' && (*m_text)[static_cast<size_t>(i - 1)] == '\r') {
            --pozice;
        }
    }
    pozice += n - m_posledniBajty;
    m_posledniBajty = n;
    m_posledniPozice = static_cast<int>(pozice);
    // Each join before the position is one character of the document.
    const auto spoju = std::upper_bound(m_spoje.begin(), m_spoje.end(), n - 1) - m_spoje.begin();
    return static_cast<int>(pozice + spoju);
}
