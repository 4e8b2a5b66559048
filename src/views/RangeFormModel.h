#pragma once

#include "state/Clock.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Store;

// The custom range form: its two days, kept within what the pickers allow, and Apply.
class RangeFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
    Q_PROPERTY(QString toText READ toText NOTIFY changed)
    Q_PROPERTY(bool canStepFromBack READ canStepFromBack NOTIFY changed)
    Q_PROPERTY(bool canStepFromOn READ canStepFromOn NOTIFY changed)
    Q_PROPERTY(bool canStepToBack READ canStepToBack NOTIFY changed)
    Q_PROPERTY(bool canStepToOn READ canStepToOn NOTIFY changed)

public:
    // Starts from the Store's current custom range, else this month so far.
    explicit RangeFormModel(QObject *parent = nullptr);
    RangeFormModel(Store &store, const Clock &clock, const QLocale &locale, QObject *parent = nullptr);

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QString fromText() const;
    QString toText() const;
    bool canStepFromBack() const { return true; }
    bool canStepFromOn() const { return m_from < today(); }
    bool canStepToBack() const { return m_to > m_from; }
    bool canStepToOn() const;

    // The pickers move by days; days outside what they allow are not taken.
    Q_INVOKABLE void stepFrom(int days);
    Q_INVOKABLE void stepTo(int days);
    void setFrom(const QDate &day);
    void setTo(const QDate &day);
    // Sends the range to the Store; the end is never before the start.
    Q_INVOKABLE void apply();

signals:
    void changed();
    void applied();

private:
    QDate today() const;

    Store &m_store;
    const Clock &m_clock;
    QLocale m_locale;
    QDate m_from;
    QDate m_to;
};
