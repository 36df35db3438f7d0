/*
 * Turns the composition's spots into display rows for the spot list, and sums totals for the
 * shell. SpotRowOf sums one spot's frame times and formats its texts; TSpotListModel keeps a
 * vector of such rows, rebuilt whole by Rebuild or one at a time by RefreshRow, and data() serves
 * them by role. The view therefore reads only texts copied at the last rebuild, never the
 * composition itself.
 */
#include "mainwin/shell/Uspotlistmodel.h"

#include "model/Utcomposition.h"

TSpotRow SpotRowOf(const TSpot &spot, int position)
{
    TSpotRow row;
    // The sum is kept in the row as well, so the formatted duration and the stored number come
    // from the same total.
    for (const TFrm &frame : spot.Frames)
        row.durationMs += frame.DisplayTime;
    // The caption counts from 1: position 0 shows as 1.
    row.caption = QString::number(position + 1);
    // This order must match the SubItemRole + 0..5 offsets that data() and the delegate read.
    row.subItems = {spot.Name,
                    FormatDuration(row.durationMs),
                    QString::number(spot.Repeats),
                    spot.DailyTimeText(),
                    spot.WeeklyTimeText(),
                    QString::number(spot.Frames.size())};
    return row;
}

qint64 CompositionDurationMs(const TComposition &composition)
{
    qint64 total = 0;
    for (const TSpot &spot : composition.Spots)
        for (const TFrm &frame : spot.Frames)
            total += frame.DisplayTime;
    return total;
}

qint64 CompositionFrameCount(const TComposition &composition)
{
    qint64 total = 0;
    for (const TSpot &spot : composition.Spots)
        total += static_cast<qint64>(spot.Frames.size());
    return total;
}

int DecimalDigits(qint64 n)
{
    int digits = 1;
    // A negative n is made positive first: 0 and 9 give 1, 10 gives 2, -123 gives 3.
    for (n = n < 0 ? -n : n; n >= 10; n /= 10)
        ++digits;
    return digits;
}

TSpotListModel::TSpotListModel(QObject *parent) : QAbstractListModel(parent) {}

void TSpotListModel::Rebuild(const TComposition &composition)
{
    // The reset tells the view that every row and index is stale, so it must wrap both the clear
    // and the refill.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(composition.Spots.size());
    for (size_t i = 0; i < composition.Spots.size(); ++i)
        m_rows.push_back(SpotRowOf(composition.Spots[i], static_cast<int>(i)));
    endResetModel();
}

void TSpotListModel::RefreshRow(const TComposition &composition, int row)
{
    // Checked against both sizes, since the composition may have gained or lost spots since the
    // last Rebuild.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || row >= static_cast<int>(composition.Spots.size()))
        return;
    m_rows[static_cast<size_t>(row)] = SpotRowOf(composition.Spots[static_cast<size_t>(row)], row);
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

int TSpotListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TSpotListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const TSpotRow &row = m_rows[static_cast<size_t>(index.row())];
    if (role == CaptionRole)
        return row.caption;
    // Sub-item 0 is the name; value() yields an empty text if the list is short.
    if (role == Qt::DisplayRole)
        return row.caption + QStringLiteral("  ") + row.subItems.value(0);
    if (role == SpotIndexRole)
        return index.row();
    // Role SubItemRole + 2, for example, gives the repeat count; roles past the sixth sub-item
    // fall through to an empty value.
    if (role >= SubItemRole && role < SubItemRole + SpotSubItemCount)
        return row.subItems.value(role - SubItemRole);
    return {};
}
