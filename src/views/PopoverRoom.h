#pragma once

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

// How far down the window its open popovers reach. A popover lives inside the popup window, so the
// window grows to this edge instead of cutting the popover off.
class PopoverRoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(qreal bottom READ bottom NOTIFY bottomChanged)

public:
    using QObject::QObject;

    // The lowest edge any open popover wants, in window coordinates; 0 while none is open.
    qreal bottom() const;

    // `popover` wants the window to reach down to `bottom`; a later claim replaces its earlier one.
    Q_INVOKABLE void claim(QObject *popover, qreal bottom);
    Q_INVOKABLE void release(QObject *popover);

signals:
    void bottomChanged();

private:
    void update(const std::function<void()> &change);

    QHash<QObject *, qreal> m_claims;
};
