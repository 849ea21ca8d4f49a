#pragma once
// Fits of the molecular-weight curve (log10 of the weight against Rf) and the
// least-squares line that the quantity curve uses too.

#include "globalproperties.h"

#include <QList>

// Least-squares line y = intercept + slope * x over the first y.size() entries
// of x. Returns false, with all three results 0, when there is no line: fewer
// than two points, or all x equal. R squared is 1 when all y are equal.
bool fitLine(const QList<double>& y, const QList<double>& x, double* slope, double* intercept, double* r2);

// Replaces the segment lists: one least-squares segment for LogLinerFit, one
// segment per pair of neighbouring points for LogPiecewiseLiner. With no line
// (see fitLine), two neighbouring points of equal x in a piecewise fit, or
// fewer than two points the lists stay empty.
void fitMWCurve(CurveType curveType, const QList<double>& y, const QList<double>& x, QList<double>* slopes,
                QList<double>* intercepts, QList<double>* r2s);
