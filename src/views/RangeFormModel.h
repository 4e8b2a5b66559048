#pragma once

#include "state/Clock.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class Store;

// The custom range form: its two days, kept within what the fields allow, typed or picked from a month
// calendar, and Apply.
class RangeFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
    Q_PROPERTY(QString toText READ toText NOTIFY changed)
    Q_PROPERTY(bool canStepFromBack READ canStepFromBack NOTIFY changed)
    Q_PROPERTY(bool canStepFromOn READ canStepFromOn NOTIFY changed)
    Q_PROPERTY(bool canStepToBack READ canStepToBack NOTIFY changed)
    Q_PROPERTY(bool canStepToOn READ canStepToOn NOTIFY changed)
    // Why the last typed day was not taken; empty when all is well.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

    // The month calendar, open for one field at a time. Days are keys yyyymmdd as whole numbers.
    Q_PROPERTY(Field calendarField READ calendarField NOTIFY changed)
    Q_PROPERTY(int calendarYear READ calendarYear NOTIFY changed)
    Q_PROPERTY(int calendarMonth READ calendarMonth NOTIFY changed) // 1 to 12
    Q_PROPERTY(QString calendarTitle READ calendarTitle NOTIFY changed)
    Q_PROPERTY(bool canShowPreviousMonth READ canShowPreviousMonth NOTIFY changed)
    Q_PROPERTY(bool canShowNextMonth READ canShowNextMonth NOTIFY changed)
    Q_PROPERTY(int calendarFirst READ calendarFirst NOTIFY changed)
    Q_PROPERTY(int calendarLast READ calendarLast NOTIFY changed)
    Q_PROPERTY(int calendarPicked READ calendarPicked NOTIFY changed)

public:
    enum Field { NoField, StartField, EndField };
    Q_ENUM(Field)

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
    QString error() const { return m_error; }

    Field calendarField() const { return m_calendarField; }
    int calendarYear() const { return m_shownMonth.year(); }
    int calendarMonth() const { return m_shownMonth.month(); }
    QString calendarTitle() const;
    bool canShowPreviousMonth() const;
    bool canShowNextMonth() const;
    int calendarFirst() const;
    int calendarLast() const;
    int calendarPicked() const;
    static int dayKey(const QDate &day);

    // The fields move by days; days outside what they allow are not taken.
    Q_INVOKABLE void stepFrom(int days);
    Q_INVOKABLE void stepTo(int days);
    void setFrom(const QDate &day);
    void setTo(const QDate &day);
    // A typed day: taken when it parses and is allowed, else `error` says why and the day stays.
    Q_INVOKABLE bool typeFrom(const QString &text);
    Q_INVOKABLE bool typeTo(const QString &text);

    // Opens the calendar on the field's month; the open field's own calendar closes again.
    Q_INVOKABLE void toggleCalendar(Field field);
    Q_INVOKABLE void closeCalendar();
    Q_INVOKABLE void showMonth(int months);
    // A day clicked in the calendar (month 1 to 12): taken for the open field, which closes it.
    Q_INVOKABLE void pickDay(int year, int month, int day);

    // Sends the range to the Store; the end is never before the start.
    Q_INVOKABLE void apply();
    // Takes what the fields show (typed text that differs from their day), then applies; false, with
    // `error` set, when a typed day is not taken.
    Q_INVOKABLE bool submit(const QString &fromTyped, const QString &toTyped);

signals:
    void changed();
    void errorChanged();
    void applied();

private:
    QDate today() const;
    QDate firstAllowed() const;
    QDate lastAllowed() const;
    bool type(Field field, const QString &text);
    void setError(const QString &error);

    Store &m_store;
    const Clock &m_clock;
    QLocale m_locale;
    QDate m_from;
    QDate m_to;
    QString m_error;
    Field m_calendarField = NoField;
    QDate m_shownMonth; // the first day of the month the calendar shows
};
