// The recomputation that follows every edit: lane numbers, check boxes and
// rectangle labels, the molecular-weight and quantity curves, and the refresh
// of the result forms.

#include "lumivex_imageframe.h"
#include "ui_lumivex_imageframe.h"

#include "ci_maincontrol.h"
#include "currentstandard.h"
#include "drawscene.h"
#include "formframe.h"
#include "graphicsbandlineitem.h"
#include "graphicsmwtextitem.h"
#include "graphicspixmapitem.h"
#include "graphicsquantifyrectitem.h"
#include "graphicsrectitem.h"
#include "laneresults.h"
#include "mwcurvefit.h"
#include "resultitems.h"

#include <QDebug>
#include <QGraphicsLineItem>
#include <QGraphicsTextItem>
#include <QPen>
#include <QTextDocument>
#include <QTextOption>

namespace {

// Label and check-box sizes for normal pictures and for pictures wider than
// 2000 pixels.
struct LabelSizes
{
    int fontPixels;
    // The rises are distances in scene units from an item's top edge up to the top of its label or
    // box.
    int laneNumberRise;
    int checkBoxEdge;
    int checkBoxRise;
    int rectLabelRise;
    int valueFontPixels;
    int valueLabelWidth;
    int valueLabelRise;
};

// The box ends where the lane number begins: 60 - 20 = 40 for normal pictures and 120 - 40 = 80
// for wide ones. Changing one of the three values means adjusting the others.
constexpr LabelSizes NormalSizes { 18, 40, 20, 60, 30, 14, 70, 14 };
constexpr LabelSizes WideSizes { 36, 80, 40, 120, 60, 28, 140, 24 };

// Exactly 2000 pixels still counts as normal, and so does having no picture.
bool isWidePicture(const GraphicsPixmapItem* picture)
{
    return picture && picture->pixmap().width() > 2000;
}

// Mapping through the scene gives the true position even for a lane inside a group, whose own
// coordinates are relative to that group.
QPoint roundedSceneCorner(const QGraphicsItem* item)
{
    const QPointF corner = item->mapToScene(item->boundingRect().topLeft());
    return QPoint(qRound(corner.x()), qRound(corner.y()));
}

// The text width has to be set as well: centring works within that width and would show no effect
// without it.
void centreText(QGraphicsTextItem* text, const QFont& font, const QColor& color, double width)
{
    text->setFont(font);
    text->setDefaultTextColor(color);
    text->setTextWidth(width);
    QTextOption option = text->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    text->document()->setDefaultTextOption(option);
}

// Goes by type alone, so any plain QGraphicsLineItem put into the scene is deleted at the next
// refresh.
bool isStandardDecoration(const QGraphicsItem* item)
{
    return item->type() == GraphicsMWTextItem::Type || item->type() == QGraphicsLineItem::Type;
}

} // namespace

// Null if the widget is not a FormFrame, which is why the callers test the result.
FormFrame* Lumivex_ImageFrame::resultForms() const
{
    return qobject_cast<FormFrame*>(ui->frame_Form);
}

