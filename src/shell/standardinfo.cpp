/*
 * Both constructors give the object a fresh random uuid, by which its table row is later found.
 */
#include "standardinfo.h"

StandardInfo::StandardInfo()
    : uuid(QUuid::createUuid())
{
}

// To update a stored row, assign its uuid afterwards; the fresh one matches none.
StandardInfo::StandardInfo(const QString& standardName, int standardType, int standardUnitType,
                           const QString& valueList, bool isPreset, bool isCurStandard)
    : uuid(QUuid::createUuid())
    , standardName(standardName)
    , standardType(standardType)
    , standardUnitType(standardUnitType)
    , valueList(valueList)
    , isPreset(isPreset)
    , isCurStandard(isCurStandard)
{
}
