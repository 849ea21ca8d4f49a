#pragma once
// Rows for the result form's tables: cells from their texts, a manual row,
// and two lanes of ordinary values laid out in the form.

#include <QList>
#include <QStringList>

#include "laneresults.h"

class FormFrame;

QList<ResultCell> textCells(const QStringList& texts);
ManualFormRow manualRow(const QStringList& texts);
// Two lanes of 3 and 2 bands with ordinary values.
void fillTwoLanes(FormFrame& form);
