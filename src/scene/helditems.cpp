/*
 * Counts, in one program-wide table, how many holders keep each item or line list. hold() and
 * holdLists() add to the counts and the destructor takes them back, deleting an item when its
 * count reaches zero and neither a scene nor a parent owns it. Lists are counted but not deleted
 * here.
 */
#include "helditems.h"

#include <QGraphicsItemGroup>
#include <QHash>
#include <QObject>
#include <QSet>

#include "graphicsbandlineitem.h"
#include "sceneitemtypes.h"

namespace {

struct Holdings
{
    QHash<const QGraphicsItem*, int> items;
    QHash<const void*, int> lists;
    // Items whose deletion is watched, so an item deleted elsewhere is held no more.
    QSet<const QObject*> watched;
};

Holdings& holdings()
{
    // Never destroyed: items may still go while the program shuts down.
    static Holdings* const all = new Holdings;
    return *all;
}

bool isOwnKind(const QGraphicsItem* item)
{
    if (!item)
        return false;
    const int type = item->type();
    // Qt's built-in item types lie below UserType and so drop out here.
    return type > QGraphicsItem::UserType && type != ItemTypePixmap && type != ItemTypeSizeHandle;
}

// Children that someone else holds must outlive their parent.
void detachHeldChildren(QGraphicsItem* item)
{
    for (QGraphicsItem* child : item->childItems()) {
        // A held child leaves with its whole subtree, so the search goes deeper only below
        // children that are not held.
        if (!holdings().items.contains(child)) {
            detachHeldChildren(child);
            continue;
        }
        if (auto* group = dynamic_cast<QGraphicsItemGroup*>(item))
            group->removeFromGroup(child);
        else
            child->setParentItem(nullptr);
    }
}

} // namespace

HeldItems::~HeldItems()
{
    Holdings& all = holdings();
    for (const Held& held : qAsConst(items)) {
        // The pointer is stale then and must not be followed.
        if (held.guard.isNull())
            continue;
        const auto count = all.items.find(held.item);
        // With two holders the first to go leaves a count of 1 and the item lives on.
        if (count == all.items.end() || --count.value() > 0)
            continue;
        all.items.erase(count);
        QGraphicsItem* item = held.item;
        if (item->scene() || item->parentItem())
            continue;
        detachHeldChildren(item);
        delete item;
    }
    for (const LineLists* list : qAsConst(lists)) {
        const auto count = all.lists.find(list);
        if (count != all.lists.end() && --count.value() <= 0)
            all.lists.erase(count);
    }
}

void HeldItems::hold(QGraphicsItem* item)
{
    if (!isOwnKind(item))
        return;
    auto* object = dynamic_cast<QObject*>(item);
    if (!object)
        return;
    Holdings& all = holdings();
    // Holding an item twice counts twice, and the two records below take both counts back.
    ++all.items[item];
    if (!all.watched.contains(object)) {
        all.watched.insert(object);
        // The item is half destroyed when this runs, so its pointers serve as keys only. Clearing
        // them lets a new object at the same address start afresh.
        QObject::connect(object, &QObject::destroyed, [item, object] {
            holdings().items.remove(item);
            holdings().watched.remove(object);
        });
    }
    items.append(Held{item, object});
}

void HeldItems::holdLines(std::initializer_list<const LineLists*> given)
{
    holdLists(given);
    for (const LineLists* list : given) {
        if (!list)
            continue;
        for (const auto& lines : *list)
            holdAll(lines);
    }
}

void HeldItems::holdLists(std::initializer_list<const LineLists*> given)
{
    for (const LineLists* list : given) {
        if (!list)
            continue;
        ++holdings().lists[list];
        lists.append(list);
    }
}

bool HeldItems::isHeld(const QGraphicsItem* item)
{
    return holdings().items.value(item) > 0;
}

bool HeldItems::isHeld(const LineLists* list)
{
    return holdings().lists.value(list) > 0;
}
