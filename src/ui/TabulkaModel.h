#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <array>

#include "core/tables/Tabulka.h"

// Shows a code table in a grid: the table's header row as the grid header, its data rows below.
// The table stays the one source of the data; call refresh() after changing it.
class TabulkaModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TabulkaModel(Tabulka& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void refresh();
    void refreshHeader();
    void setColumnBackground(int column, const QColor& color);
    // Font size of one column in points; 0 keeps the grid's font size.
    void setColumnFontSize(int column, int pointSize);
    void setFontFamily(const QString& family);

private:
    Tabulka& m_table;
    std::array<QColor, 3> m_backgrounds;
    std::array<int, 3> m_fontSizes {0, 0, 0};
    QString m_fontFamily;
};
