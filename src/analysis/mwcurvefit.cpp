#include "mwcurvefit.h"

#include <cmath>

bool fitLine(const QList<double>& y, const QList<double>& x, double* slope, double* intercept, double* r2)
{
    *slope = 0;
    *intercept = 0;
    *r2 = 0;
    const int n = y.size();
    if (n < 2 || x.size() < n)
        return false;

    double mx = 0, my = 0, mxx = 0, mxy = 0;
    for (int i = 0; i < n; ++i) {
        mx += x[i] / n;
        my += y[i] / n;
        mxx += x[i] * x[i] / n;
        mxy += y[i] * x[i] / n;
    }
    const double denominator = mx * mx - mxx;
    // Equal x values leave only rounding noise in the denominator: no line.
    if (std::abs(denominator) <= 1e-12 * mxx || denominator == 0)
        return false;

    const double b = (mx * my - mxy) / denominator;
    const double a = my - mx * b;
    double explained = 0, total = 0;
    for (int i = 0; i < n; ++i) {
        explained += (b * x[i] + a - my) * (b * x[i] + a - my);
        total += (y[i] - my) * (y[i] - my);
    }
    *slope = b;
    *intercept = a;
    // All y equal: the flat line passes through every point.
    *r2 = total == 0 ? 1.0 : explained / total;
    return true;
}

void fitMWCurve(CurveType curveType, const QList<double>& y, const QList<double>& x, QList<double>* slopes,
                QList<double>* intercepts, QList<double>* r2s)
{
    slopes->clear();
    intercepts->clear();
    r2s->clear();
    const int n = y.size();
    if (n < 2 || x.size() < n)
        return;

    if (curveType == LogLinerFit) {
        double slope, intercept, r2;
        if (fitLine(y, x, &slope, &intercept, &r2)) {
            slopes->append(slope);
            intercepts->append(intercept);
            r2s->append(r2);
        }
    } else if (curveType == LogPiecewiseLiner) {
        // Two points on one Rf make a vertical segment: no curve at all, as
        // the least-squares fit gives none for equal x.
        for (int i = 1; i < n; ++i) {
            if (x[i - 1] == x[i])
                return;
        }
        for (int i = 1; i < n; ++i) {
            const double slope = (y[i - 1] - y[i]) / (x[i - 1] - x[i]);
            slopes->append(slope);
            intercepts->append(y[i - 1] - slope * x[i - 1]);
            r2s->append(1.0);
        }
    }
}
