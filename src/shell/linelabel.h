#pragma once

#include <QLabel>
#include <QVector>

// Transparent label laid over a chart that draws vertical marker lines: the two
// marks of an intensity window (histogram mode), or the two limit lines of every
// band of a lane profile, which the user can drag between per-line limits
// (band-line mode). It draws only lines, never text or a picture of its own.
class LineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LineLabel(QWidget* parent = nullptr);
    ~LineLabel() override;

    // Where the plot area starts and where the lines end, in label pixels.
    static constexpr int PlotLeft = 80;
    static constexpr int BandLineBottom = 410;
    static constexpr int GripTop = 420;
    static constexpr int GripBottom = 457;
    static constexpr int HistoMarkBottom = 90;

    void setHistoLines(int minX, int maxX);
    // Per band, {first line, second line}: x, top y, smallest and largest x.
    void setBandLines(const QVector<QVector<double>>& x, const QVector<QVector<double>>& top,
        const QVector<QVector<double>>& min, const QVector<QVector<double>>& max);
    void setHistoMode(bool on);
    void setBandLineMode(bool on);

    int histoMinX = 0;
    int histoMaxX = 0;
    QVector<QVector<double>> bandLineX;
    QVector<QVector<double>> bandLineTop;
    QVector<QVector<double>> bandLineMin;
    QVector<QVector<double>> bandLineMax;
    bool histoMode = false;
    bool bandLineMode = false;
    bool isPressed = false;
    bool isUpDrag = false;
    bool isDownDrag = false;
    int bandIndex = -1;
    int dragX = 0;
    int mouseX = 0;
    bool showCursorLine = false;

signals:
    // A drag of a band's first (upOrDown 0) or second (1) line ended at x.
    void sig_UpdateBandLine(int bandIndex, int upOrDown, int x);
    // upOrDown 0 or 1: one drag step to x; -1: hovering over the plot at x;
    // -2: over the left margin or outside the label.
    void sig_BandlineMove(int bandIndex, int upOrDown, int x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dragTo(int px);
    void hoverAt(int px);

    // A press followed by a release without any drag step moves nothing.
    bool draggedSincePress = false;
};