// Rebuilds instead of updating: old check boxes and labels are removed, then new ones are made
// from the lanes and rectangles now in the scene. Pointers to check boxes taken before this call
// must not be used after it.
void Lumivex_ImageFrame::updateLabels()
{
    if (!scene)
        return;
    const LabelSizes& sizes = isWidePicture(pixmapItem) ? WideSizes : NormalSizes;
    QList<QGraphicsItem*> lanes;
    QList<QGraphicsItem*> rects;
    // scene->items() returns a separate list, so items can be removed from the scene during the
    // loop.
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == GraphicsRectItem::Type) {
            lanes.append(item);
        } else if (item->type() == GraphicsQuantifyRectItem::Type) {
            rects.append(item);
        } else if (item->type() == GraphicsPixmapItem::Type) {
            auto* box = static_cast<GraphicsPixmapItem*>(item);
            // The picture itself has the same item type as the check boxes; isImage keeps it from
            // being removed.
            if (!box->isImage) {
                scene->removeItem(box);
                // Deletion waits for the event loop, so a call that began in the box's own event
                // handler can still return into it.
                box->deleteLater();
            }
        }
    }
    // Only the labels made here go: a rectangle's own mark, even "R" or "E",
    // is never taken for one of them.
    for (const QPointer<QGraphicsTextItem>& label : resultLabelItems) {
        // The QPointer is null if the label was already deleted elsewhere.
        if (!label)
            continue;
        if (label->scene())
            label->scene()->removeItem(label);
        delete label.data();
    }
    resultLabelItems.clear();

    sortLeftToRight(&lanes);
    QFont labelFont = font();
    labelFont.setPixelSize(sizes.fontPixels);
    for (int i = 0; i < lanes.size(); ++i) {
        const QGraphicsItem* lane = lanes.at(i);
        const int w = static_cast<int>(lane->boundingRect().width());
        const QPoint corner = roundedSceneCorner(lane);

        // The shown number starts at 1, while laneIndex and standLaneNumberList count from 0.
        auto* number = new QGraphicsTextItem(QString::number(i + 1));
        centreText(number, labelFont, Qt::red, w);
        number->setPos(corner.x(), corner.y() - sizes.laneNumberRise);
        scene->addItem(number);
        resultLabelItems.append(number);

        auto* box = new GraphicsPixmapItem();
        box->laneIndex = i;
        // Centres the box over the lane: for a lane 100 wide with a 20 box, (100 - 20) / 2.0 puts
        // it 40 right of the corner.
        box->setPos(corner.x() + (w - sizes.checkBoxEdge) / 2.0, corner.y() - sizes.checkBoxRise);
        scene->addItem(box);
        box->isChecked = standLaneNumberList.contains(i);
    }
    // The boxes were just made anew, so the hidden state has to be applied to them again. This
    // calls leaveMode too.
    if (isMWCheckBoxHidden)
        slot_HideMWCheckBox();

    sortLeftToRight(&rects);
    for (QGraphicsItem* item : rects) {
        const auto* rect = static_cast<GraphicsQuantifyRectItem*>(item);
        const int w = static_cast<int>(rect->boundingRect().width());
        const QPoint corner = roundedSceneCorner(rect);
        QString text = quantifyMark(rect->bandType, rect->bandNumber, rect->customMark);
        if (rect->isReference)
            text += QLatin1Char('*');
        auto* label = new QGraphicsTextItem(text);
        centreText(label, labelFont, Qt::cyan, w);
        label->setPos(corner.x(), corner.y() - sizes.rectLabelRise);
        scene->addItem(label);
        resultLabelItems.append(label);
    }
}

