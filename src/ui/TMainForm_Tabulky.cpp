// Editing the alphabet and Q-code tables: insert into the text, add, edit, delete, move, key search.
#include "TMainForm.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>

#include "Forms.h"
#include "TAddEditForm.h"
#include "TabulkaModel.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/UpravyTabulky.h"
#include "core/tables/Zapis.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"

namespace
{
// Shared by Pridat and Editovat when a row's required fields are empty; it is translated where it
// is shown.
const char* const kNevyplneno = "Operaci nelze provést, protože nebyly vyplněny potřebné údaje.";

// A character key in either grid goes to the key search, and no further: the grid's own
// type-ahead would move the selection by other rules. A grid on a page not shown is laid out only
// when its page is first shown, so its column widths follow its own resizing too.
class UdalostiTabulky : public QObject
{
public:
    // Parented to the form, so the one filter installed on both grids is deleted with the form.
    explicit UdalostiTabulky(TMainForm* form)
        : QObject(form)
        , m_form(form)
    {
    }

protected:
    // Resize events only relay out the columns and are passed on. A key press is kept from the
    // grid only when it has no Ctrl, Alt or Meta, which stay with shortcuts and navigation. Its
    // text must also be exactly one printable, non-space character. The first Windows-1250 byte of
    // that character goes to TabulkaKlavesa, and returning true stops the grid's own handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            m_form->ZmenaVelikosti(m_form);
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            return false;
        }
        const QString text = key->text();
        if (text.size() != 1 || !text.at(0).isPrint() || text.at(0).isSpace()) {
            return false;
        }
        const std::string byte = ToCp1250Raw(text);
        // The grid that received the key is passed as the sender, so TabulkaKlavesa knows which
        // table to search.
        m_form->TabulkaKlavesa(watched, static_cast<unsigned char>(byte.front()));
        return true;
    }

private:
    TMainForm* m_form;
};

// A reloaded or relabelled table has no current row, yet the row commands act on row 0 unseen.
// The user's row stays current while the table still holds it (found by its first cell);
// otherwise the first row is selected visibly.
class AktualniRadekTabulky : public QObject
{
public:
    // Parented to the grid, so it is deleted with the grid. The grid must already have its model
    // and selection model, because both are captured here.
    explicit AktualniRadekTabulky(QTableView* grid)
        : QObject(grid)
    {
        QAbstractItemModel* model = grid->model();
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, model](const QModelIndex& current) {
                    // An invalid current index leaves the remembered key as it was.
                    if (current.isValid()) {
                        m_klic = model->index(current.row(), 0).data().toString();
                    }
                });
        // After a reset, the first row whose first cell equals the remembered key is chosen; with
        // duplicates the earliest wins. Example: if "B" was on row 3 before the reload and is on
        // row 5 after it, row 5 is selected; if "B" is gone, row 0 is selected. VyberRadek leaves
        // an empty model alone.
        connect(model, &QAbstractItemModel::modelReset, this, [this, grid, model] {
            int row = 0;
            for (int r = 0; r < model->rowCount(); ++r) {
                if (model->index(r, 0).data().toString() == m_klic) {
                    row = r;
                    break;
                }
            }
            TMainForm::VyberRadek(grid, row);
        });
    }

private:
    QString m_klic;
};

// Converts one stored cell from its Windows-1250 bytes to text; the column must lie within the
// row.
QString Cell(const TRadekTabulky& row, int column)
{
    return FromCp1250Raw(row[static_cast<size_t>(column)]);
}
} // namespace

// One event filter serves both grids. Each grid gets its own row tracker, owned by that grid; the
// models must be set before this runs.
void TMainForm::PripravTabulky()
{
    auto* filter = new UdalostiTabulky(this);
    gridAbeceda->installEventFilter(filter);
    gridQKody->installEventFilter(filter);
    new AktualniRadekTabulky(gridAbeceda);
    new AktualniRadekTabulky(gridQKody);
}

