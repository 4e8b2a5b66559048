/*
 * Declares the object QML binds to for showing and picking a period. Its properties share one
 * changed signal, so they are read again together, and select is the one call that writes.
 */
#pragma once

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// The period island: the presets, the custom range's label and the menu's last item.
class PeriodModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(bool hasCustomRange READ hasCustomRange NOTIFY changed)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString customItemText READ customItemText NOTIFY changed)

public:
    // Also what accessibleName returns while no custom range is set.
    static inline const QString toolTip = QStringLiteral("More date ranges");

    explicit PeriodModel(QObject *parent = nullptr);
    PeriodModel(Store &store, const QLocale &locale, QObject *parent = nullptr);

    QVariantList presets() const;
    bool hasCustomRange() const;
    QString rangeLabel() const;
    QString accessibleName() const;
    QString customItemText() const;

    Q_INVOKABLE void select(const QString &key);

signals:
    void changed();

private:
    // Held by reference, so the store must outlive this model.
    Store &m_store;
    QLocale m_locale;
};
