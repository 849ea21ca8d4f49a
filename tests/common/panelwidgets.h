#pragma once
// Helpers for the tool panel tests: reach a form's widget by its object name.

#include <QObject>
#include <QString>

// The descendant of parent with that object name; a missing one ends the test
// run at once, as a renamed form widget would break every later check.
template <typename T>
T* namedChild(QObject* parent, const QString& name)
{
    T* w = parent->findChild<T*>(name);
    if (!w)
        qFatal("missing widget %s", qPrintable(name));
    return w;
}