// With no current index this yields 0, so row commands on an empty or unselected grid aim at row
// 0. Callers that index the table compare the row with the table's size first.
int TMainForm::AktualniRadek(const QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

// Clamps the row into the model, keeps the current column (0 when there is none), selects the
// whole row and scrolls it into view. Example: row 7 in a 5-row model selects row 4, and row -1
// selects row 0; an empty model changes nothing.
void TMainForm::VyberRadek(QTableView* grid, int row)
{
    const int count = grid->model()->rowCount();
    if (count == 0) {
        return;
    }
    row = std::clamp(row, 0, count - 1);
    const int column = std::max(0, grid->currentIndex().column());
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(grid->model()->index(row, column));
}

// Inserts one cell of the current row into the input text. On the alphabet page with the
// Morse-to-text tool checked this is the code in column 1; otherwise it is the first column. A row
// past the table's end, as on an empty table, inserts nothing.
void TMainForm::Vybrat(QObject*)
{
    const bool abeceda = pageControl->currentWidget() == tabAbeceda;
    const Tabulka& tabulka = abeceda ? Abeceda : QKody;
    const int row = AktualniRadek(abeceda ? gridAbeceda : gridQKody);
    if (row >= static_cast<int>(tabulka.Radky.size())) {
        return;
    }
    const QToolButton* morseToText = tool("toolMorseToText");
    const int column = abeceda && morseToText != nullptr && morseToText->isChecked() ? 1 : 0;
    // Inserted at the start of a selection, which stays in the text.
    QTextCursor cursor = memoZadani->textCursor();
    // Collapsing the cursor to the selection's start makes insertText add to the selected text
    // rather than replace it.
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(Cell(tabulka.Radky[static_cast<size_t>(row)], column));
    memoZadani->setTextCursor(cursor);
}

// The row editor's caption and labels for a table.
static void PripravDialog(TAddEditForm* dialog, bool abeceda, bool novy)
{
    // The three labels name the same three fields for either table: columns 0, 1 and 2 of a row.
    dialog->setWindowTitle(TranslateString(novy ? QStringLiteral("Přidat") : QStringLiteral("Upravit")));
    if (abeceda) {
        dialog->labelZnak->setText(TranslateString(QStringLiteral("Znak nebo znaky")));
        dialog->labelRaviziv->setText(TranslateString(QStringLiteral("Kód v pipovce")));
        dialog->labelPopis->setText(TranslateString(QStringLiteral("Poznámka")));
    } else {
        dialog->labelZnak->setText(TranslateString(QStringLiteral("Q-Kód")));
        dialog->labelRaviziv->setText(TranslateString(QStringLiteral("Význam")));
        dialog->labelPopis->setText(TranslateString(QStringLiteral("Otázka")));
    }
}

// The three fields of the row editor as a table row; the alphabet's code in standard notation.
static TRadekTabulky RadekZDialogu(const TAddEditForm* dialog, bool abeceda)
{
    // Only the alphabet's code is rewritten into standard notation with the user's settings; a
    // Q-code's meaning is stored as typed.
    std::string kod = ToCp1250Raw(dialog->editRaviziv->text());
    if (abeceda) {
        kod = StandardniZapis(kod, NastaveniProgramu);
    }
    return {ToCp1250Raw(dialog->editZnak->text()), kod, ToCp1250Raw(dialog->editPopis->text())};
}

// A field the table file cannot hold would load back as a different row: the user hears which
// character is in the way. Characters outside Windows-1250 cannot be stored at all.
static bool PoleLzeUlozit(QWidget* parent, const TAddEditForm* dialog, bool abeceda)
{
    // A space or a tab is named in words, since quoting it would show nothing visible; any other
    // character is shown in quotes.
    const auto nazevZnaku = [](const QString& c) {
        if (c == QStringLiteral(" ")) {
            return TranslateString(QStringLiteral("(mezera)"));
        }
        if (c == QStringLiteral("\t")) {
            return TranslateString(QStringLiteral("(tabulátor)"));
        }
        return QStringLiteral("\"") + c + QStringLiteral("\"");
    };
    const QString nelze = QStringLiteral("Znak %s nelze v tomto poli uložit do souboru tabulky.");
    for (const QLineEdit* edit : {dialog->editZnak, dialog->editRaviziv, dialog->editPopis}) {
        const QString text = edit->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is taken as one character, so a character outside the basic plane
            // is reported whole rather than as two halves.
            const qsizetype delka = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString c = text.mid(i, delka);
            // A character that does not come back unchanged from Windows-1250 bytes cannot be
            // stored. The first such character, field by field, is reported.
            if (FromCp1250Raw(ToCp1250Raw(c)) != c) {
                MessageBox::warning(parent, FormatMessage(nelze, nazevZnaku(c)));
                return false;
            }
            // Skips the low half of a pair that has just been examined.
            i += delka - 1;
        }
    }
    // The table-file rules are checked on the row as it would be stored, with the alphabet's code
    // already in standard notation.
    const TNeulozitelnePole pole = NeulozitelnePole(RadekZDialogu(dialog, abeceda), abeceda);
    switch (pole.Chyba) {
    case TChybaPole::Zadna:
        return true;
    case TChybaPole::Znak:
        MessageBox::warning(parent, FormatMessage(nelze, nazevZnaku(FromCp1250Raw(std::string(1, pole.Znak)))));
        return false;
    case TChybaPole::Komentar:
        MessageBox::warning(parent, TranslateString(QStringLiteral(
            "Pole nesmí začínat znaky \"//\": soubor tabulky by takový řádek přečetl jako poznámku.")));
        return false;
    }
    // Reached only by a value outside the listed cases, and such a row is refused.
    return false;
}

