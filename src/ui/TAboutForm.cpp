/*
 * Builds the fixed-size About dialog in code and fills its language page each time it is shown.
 * The constructor places every label at fixed pixel positions and makes the dialog the event
 * filter of the two link labels. eventFilter turns a left-button release over a link into
 * PrejdiNaEmailNeboWww, which hands the URL to g_linkOpener when one is set and to the desktop
 * otherwise. showEvent runs Zobrazit, which reads the translator's language info and the flag
 * file, and then centres the dialog on the main window.
 */
#include "TAboutForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "Forms.h"
#include "core/lang/TSETranslator.h"
#include "core/paths/ProgramPaths.h"
#include "core/settings/NastaveniProgramu.h"
#include "help/Napoveda.h"
#include "platform/ImageList.h"
#include "platform/Texts.h"
#include "a11y/PaletteColours.h"

namespace {
// Belongs to the file, so it is shared by every About dialog. When set, it receives each link URL
// instead of QDesktopServices.
std::function<void(const QUrl&)> g_linkOpener;

// The label is owned by parent, so it is deleted with the dialog. Its geometry is absolute because
// the dialog uses no layouts.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// Sizes are in pixels rather than points, so the text fits the fixed label boxes.
QFont ArialFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The label's own colour, readable on the desktop's colours; large text (18 pt, or 14 pt bold)
// needs less contrast.
void Colour(QLabel* label, const QColor& colour)
{
    const QFontInfo font(label->font());
    // Measured in pixels: 24 px is 18 pt at 96 dpi, and 19 px is about 14 pt. The 19 px bold name
    // is large and gets kMarkContrast; the 13 px bold version labels get kTextContrast. The font
    // is read from the label, so setFont must come before Colour.
    const bool large = font.pixelSize() >= 24 || (font.bold() && font.pixelSize() >= 19);
    SetTextColour(label, colour, large ? kMarkContrast : kTextContrast);
}

// The program's icon: a dot and a dash on a red tile.
QPixmap IkonaProgramu()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xC6, 0x28, 0x28));
    painter.setPen(QPen(QColor(0x7F, 0x00, 0x00), 1.5));
    // The tile leaves a one-pixel margin, so its 1.5 px border stays inside the pixmap. The dot
    // (13 + 6/2) and the dash (14 + 4/2) both centre on row 16.
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(6, 13, 6, 6));
    painter.drawRoundedRect(QRectF(15, 14, 12, 4), 2, 2);
    return pixmap;
}

