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
    QStringList values;   // its value list split at ",", empty parts kept
};

CurrentStandard currentStandard(StandardInfoDB* db);