// The one recomputation behind every change; index is ignored, and callers here pass -1. Labels
// and check boxes are rebuilt first, then the molecular-weight curve is fitted from the standard
// lane, and last the quantity curve and the forms are refreshed from those results.
void Lumivex_ImageFrame::indexChangedHandle(int index)
{
    Q_UNUSED(index)
    if (!scene)
        return;
    // Has to come before the items are collected, because it replaces the check boxes.
    updateLabels();

    QList<QGraphicsItem*> lanes;
    QList<QGraphicsItem*> bandLines;
    QList<QGraphicsItem*> rects;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == GraphicsRectItem::Type)
            lanes.append(item);
        else if (item->type() == GraphicsBandLineItem::Type)
            bandLines.append(item);
        else if (item->type() == GraphicsQuantifyRectItem::Type)
            rects.append(item);
    }
    sortLeftToRight(&lanes);

    QList<QGraphicsItem*> checkBoxes;
    QList<QGraphicsItem*> decorations;
    int clickedLane = -1;
    bool clickedChecked = false;
    const QPointF lastClick(lastClickX, lastClickY);
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == GraphicsPixmapItem::Type) {
            auto* box = static_cast<GraphicsPixmapItem*>(item);
            if (box->isImage)
                continue;
            checkBoxes.append(box);
            if (box->contains(box->mapFromScene(lastClick))) {
                clickedChecked = box->isChecked;
                clickedLane = box->laneIndex;
            }
        } else if (isStandardDecoration(item)) {
            decorations.append(item);
        }
    }
    // The old lines and weight labels go in every run; they are drawn again below only in
    // standard-lane mode.
    for (QGraphicsItem* item : decorations) {
        scene->removeItem(item);
        delete item;
    }

    sortLeftToRight(&checkBoxes);
    const bool wide = isWidePicture(pixmapItem);
    const LabelSizes& sizes = wide ? WideSizes : NormalSizes;
    for (int i = 0; i < checkBoxes.size(); ++i) {
        auto* box = static_cast<GraphicsPixmapItem*>(checkBoxes.at(i));
        QPixmap square(20, 20);
        square.fill(standLaneNumberList.contains(i) ? QColor(0, 255, 0) : QColor(188, 188, 188));
        // Must equal checkBoxEdge of the same size set, since updateLabels centred the box with
        // that value.
        const int edge = wide ? 40 : 20;
        box->setPixmap(square.scaled(edge, edge, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        box->update();
    }
    // laneIndex was given out in the same left-to-right order, so it can index the sorted lanes
    // directly.
    if (clickedLane >= 0 && clickedLane < lanes.size())
        static_cast<GraphicsRectItem*>(lanes.at(clickedLane))->isStandardLane = clickedChecked;

    // With several standard lanes the last one in the list supplies the curve: for {0, 3} it is
    // lane 3. An empty list gives -1, which the range check below rejects.
    const int standLane = standLaneNumberList.isEmpty() ? -1 : standLaneNumberList.last();
    // The fit's lists go together: a run that ends with fewer than two
    // matched points must not hand on the previous line.
    mwLogList.clear();
    mwRfList.clear();
    mwSlopeList.clear();
    mwInterceptList.clear();
    mwR2List.clear();

    // A failed query, or no current standard, leaves the run without a
    // molecular-weight curve; everything else is still refreshed.
    const CurrentStandard standard = currentStandard(mainCtrl->standardInfoDB);
    if (!standard.queried)
        qDebug() << "Get standardInfoList failed.";
    // Without a current standard the unit type keeps its earlier value.
    if (standard.found)
        standardUnitType = standard.unitType;
    const QStringList values = standard.values;

    FormFrame* forms = resultForms();
    bool hasCurve = false;
    // The same index addresses the lane and its bands, so it is checked against both lists before
    // either is used.
    const bool standLaneHasBands = standLane >= 0 && standLane < lanes.size() && bandLinesList
                                   && standLane < bandLinesList->size();
    if (!bandLines.isEmpty() && standLaneHasBands && !values.isEmpty()) {
        const LaneGeometry lane = laneGeometry(lanes.at(standLane));
        const QList<GraphicsBandLineItem*>& bands = bandLinesList->at(standLane);
        const MWCurvePoints points = mwCurvePoints(values, bandYs(bands), lane.top, lane.bottom);
        mwLogList = points.logList;
        mwRfList = points.rfList;

        if (operateType == OperateStandardLane) {
            QFont valueFont = font();
            valueFont.setPixelSize(sizes.valueFontPixels);
            const double imageWidth = pixmapItem ? pixmapItem->boundingRect().width() : 0;
            // Text contrasts with the backdrop: black on a white one, white in all other cases.
            const QColor textColor = bkRectItem && bkRectItem->brush() == QBrush(Qt::white) ? Qt::black : Qt::white;
            QPen pen(Qt::red, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            // Bands and values are paired by position until the shorter list ends: five bands with
            // three values give three lines.
            for (int j = 0; j < bands.size() && j < values.size(); ++j) {
                const double y = bands.at(j)->bandY;
                // The line runs between the two label columns. On a normal picture 1000 wide it
                // goes from 70 to 930, with labels starting at 0 and 930.
                auto* line = new QGraphicsLineItem(sizes.valueLabelWidth, y, imageWidth - sizes.valueLabelWidth, y);
                line->setPen(pen);
                scene->addItem(line);
                for (double x : { 0.0, imageWidth - sizes.valueLabelWidth }) {
                    auto* label = new GraphicsMWTextItem();
                    label->setPlainText(values.at(j));
                    centreText(label, valueFont, textColor, sizes.valueLabelWidth);
                    label->setPos(x, y - sizes.valueLabelRise);
                    scene->addItem(label);
                }
            }
        }
        // A line needs two points; with fewer, the slope list stays empty and hasCurve false.
        if (mwRfList.size() >= 2) {
            fitMWCurve(static_cast<CurveType>(curveType), mwLogList, mwRfList, &mwSlopeList, &mwInterceptList,
                       &mwR2List);
            hasCurve = !mwSlopeList.isEmpty();
        }
    }
    // Called without a curve as well, so the form drops the previous one.
    if (forms)
        forms->setMWCurveData(mwSlopeList, mwInterceptList, hasCurve, standLaneNumberList, mwRfList, curveType);

    // The forms and the quantity curve below are computed from the picture, so without one the run
    // ends here.
    if (!pixmapItem)
        return;
    // cbQuatity comes from slot_UpdateQuantify and belongs to this form; the manual form below
    // takes cbQuantity from slot_MTInfo. They are two separate fields.
    if (forms)
        forms->fillLaneAndBandForm(workMat, lanes, bandLines, upperBandLinesList, bandLinesList, downBandLinesList,
                                   cbQuatity);
    sortLeftToRight(&rects);
    // Runs before fillManualForm, so the form already has the new fit when it is filled.
    updateStandardCurve(rects);
    if (forms) {
        forms->fillManualForm(pixmapItem, workMat, rects, cbQuantity, bckId, unit);
        forms->updateExportButtons();
    }
    refreshResultDialogs();

    if (operateType == OperateStandardLane) {
        if (lanes.isEmpty()) {
            // With no lanes the information is shown as for the idle state, but the mode itself is
            // restored at once, so it is still active when lanes are added.
            operateType = OperateIdle;
            updateOperateInfo();
            operateType = OperateStandardLane;
        } else {
            updateOperateInfo();
        }
    }
}

// The point lists are rebuilt in each call. With fewer than two points or a failed fit, the slope
// and intercept members keep their earlier values, and hasFit tells the form that they are not
// from this run.
void Lumivex_ImageFrame::updateStandardCurve(const QList<QGraphicsItem*>& rectangles)
{
    quantityVolumeList.clear();
    quantityLogList.clear();
    FormFrame* forms = resultForms();
    bool hasFit = false;
    if (!rectangles.isEmpty()) {
        const QuantityCurvePoints points = quantityCurvePoints(quantifyInputs(pixmapItem, workMat, rectangles), bckId);
        quantityLogList = points.logList;
        quantityVolumeList = points.volumeList;
        // The fit writes to locals first, so a failed one cannot leave the members half changed.
        double slope = 0, intercept = 0, r2 = 0;
        if (quantityVolumeList.size() >= 2 && fitLine(quantityLogList, quantityVolumeList, &slope, &intercept, &r2)) {
            quantitySlope = slope;
            quantityIntercept = intercept;
            quantityR2 = r2;
            hasFit = true;
        }
    }
    if (forms)
        forms->setQuantityCurveFit(quantitySlope, quantityIntercept, hasFit);
}

void Lumivex_ImageFrame::slot_UpdateMWCurveType(CurveType type)
{
    curveType = type;
    qDebug() << "curveType:" << int(type);
    indexChangedHandle(-1);
}

void Lumivex_ImageFrame::slot_ChooseChange()
{
    indexChangedHandle(-1);
}

// All four settings are stored before the single recomputation, so no run sees a mix of old and
// new ones.
void Lumivex_ImageFrame::slot_MTInfo(double quantity, int background, QString unitText, bool throughOrigin)
{
    cbQuantity = quantity;
    bckId = background;
    unit = unitText;
    isThroughOrigin = throughOrigin;
    indexChangedHandle(-1);
}

void Lumivex_ImageFrame::slot_UpdateQuantify(double quantity)
{
    cbQuatity = quantity;
    indexChangedHandle(-1);
}

void Lumivex_ImageFrame::slot_ShowMWCheckBox()
{
    // Cleared before indexChangedHandle runs; otherwise updateLabels would hide the new boxes
    // again and leave the mode.
    isMWCheckBoxHidden = false;
    if (!scene)
        return;
    for (QGraphicsItem* item : scene->items()) {
        if (item->type() == GraphicsPixmapItem::Type && !static_cast<GraphicsPixmapItem*>(item)->isImage) {
            item->setEnabled(true);
            item->setVisible(true);
        }
    }
    // Set before the recomputation, which draws the standard's lines and values only in this mode.
    operateType = OperateStandardLane;
    updateOperateInfo();
    indexChangedHandle(-1);
}

void Lumivex_ImageFrame::slot_HideMWCheckBox()
{
    isMWCheckBoxHidden = true;
    // Without a scene the loop has nothing to do, but the flag is still set and leaveMode still
    // runs.
    const QList<QGraphicsItem*> items = scene ? scene->items() : QList<QGraphicsItem*>();
    for (QGraphicsItem* item : items) {
        if (item->type() == GraphicsPixmapItem::Type) {
            auto* box = static_cast<GraphicsPixmapItem*>(item);
            if (box->isImage)
                continue;
            box->setEnabled(false);
            // Boxes of standard lanes stay visible, though disabled, so the choice can still be
            // seen; only unchecked ones disappear.
            if (!box->isChecked)
                box->setVisible(false);
        } else if (isStandardDecoration(item)) {
            scene->removeItem(item);
            delete item;
        }
    }
    leaveMode();
}
