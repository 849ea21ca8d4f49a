#pragma once
// Who owns a scene item that an undo command has taken out of the scene.
// In the scene an item belongs to the scene, or to its group. Out of it, it
// belongs to the commands that may bring it back: each of them holds it, and
// the last holder to go deletes it (with the children nobody else holds).
// The band marks ("R", "E") and the picture belong to the image frame and are
// never held. Band-line lists are held the same way, so that the frame frees
// only lists that no command can hand back.

#include <QList>
#include <QPointer>
#include <QVector>

#include <initializer_list>

class QGraphicsItem;
class GraphicsBandLineItem;

class HeldItems
{
public:
    using LineLists = QList<QList<GraphicsBandLineItem*>>;

    HeldItems() = default;
    ~HeldItems();
    HeldItems(const HeldItems&) = delete;
    HeldItems& operator=(const HeldItems&) = delete;

    // Items of the program's own kinds only; anything else is ignored.
    void hold(QGraphicsItem* item);
    template <class List>
    void holdAll(const List& items)
    {
        for (auto* item : items)
            hold(item);
    }
    // The lists themselves, and every line in them now; null lists are skipped.
    void holdLines(std::initializer_list<const LineLists*> given);
    // The lists themselves only; null lists are skipped.
    void holdLists(std::initializer_list<const LineLists*> given);

    // Whether any live holder keeps it.
    static bool isHeld(const QGraphicsItem* item);
    static bool isHeld(const LineLists* list);

private:
    struct Held
    {
        QGraphicsItem* item;
        // Null once the item was deleted by someone else.
        QPointer<QObject> guard;
    };
    QVector<Held> items;
    QVector<const LineLists*> lists;
};
