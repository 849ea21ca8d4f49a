#pragma once
// An annotation text: moved by dragging, edited after a double click; it
// reports moves and its text when editing ends.

#include <QGraphicsTextItem>

#include "liveitemcount.h"
#include "sceneitemtypes.h"

class GraphicsTextItem : public QGraphicsTextItem, public LiveItemCount
{
    Q_OBJECT
public:
    enum { Type = ItemTypeText };

    explicit GraphicsTextItem(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }

    bool isPressed = false;

signals:
    void itemMoving();
    void itemMoved();
    void textChanged(QString text);
    void sendOldText(QString text);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
};