// The flag of a language file: the same name with ".bmp" in place of the extension.
QString SouborVlajky(const std::string& jazyk)
{
    std::string name = jazyk;
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    // A dot counts only after the last slash or backslash. "en.lnd" gives "jazyky/en.bmp", while
    // "a.b/en" is kept whole and gives "jazyky/a.b/en.bmp".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        name.erase(dot);
    }
    return FromNativePath(UmisteniSouboru.Find("jazyky/" + name + ".bmp"));
}
} // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("O programu"));
    // Fixed size, with a close box but no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(336, 318);
    setProperty(kHelpKeywordProperty, QStringLiteral("cz/o_programu.html"));

    ImageIkonaProgramu = NewLabel(this, "ImageIkonaProgramu", QString(), QRect(14, 12, 32, 32));
    ImageIkonaProgramu->setPixmap(IkonaProgramu());
    labelNazevProgramu = NewLabel(this, "labelNazevProgramu", QStringLiteral("Raviziv"), QRect(60, 6, 200, 26));
    labelNazevProgramu->setFont(ArialFont(19, true));
    Colour(labelNazevProgramu, Qt::red);
    labelVerze = NewLabel(this, "labelVerze", QStringLiteral("Verze"), QRect(60, 32, 90, 18));
    labelVerze1 = NewLabel(this, "labelVerze1", QStringLiteral("3.0"), QRect(150, 32, 60, 18));
    for (QLabel* label : { labelVerze, labelVerze1 }) {
        label->setFont(ArialFont(13, true));
        Colour(label, QColor(0, 0, 128));
    }

    pageControlAbout = new QTabWidget(this);
    pageControlAbout->setObjectName(QStringLiteral("pageControlAbout"));
    pageControlAbout->setGeometry(8, 58, 320, 212);
    tabProgram = new QWidget(pageControlAbout);
    tabProgram->setObjectName(QStringLiteral("tabProgram"));
    tabJazyk = new QWidget(pageControlAbout);
    tabJazyk->setObjectName(QStringLiteral("tabJazyk"));
    pageControlAbout->addTab(tabProgram, QStringLiteral("Program"));
    pageControlAbout->addTab(tabJazyk, QStringLiteral("Jazyk"));

    // Page "Program": the maker's data (placeholders of the project, not a real person).
    labelTvurcePriv
        = NewLabel(tabProgram, "labelTvurcePriv", QStringLiteral("Raviziv Project Team"), QRect(12, 8, 290, 24));
    labelTvurcePriv->setFont(ArialFont(16, false));
    Colour(labelTvurcePriv, QColor(128, 0, 128));
    Image1 = NewLabel(tabProgram, "Image1", QString(), QRect(12, 42, 20, 20));
    Image1->setPixmap(ObrazekListy(2).pixmap(20, 20));
    Image2 = NewLabel(tabProgram, "Image2", QString(), QRect(12, 70, 20, 20));
    Image2->setPixmap(ObrazekListy(9).pixmap(20, 20));
    labelDokonceno = NewLabel(tabProgram, "labelDokonceno", QStringLiteral("Dokončeno :"), QRect(42, 42, 100, 20));
    labelDokoncenoPriv
        = NewLabel(tabProgram, "labelDokoncenoPriv", QStringLiteral("15. 12. 2026"), QRect(146, 42, 150, 20));
    labelMadeInCzechRepPriv = NewLabel(
        tabProgram, "labelMadeInCzechRepPriv", QStringLiteral("Made in Czech Republic"), QRect(42, 70, 250, 20));
    auto* bevel = new QFrame(tabProgram);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(12, 100, 290, 4);
    labelEmail = NewLabel(tabProgram, "labelEmail", QStringLiteral("E-mail"), QRect(12, 114, 60, 20));
    labelEmailPriv
        = NewLabel(tabProgram, "labelEmailPriv", QStringLiteral("raviziv@example.org"), QRect(80, 114, 220, 20));
    labelWWW = NewLabel(tabProgram, "labelWWW", QStringLiteral("www"), QRect(12, 140, 60, 20));
    labelWwwPriv = NewLabel(tabProgram, "labelWwwPriv", QStringLiteral("www.example.org"), QRect(80, 140, 220, 20));
    // A plain label has no click signal, so clicks on the links reach PrejdiNaEmailNeboWww through
    // the dialog's eventFilter.
    for (QLabel* link : { labelEmailPriv, labelWwwPriv }) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        Colour(link, Qt::blue);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    // Page "Jazyk": filled at every showing.
    labelJmenoJazyka = NewLabel(tabJazyk, "labelJmenoJazyka", QStringLiteral("Jméno jazyka:"), QRect(12, 14, 134, 20));
    labelJmenoJ = NewLabel(tabJazyk, "labelJmenoJ", QString(), QRect(148, 14, 100, 20));
    Colour(labelJmenoJ, QColor(0, 0, 128));
    labelVerzeJazyka = NewLabel(tabJazyk, "labelVerzeJazyka", QStringLiteral("Verze jazyka:"), QRect(12, 42, 134, 20));
    labelVerzeJ = NewLabel(tabJazyk, "labelVerzeJ", QString(), QRect(148, 42, 100, 20));
    labelAutorJazyka = NewLabel(tabJazyk, "labelAutorJazyka", QStringLiteral("Autor:"), QRect(12, 70, 134, 20));
    labelAutorJ = NewLabel(tabJazyk, "labelAutorJ", QString(), QRect(148, 70, 161, 41));
    labelAutorJ->setWordWrap(true);
    labelAutorJ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so any markup in a language file's name, version or author is shown as written.
    for (QLabel* value : { labelJmenoJ, labelVerzeJ, labelAutorJ }) {
        value->setTextFormat(Qt::PlainText);
    }
    imageJazyk = NewLabel(tabJazyk, "imageJazyk", QString(), QRect(252, 8, 50, 30));
    imageJazyk->setAlignment(Qt::AlignCenter);

    buttonOK = new QPushButton(QStringLiteral("OK"), this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonOK->setGeometry(128, 280, 80, 28);
    buttonOK->setDefault(true);
    connect(buttonOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::setLinkOpenerForTesting(std::function<void(const QUrl&)> opener) { g_linkOpener = std::move(opener); }

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Zobrazit(this);
    CentrujNaHlavnimOkne(this);
}

void TAboutForm::Zobrazit(QObject*)
{
    // 1. The language of the file loaded last.
    if (Prekladac != nullptr) {
        labelJmenoJ->setText(FromCp1250(Prekladac->FLanguageInfo.Language));
        labelVerzeJ->setText(FromCp1250(Prekladac->FLanguageInfo.Version));
        labelAutorJ->setText(FromCp1250(Prekladac->FLanguageInfo.Author));
    }

    // 2. The flag of the language setting.
    const QString flag = SouborVlajky(NastaveniProgramu.Jazyk);
    QPixmap pixmap;
    // A missing or unloadable file clears and hides the image, so a flag from an earlier showing
    // does not stay. The image is scaled to fit the 50×30 label while keeping its proportions: a
    // 32×20 flag becomes 48×30 (factor 1.5, the smaller of 50/32 and 30/20).
    if (QFile::exists(flag) && pixmap.load(flag, "BMP")) {
        imageJazyk->setPixmap(pixmap.scaled(imageJazyk->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        imageJazyk->show();
    } else {
        imageJazyk->clear();
        imageJazyk->hide();
    }
}

void TAboutForm::PrejdiNaEmailNeboWww(QObject* Sender)
{
    auto* label = qobject_cast<QLabel*>(Sender);
    if (label == nullptr) {
        return;
    }
    // The e-mail label becomes a mailto: URL. The other goes through QUrl::fromUserInput, which
    // gives a bare host name an http scheme.
    const QUrl url = label == labelEmailPriv ? QUrl(QStringLiteral("mailto:") + label->text())
                                             : QUrl::fromUserInput(label->text());
    // Whether a program took the link is not examined.
    if (g_linkOpener) {
        g_linkOpener(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse releases on the two link labels are handled here; every other event goes to the
    // base filter.
    if (event->type() == QEvent::MouseButtonRelease && (watched == labelEmailPriv || watched == labelWwwPriv)) {
        // A click is a left-button release over the link: a right click, or dragging off the
        // link before letting go, opens nothing.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton
            && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
            PrejdiNaEmailNeboWww(watched);
        }
        // Every release on a link is consumed, whether or not it opened anything.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
