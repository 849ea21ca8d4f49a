#pragma once
// Constants and enumerations shared across the program: version text, the
// default annotation style, band marks and prefixes, and the kinds that the
// database, the panels and the image frame exchange as plain integers.

#include <QColor>
#include <QString>

// Kind of an imported image; the command line and the import dialog pass it as an int.
enum ImageType { Gel = 0, WesternBlot = 1, Others = 2 };

// Molecular-weight standards; the standards database stores these numbers.
// The underlying type is fixed because values outside the enumerators are
// stored too: the text conversions answer 2 and 4 for an unknown text.
enum StandardType : int { Protein = 0, DNA = 1 };
enum StandardUnitType : int { KDa = 0, bp = 1, kb = 2, Mb = 3 };

// Type of a quantify rectangle.
enum BandType { Normal = 0, Standard = 1, Background = 2 };

// Fit of the molecular-weight curve.
enum CurveType { LogLinerFit = 0, LogPiecewiseLiner = 1 };

// What an editing dialog is opened for.
enum DialogType { DialogNew = 0, DialogCopy = 1, DialogEdit = 2 };

// Direction of the align action on selected items.
enum AlignType { AlignUp = 0, AlignDown = 1, AlignLeft = 2, AlignRight = 3, AlignHCenter = 4, AlignVCenter = 5 };

// Interaction mode of the image frame. Kept unscoped: signals carry it as int.
enum OperateType {
    OperateIdle = 0,
    OperateCrop = 1,
    OperateLanesResize = 2,
    OperateLanesDelete = 3,
    OperateLaneAdd = 4,
    OperateLaneResize = 5,
    OperateLaneDelete = 6,
    OperateBandAdd = 7,
    OperateBandDelete = 8,
    OperateBandEqual = 9,
    OperateBandReference = 10,
    OperateStandardLane = 11,
    OperateNoImage = 12
};

extern const QString VERSION_TEXT;
extern const QString ANNOTATION_FONT_FAMILY;
extern const QString ANNOTATION_FONT_SIZE;
extern const QColor ANNOTATION_COLOR;
extern const QString BAND_MARK_REFERENCE;
extern const QString BAND_MARK_EQUAL;
extern const QString BAND_TYPE_PREFIX_NORMAL;
extern const QString BAND_TYPE_PREFIX_STANDARD;
extern const QString BAND_TYPE_PREFIX_BACKGROUND;

// Display texts of the standard enumerations, translated at each call.
QString standardTypeToText(const StandardType& type);
QString standardUnitTypeToText(const StandardUnitType& unit);
StandardType textToStandardType(const QString& text);
StandardUnitType textToStandardUnitType(const QString& text);
