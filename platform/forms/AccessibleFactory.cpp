// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/AccessibleFactory.h"

#include <QAbstractItemView>
#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGuiApplication>

namespace plat
{

namespace
{

// Gives screen readers Qt accessibility interfaces of the program's own for a few objects.
// InstallAccessibleFactory registers Factory, and Qt then calls it with an object and a class
// name; Factory picks the interface, or returns null so that Qt asks its next factory. The
// interfaces answer a few questions themselves and leave the others to their Qt base classes.
class NamedApplication : public QAccessibleApplication
{
public:
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationDisplayName();
        return QAccessibleApplication::text(t);
    }
};

// A closed combo box: its name, its shown text as value, and its drop-down list as only child.
class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    // Must agree with child and indexOfChild, which know index 0 alone.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }

private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (object == QCoreApplication::instance())
        return new NamedApplication;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Qt asks again with each base class name, so "QWidget" also arrives for derived widgets;
    // comparing the meta-object keeps out those that have their own.
    if (className == QLatin1String("QWidget") && widget->metaObject() == &QWidget::staticMetaObject &&
        widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    auto* combo = qobject_cast<QComboBox*>(widget);
    // A combo box without an accessible name is left to Qt's own interface.
    if (combo && className == QLatin1String("QComboBox") && !combo->accessibleName().isEmpty())
        return new NamedComboBox(combo);
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

} // namespace plat
