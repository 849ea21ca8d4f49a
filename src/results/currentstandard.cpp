/*
 * Reads the standards table into a plain snapshot and filters the numbers of its value list; a
 * null database or query result returns the defaults, with queried false.
 */
#include "currentstandard.h"

#include "standardinfo.h"
#include "standardinfodb.h"

#include <cmath>
#include <memory>

CurrentStandard currentStandard(StandardInfoDB* db)
{
    CurrentStandard current;
    if (!db)
        return current;
    const std::unique_ptr<QList<StandardInfo>> all(db->selectAllStandards());
    if (!all)
        return current;
    current.queried = true;
    for (const StandardInfo& info : *all) {
        if (!info.isCurStandard)
            continue;
        current.found = true;
        current.name = info.standardName;
        current.unitType = info.standardUnitType;
        current.values = standardValueList(info.valueList);
    }
    return current;
}

QStringList standardValueList(const QString& valueList)
{
    QStringList values;
    for (const QString& entry : valueList.split(QLatin1Char(','))) {
        const QString text = entry.trimmed();
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok && std::isfinite(value))
            values.append(text);
    }
    return values;
}
