/*
 * Declares the chart settings as read-only properties sharing one change signal, with separate
 * setters for QML to call. A control therefore shows a new value only after the Store has reported
 * its chart as changed.
 */
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Store;

// The chart settings panel: the chart's type, switches and palettes, and the changes that save them.
class ChartSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QVariantList types READ types NOTIFY changed)
    Q_PROPERTY(bool values READ values NOTIFY changed)
    Q_PROPERTY(bool grid READ grid NOTIFY changed)
    Q_PROPERTY(bool smooth READ smooth NOTIFY changed)
    Q_PROPERTY(bool smoothEnabled READ smoothEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList palettes READ palettes NOTIFY changed)

public:
    explicit ChartSettingsModel(QObject *parent = nullptr);
    explicit ChartSettingsModel(Store &store, QObject *parent = nullptr);

    // When false, the lists are empty and the switches report their defaults, not a chart's
    // settings.
    bool available() const;
    QVariantList types() const;
    bool values() const;
    bool grid() const;
    bool smooth() const;
    // Depends on the chart type alone: false for bars, true otherwise.
    bool smoothEnabled() const;
    QVariantList palettes() const;

    // Each sends only the setting it changes.
    Q_INVOKABLE void setType(const QString &type);
    Q_INVOKABLE void setPalette(const QString &palette);
    Q_INVOKABLE void setValues(bool on);
    Q_INVOKABLE void setGrid(bool on);
    Q_INVOKABLE void setSmooth(bool on);

signals:
    void changed();

private:
    // Common path of the setters; an empty optional marks a setting that is not being changed.
    void save(std::optional<QString> type, std::optional<QString> palette, std::optional<bool> values,
              std::optional<bool> grid, std::optional<bool> smooth);

    Store &m_store;
};
