/*
 * Presents a Tabulka to Qt views as a flat grid of three columns: rows come from the table's
 * Radky, the horizontal header from its Hlavicka, each text passed through FromCp1250Raw.
 * Per-column tints and font sizes, plus one shared font family, live only in the model and reach
 * views through data(). Each setter resets the model so views reread everything.
 */
#include "TabulkaModel.h"

#include <QApplication>
#include <QPalette>

#include "a11y/PaletteColours.h"
#include "platform/Texts.h"

TabulkaModel::TabulkaModel(Tabulka& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

int TabulkaModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows; any valid parent gets none, since the table is flat.
    return parent.isValid() ? 0 : static_cast<int>(m_table.Radky.size());
}

int TabulkaModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TabulkaModel::data(const QModelIndex& index, int role) const
{
    // Reads the live row count, so an index left over after the table shrank but before refresh()
    // yields an empty value.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= 3) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FromCp1250Raw(m_table.Radky[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())]);
    case Qt::BackgroundRole:
        if (m_backgrounds[static_cast<size_t>(index.column())].isValid()) {
            // The column's tint behind the desktop's text colour, darker on a dark desktop.
            return ReadableTint(m_backgrounds[static_cast<size_t>(index.column())], QApplication::palette());
        }
        return {};
    case Qt::FontRole: {
        const int size = m_fontSizes[static_cast<size_t>(index.column())];
        // With neither a size nor a family set, no font is returned and the view keeps its own.
        if (size <= 0 && m_fontFamily.isEmpty()) {
            return {};
        }
        QFont font;
        if (!m_fontFamily.isEmpty()) {
            font.setFamily(m_fontFamily);
        }
        if (size > 0) {
            font.setPointSize(size);
        }
        return font;
    }
    default:
        return {};
    }
}

QVariant TabulkaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal && section >= 0 && section < 3) {
        return FromCp1250Raw(m_table.Hlavicka[static_cast<size_t>(section)]);
    }
    return {};
}

void TabulkaModel::refresh()
{
    // The table changes outside the model, so an empty reset makes views drop cached rows and
    // reread them all.
    beginResetModel();
    endResetModel();
}

void TabulkaModel::refreshHeader()
{
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

void TabulkaModel::setColumnBackground(int column, const QColor& color)
{
    // The column must be 0, 1 or 2; the array holds three.
    m_backgrounds[static_cast<size_t>(column)] = color;
    refresh();
}

void TabulkaModel::setColumnFontSize(int column, int pointSize)
{
    m_fontSizes[static_cast<size_t>(column)] = pointSize;
    refresh();
}

void TabulkaModel::setFontFamily(const QString& family)
{
    m_fontFamily = family;
    refresh();
}
