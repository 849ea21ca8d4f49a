#pragma once
// The item clipboard: copies of the copied shapes, made at copy time and owned
// here, so a paste never depends on the source items still existing.

#include <QList>
#include <QMimeData>

#include <memory>
#include <vector>

class QGraphicsItem;

class ShapeMimeData : public QMimeData
{
    Q_OBJECT
public:
    // Stores a copy of every item, in order (null for an item that is no
    // copyable shape). The copies keep what the paste needs of their source:
    // an arrow's pen, a quantify rectangle's band type, quantity and mark.
    explicit ShapeMimeData(const QList<QGraphicsItem*>& items);
    ~ShapeMimeData() override;

    // The stored copies; they never enter a scene: paste clones them again.
    QList<QGraphicsItem*> items() const;

private:
    std::vector<std::unique_ptr<QGraphicsItem>> copies;
};
