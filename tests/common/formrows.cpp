/*
 * Builds table rows for tests and runs two lanes of fixed band data through laneTableRows into the
 * lane tables of a form.
 */
#include "formrows.h"

#include "formframe.h"
#include "mytablewidget.h"

QList<ResultCell> textCells(const QStringList& texts)
{
    QList<ResultCell> cells;
    for (const QString& t : texts)
        cells.append({ t, QColor() });
    return cells;
}

ManualFormRow manualRow(const QStringList& texts)
{
    ManualFormRow row;
    row.cells = textCells(texts);
    return row;
}

void fillTwoLanes(FormFrame& form)
{
    // Laid out before the loop indexes the tables by lane; 3 and 2 match the lengths of the lists
    // below.
    form.layoutLaneTables({ 3, 2 }, true);
    for (int lane = 0; lane < 2; ++lane) {
        LaneTableInput in;
        in.laneIndex = lane;
        in.volumes = lane == 0 ? QList<qint64>{ 100, 200, 100 } : QList<qint64>{ 50, 150 };
        in.centreYs = lane == 0 ? QList<double>{ 10, 20, 30 } : QList<double>{ 15, 25 };
        in.laneTop = 0;
        in.laneBottom = 40;
        in.refVolume = 100;
        form.laneTables().at(lane)->appendLaneRows(laneTableRows(in));
    }
}
