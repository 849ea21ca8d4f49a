/*
 * Defines the program's shared constants and converts the two standard enumerations to and from
 * their display texts. Both directions go through QObject::tr, so a text converts back only under
 * the translation that produced it.
 */
#include "globalproperties.h"

#include <QObject>

// A const object at namespace scope is local to its file unless declared extern, so these need the
// header's declarations to be visible elsewhere.
const QString VERSION_TEXT = QStringLiteral("v1.1.2.0702");
const QString ANNOTATION_FONT_FAMILY = QStringLiteral("Alibaba PuHuiTi 2.0 65 Medium");
const QString ANNOTATION_FONT_SIZE = QStringLiteral("36");
const QColor ANNOTATION_COLOR = QColor(Qt::red);
const QString BAND_MARK_REFERENCE = QStringLiteral("R");
const QString BAND_MARK_EQUAL = QStringLiteral("E");
const QString BAND_TYPE_PREFIX_NORMAL = QStringLiteral("N");
const QString BAND_TYPE_PREFIX_STANDARD = QStringLiteral("Std");
const QString BAND_TYPE_PREFIX_BACKGROUND = QStringLiteral("Bck");

QString standardTypeToText(const StandardType& type)
{
    switch (type) {
    case Protein: return QObject::tr("Protein");
    case DNA: return QObject::tr("DNA");
    }
    // Reached by numbers outside the enumerators: an unmatched text becomes 2 in
    // textToStandardType, and 2 matches no case here.
    return QStringLiteral("Unknow StandardType");
}

QString standardUnitTypeToText(const StandardUnitType& unit)
{
    switch (unit) {
    case KDa: return QObject::tr("KDa");
    case bp: return QObject::tr("bp");
    case kb: return QObject::tr("kb");
    case Mb: return QObject::tr("Mb");
    }
    return QStringLiteral("Unknow StandardUnitType");
}

StandardType textToStandardType(const QString& text)
{
    if (text == QObject::tr("Protein"))
        return Protein;
    if (text == QObject::tr("DNA"))
        return DNA;
    return static_cast<StandardType>(2);
}

StandardUnitType textToStandardUnitType(const QString& text)
{
    if (text == QObject::tr("KDa"))
        return KDa;
    if (text == QObject::tr("bp"))
        return bp;
    if (text == QObject::tr("kb"))
        return kb;
    if (text == QObject::tr("Mb"))
        return Mb;
    // One past Mb (3), so it cannot be mistaken for a real unit.
    return static_cast<StandardUnitType>(4);
}
