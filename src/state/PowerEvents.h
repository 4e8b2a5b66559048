#pragma once

#include <QObject>

// The machine's sleep and display state, as the platform reports it.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void computerWoke();
    void displaysSlept();
    void displaysWoke();
};
