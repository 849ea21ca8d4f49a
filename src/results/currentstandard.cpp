#include "currentstandard.h"

#include "standardinfo.h"
#include "standardinfodb.h"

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
        current.values = info.valueList.split(QLatin1Char(','));
    }
    return current;
}
