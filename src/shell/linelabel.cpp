/*
 * Draws vertical marker lines and lets the user drag the two boundary lines of a band sideways.
 * While no button is down, hoverAt picks the line under the mouse and records it in bandIndex and
 * the two drag flags. A press freezes that choice, further moves go through dragTo, and the
 * release reports the final position. Inner index 0 is the line of isUpDrag, 1 that of isDownDrag.
 */
#include "linelabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

LineLabel::LineLabel(QWidget* parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, move events come only while a button is held, and no line would be picked
    // before the press.
    setAttribute(Qt::WA_MouseTracking);
}

LineLabel::~LineLabel() = default;

void LineLabel::setHistoLines(int minX, int maxX)
{
    histoMinX = minX;
    histoMaxX = maxX;
}

// Each inner vector must hold two values, as they are read by index 0 and 1 unchecked. Nothing is
// repainted here; new positions show at the next paint.
void LineLabel::setBandLines(const QVector<QVector<double>>& x, const QVector<QVector<double>>& top,
    const QVector<QVector<double>>& min, const QVector<QVector<double>>& max)
{
    if (bandLineX != x)
        bandLineX = x;
    if (bandLineTop != top)
        bandLineTop = top;
    if (bandLineMin != min)
        bandLineMin = min;
    if (bandLineMax != max)
        bandLineMax = max;
}

void LineLabel::setHistoMode(bool on)
{
    histoMode = on;
    update();
}

void LineLabel::setBandLineMode(bool on)
{
    bandLineMode = on;
    update();
}

void LineLabel::mousePressEvent(QMouseEvent* event)
{
    isPressed = true;
    draggedSincePress = false;
    QLabel::mousePressEvent(event);
}

void LineLabel::mouseReleaseEvent(QMouseEvent* event)
{
    isPressed = false;
    if (isUpDrag) {
        // A click without movement reports nothing, since dragX would still hold the value of an
        // earlier drag.
        if (draggedSincePress)
            emit sig_UpdateBandLine(bandIndex, 0, dragX);
        isUpDrag = false;
    } else if (isDownDrag) {
        if (draggedSincePress)
            emit sig_UpdateBandLine(bandIndex, 1, dragX);
        isDownDrag = false;
    }
    draggedSincePress = false;
    if (bandLineMode)
        setCursor(Qt::CrossCursor);
    QLabel::mouseReleaseEvent(event);
}

void LineLabel::mouseMoveEvent(QMouseEvent* event)
{
    const int px = qRound(event->localPos().x());
    if (bandLineMode) {
        mouseX = px;
        showCursorLine = px > PlotLeft - 1;
    }
    // No new line is searched for during a drag, so a mouse that runs past the limits keeps hold
    // of its line.
    if (isPressed && bandIndex != -1) {
        if (isUpDrag || isDownDrag)
            dragTo(px);
    } else {
        hoverAt(px);
    }
    repaint();
    QLabel::mouseMoveEvent(event);
}

void LineLabel::dragTo(int px)
{
    const int k = isUpDrag ? 0 : 1;
    if (bandIndex >= bandLineX.size() || bandIndex >= bandLineMin.size() || bandIndex >= bandLineMax.size())
        return;
    const double lo = bandLineMin[bandIndex][k];
    const double hi = bandLineMax[bandIndex][k];
    int x = px;
    // Limits are cut to whole pixels: with hi 90.6, a mouse at 95 puts the line at 90.
    if (px < lo)
        x = static_cast<int>(lo);
    else if (px > hi)
        x = static_cast<int>(hi);
    dragX = x;
    // Changing the label's own copy lets the repaint that follows in mouseMoveEvent show the line
    // at its new place.
    bandLineX[bandIndex][k] = x;
    draggedSincePress = true;
    emit sig_BandlineMove(bandIndex, k, x);
}

void LineLabel::hoverAt(int px)
{
    isUpDrag = false;
    isDownDrag = false;
    bandIndex = -1;
    bool found = false;
    for (int i = 0; i < bandLineX.size() && !found; ++i) {
        bandIndex = i;
        // A line at 50.4 is hit from pixels 50 and 51, not from 49. Where lines coincide, the
        // earlier band wins, and within a band index 0.
        if (std::abs(bandLineX[i][0] - px) < 1.0) {
            isUpDrag = true;
            found = true;
        } else if (std::abs(bandLineX[i][1] - px) < 1.0) {
            isDownDrag = true;
            found = true;
        }
    }
    if (found)
        setCursor(Qt::SizeHorCursor);
    else if (bandLineMode)
        setCursor(mouseX > PlotLeft - 1 ? Qt::CrossCursor : Qt::ArrowCursor);
    // The second argument is 0 or 1 while dragging; here -1 means the cursor is in the plot and -2
    // that it is left of it, as leaveEvent also sends.
    emit sig_BandlineMove(bandIndex, mouseX < PlotLeft ? -2 : -1, mouseX);
}

void LineLabel::enterEvent(QEvent* event)
{
    if (bandLineMode && mouseX > PlotLeft) {
        showCursorLine = true;
        setCursor(Qt::CrossCursor);
    }
    QLabel::enterEvent(event);
}

void LineLabel::leaveEvent(QEvent* event)
{
    if (bandLineMode) {
        showCursorLine = false;
        repaint();
        setCursor(Qt::ArrowCursor);
        emit sig_BandlineMove(bandIndex, -2, mouseX);
    }
    QLabel::leaveEvent(event);
}

void LineLabel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own; a widget
        // takes only one active painter at a time.
        QPainter painter(this);
        if (histoMode) {
            QPen pen(Qt::red, 2);
            painter.setPen(pen);
            painter.drawLine(histoMinX, 0, histoMinX, HistoMarkBottom);
            pen.setColor(Qt::blue);
            painter.setPen(pen);
            painter.drawLine(histoMaxX, 0, histoMaxX, HistoMarkBottom);
        } else if (bandLineMode) {
            painter.setPen(QPen(Qt::blue, 1));
            QVector<QLineF> lines;
            const int bands = std::min(bandLineX.size(), bandLineTop.size());
            // Four segments a band: for both boundaries the line itself and its grip.
            lines.reserve(bands * 4);
            for (int i = 0; i < bands; ++i) {
                for (int k = 0; k < 2; ++k) {
                    const double x = bandLineX[i][k];
                    lines << QLineF(x, bandLineTop[i][k], x, BandLineBottom) << QLineF(x, GripTop, x, GripBottom);
                }
            }
            painter.drawLines(lines);
            if (showCursorLine) {
                painter.setPen(QPen(Qt::black, 2));
                painter.drawLine(mouseX, 0, mouseX, GripBottom);
            }
        }
    }
    // Only the frame: the label's own text or picture is never drawn.
    QFrame::paintEvent(event);
}
