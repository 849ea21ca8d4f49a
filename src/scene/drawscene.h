#pragma once
// The annotation scene of the image frame: routes mouse events to the current
// drawing tool, makes text items, nudges and aligns the selection, builds lane
// groups and reports every finished edit by one signal, which the image frame
// turns into an undo command.

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QPen>
#include <QPointer>
#include <QString>
#include <memory>

#include "globalproperties.h"
#include "scenegrid.h"

class GraphicsItemGroup;
class GraphicsTextItem;
class QGraphicsView;

class DrawScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DrawScene(QObject* parent = nullptr);
    ~DrawScene() override;

    // A lane group of items; with isAdd a parentless group is added to the scene.
    GraphicsItemGroup* createGroup(const QList<QGraphicsItem*>& items, bool isAdd);
    // Takes the children out of the group (they keep their place) and deletes it.
    void destroyGroup(QGraphicsItemGroup* group);
    // Aligns the selected quantify rectangles on the leftmost selected item.
    void align(AlignType type);
    // The framework's own press, move or release handling, for the tools.
    void mouseEvent(QGraphicsSceneMouseEvent* event);
    // Shows the vertical-resize cursor over a band line.
    void updateHoverCursor(QGraphicsSceneMouseEvent* event);

    bool bandEditMode = false;
    QPointer<QGraphicsView> view;
    QPointF keyMoveDelta;
    bool isKeyMoved = false;
    QPointF textPressPos;
    bool isTextJustCreated = false;
    bool isNewText = false;
    bool isTextPressed = false;
    QString oldText;
    std::unique_ptr<SceneGrid> grid;
    QPointer<GraphicsTextItem> newTextItem;
    QFont textFont;
    QColor textColor;
    QPen arrowPen;

signals:
    void itemSelected(QGraphicsItem* item);
    // oldPosition carries the displacement of the move; item is null when
    // several items moved together.
    void itemMoved(QGraphicsItem* item, QPointF oldPosition);
    void itemRotate(QGraphicsItem* item, double oldAngle);
    void itemAdded(QGraphicsItem* item);
    void itemResize(QGraphicsItem* item, int handle, QPointF scale);
    void itemControl(QGraphicsItem* item, int handle, QPointF newPos, QPointF lastPos_);
    void itemDeleted(QString oldText, bool isAddStack = true);
    void itemTextChanged(QGraphicsItem* item, QString oldText);
    void sig_MouseClick(QPoint point);
    void sig_MouseDoubleClick(QPoint point);
    void sig_removeBands();
    void itemAddedPoint(QGraphicsItem* item, QPointF position);

public slots:
    void textChanged(QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void createTextItem(QGraphicsSceneMouseEvent* event);
    void setViewCursor(Qt::CursorShape shape);
    // The only selected item, or null when none or several are selected.
    QGraphicsItem* singleSelectedItem() const;
};
