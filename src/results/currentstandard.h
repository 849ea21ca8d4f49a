#pragma once
// The molecular-weight standard that the results use: the last standard marked
// current, in table order.

#include <QString>
#include <QStringList>

class StandardInfoDB;

struct CurrentStandard
{
    bool queried = false; // false: the query failed or no standard is stored
    bool found = false;   // a standard is marked current
    QString name;
    int unitType = 0;
    QStringList values;   // the numbers of its value list, in order
};

CurrentStandard currentStandard(StandardInfoDB* db);

// The entries of a stored value list that are finite numbers, trimmed, in
// order. Anything else (a damaged or hand-edited database) is skipped rather
// than read as a weight of 0.
QStringList standardValueList(const QString& valueList);
