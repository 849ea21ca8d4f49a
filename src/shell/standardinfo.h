#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

// One molecular-weight standard, a row of the standards table; copied by value.
class StandardInfo
{
public:
    StandardInfo();
    StandardInfo(const QString& standardName, int standardType, int standardUnitType,
                 const QString& valueList, bool isPreset, bool isCurStandard);

    QUuid uuid;
    QString standardName;
    int standardType = 0;
    int standardUnitType = 0;
    // Values with two decimals, descending, joined by "," without blanks.
    QString valueList;
    bool isPreset = false;
    bool isCurStandard = false;
};

Q_DECLARE_METATYPE(StandardInfo)