// Appends a row to the end of the table once the dialog is accepted; both the first and second
// fields are required for either table. The selection goes back to the row that was current
// before, not to the new row. Example: with 10 rows and row 2 current, the new row becomes row 10
// and row 2 stays selected.
void TMainForm::Pridat(QObject*)
{
    if (AddEditForm == nullptr) {
        return;
    }
    const bool abeceda = pageControl->currentWidget() == tabAbeceda;
    AddEditForm->editZnak->clear();
    AddEditForm->editRaviziv->clear();
    AddEditForm->editPopis->clear();
    PripravDialog(AddEditForm, abeceda, true);
    if (AddEditForm->exec() != QDialog::Accepted) {
        return;
    }
    if (AddEditForm->editZnak->text().isEmpty() || AddEditForm->editRaviziv->text().isEmpty()) {
        MessageBox::warning(this, TranslateString(QString::fromUtf8(kNevyplneno)));
        return;
    }
    if (!PoleLzeUlozit(this, AddEditForm, abeceda)) {
        return;
    }
    QTableView* grid = abeceda ? gridAbeceda : gridQKody;
    const int row = AktualniRadek(grid);
    (abeceda ? Abeceda : QKody).Radky.push_back(RadekZDialogu(AddEditForm, abeceda));
    (abeceda ? modelAbeceda : modelQKody)->refresh();
    VyberRadek(grid, row);
    // Only marks the tables as changed; nothing is written to disk here.
    TabulkyZmeneny = true;
}

// Edits the current row in place. When the row index lies past the table's end, the dialog opens
// empty and an accepted entry is appended instead.
void TMainForm::Editovat(QObject*)
{
    if (AddEditForm == nullptr) {
        return;
    }
    const bool abeceda = pageControl->currentWidget() == tabAbeceda;
    Tabulka& tabulka = abeceda ? Abeceda : QKody;
    QTableView* grid = abeceda ? gridAbeceda : gridQKody;
    const int row = AktualniRadek(grid);
    const bool existuje = row < static_cast<int>(tabulka.Radky.size());
    const TRadekTabulky puvodni = existuje ? tabulka.Radky[static_cast<size_t>(row)] : TRadekTabulky{};
    PripravDialog(AddEditForm, abeceda, false);
    AddEditForm->editZnak->setText(Cell(puvodni, 0));
    AddEditForm->editRaviziv->setText(Cell(puvodni, 1));
    AddEditForm->editPopis->setText(Cell(puvodni, 2));
    if (AddEditForm->exec() != QDialog::Accepted) {
        return;
    }
    // Unlike in Pridat, a Q-code may leave either the meaning or the question empty, though not
    // both.
    const bool prvni = !AddEditForm->editZnak->text().isEmpty();
    const bool druhe = !AddEditForm->editRaviziv->text().isEmpty();
    const bool treti = !AddEditForm->editPopis->text().isEmpty();
    // A Q-code needs a meaning or a question; a character needs its code.
    if (!prvni || !(abeceda ? druhe : (druhe || treti))) {
        MessageBox::warning(this, TranslateString(QString::fromUtf8(kNevyplneno)));
        return;
    }
    if (!PoleLzeUlozit(this, AddEditForm, abeceda)) {
        return;
    }
    if (existuje) {
        tabulka.Radky[static_cast<size_t>(row)] = RadekZDialogu(AddEditForm, abeceda);
    } else {
        // An empty table still shows one blank row; editing fills it.
        tabulka.Radky.push_back(RadekZDialogu(AddEditForm, abeceda));
    }
    (abeceda ? modelAbeceda : modelQKody)->refresh();
    VyberRadek(grid, row);
    TabulkyZmeneny = true;
}

