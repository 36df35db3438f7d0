#pragma once
// The rows of the main window's spot list (lvSpots): one row per spot of the composition in
// composition order, each holding texts only, never a pointer into the spot list. The main
// window rebuilds the rows after every change of the spot list (RefreshSpotList) and
// rewrites one row after a change of that spot's frames (RefreshRow).
//
// Row r stands for spot r. CaptionRole is the caption (the position counted from 1);
// SubItemRole + i the sub-items in this order: 0 name, 1 total display time
// (FormatDuration), 2 repeat count, 3 daily time, 4 weekday and time, 5 frame count;
// SpotIndexRole the spot's index; Qt::DisplayRole the caption and the name, for a plain view.
//
// The spot list's drawing (a delegate of lvSpots) reads these roles.

#include "model/Utspot.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

class TComposition;

// The texts of one row.
struct TSpotRow
{
    QString caption;
    QStringList subItems; // SpotSubItemCount texts
    qint64 durationMs = 0;

    bool operator==(const TSpotRow &) const = default;
};

constexpr int SpotSubItemCount = 6;

// The row of the spot at the position (from 0). The duration is summed in 64 bits.
TSpotRow SpotRowOf(const TSpot &spot, int position);

// The composition's total display time in milliseconds, summed in 64 bits.
qint64 CompositionDurationMs(const TComposition &composition);
// The composition's total frame count, summed in 64 bits.
qint64 CompositionFrameCount(const TComposition &composition);

// Decimal digits of n (1 for 0): the width of the spot-number column.
int DecimalDigits(qint64 n);

class TSpotListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum : int {
        SpotIndexRole = Qt::UserRole + 1,
        CaptionRole = Qt::UserRole + 2,
        SubItemRole = Qt::UserRole + 100, // + 0 .. 5
    };

    explicit TSpotListModel(QObject *parent = nullptr);

    // All rows again from the composition (one reset of the model).
    void Rebuild(const TComposition &composition);
    // Row r again from spot r; nothing when either does not exist.
    void RefreshRow(const TComposition &composition, int row);

    const std::vector<TSpotRow> &Rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<TSpotRow> m_rows;
};
