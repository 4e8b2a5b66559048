#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Updater;

// The updater as the dashboard's footer sees it: the version waiting, and installing it now.
class UpdateState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString readyVersion READ readyVersion NOTIFY readyVersionChanged)

public:
    explicit UpdateState(QObject *parent = nullptr);
    UpdateState(Updater &updater, QObject *parent = nullptr);

    QString readyVersion() const;
    Q_INVOKABLE void installNow();

signals:
    void readyVersionChanged();

private:
    Updater &m_updater;
};