// Acts only on the alphabet and Q-code pages, and only after confirmation. Reselecting the same
// index lets VyberRadek clamp it: deleting row 4, the last of 5, selects the new last row 3.
void TMainForm::Smazat(QObject*)
{
    const bool abeceda = pageControl->currentWidget() == tabAbeceda;
    if (!abeceda && pageControl->currentWidget() != tabQKody) {
        return;
    }
    if (!MessageBox::question(this, TranslateString(QStringLiteral("Opravdu chcete smazat tuto položku ?")))) {
        return;
    }
    QTableView* grid = abeceda ? gridAbeceda : gridQKody;
    const int row = AktualniRadek(grid);
    if (SmazRadek(abeceda ? Abeceda : QKody, row)) {
        (abeceda ? modelAbeceda : modelQKody)->refresh();
        VyberRadek(grid, row);
    }
    TabulkyZmeneny = true;
}

// Swaps the current row with the one above it. The model is refreshed and the selection follows
// the row only when ProhodRadky reports a swap.
void TMainForm::Nahoru(QObject*)
{
    const bool abeceda = pageControl->currentWidget() == tabAbeceda;
    if (!abeceda && pageControl->currentWidget() != tabQKody) {
        return;
    }
    QTableView* grid = abeceda ? gridAbeceda : gridQKody;
    const int row = AktualniRadek(grid);
    if (ProhodRadky(abeceda ? Abeceda : QKody, row, row - 1)) {
        (abeceda ? modelAbeceda : modelQKody)->refresh();
        VyberRadek(grid, row - 1);
    }
    TabulkyZmeneny = true;
}

// The mirror of Nahoru: swaps with the row below, and the selection follows to row + 1.
void TMainForm::Dolu(QObject*)
{
    const bool abeceda = pageControl->currentWidget() == tabAbeceda;
    if (!abeceda && pageControl->currentWidget() != tabQKody) {
        return;
    }
    QTableView* grid = abeceda ? gridAbeceda : gridQKody;
    const int row = AktualniRadek(grid);
    if (ProhodRadky(abeceda ? Abeceda : QKody, row, row + 1)) {
        (abeceda ? modelAbeceda : modelQKody)->refresh();
        VyberRadek(grid, row + 1);
    }
    TabulkyZmeneny = true;
}

// The search starts from the current row of the grid that got the key; a result below 0 leaves the
// selection unchanged.
void TMainForm::TabulkaKlavesa(QObject* Sender, int key)
{
    // qobject_cast gives null for anything that is not a table view, and null matches neither
    // grid.
    auto* grid = qobject_cast<QTableView*>(Sender);
    if (grid != gridAbeceda && grid != gridQKody) {
        return;
    }
    // Q-codes all begin with "Q": the letter after it is compared.
    const bool abeceda = grid == gridAbeceda;
    const int found = NajdiRadekPodleZnaku(abeceda ? Abeceda : QKody, AktualniRadek(grid), static_cast<char>(key),
                                           abeceda ? 0 : 1);
    if (found >= 0) {
        VyberRadek(grid, found);
    }
}
