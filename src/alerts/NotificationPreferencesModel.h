#pragma once

#include "records/NotificationPreferences.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class API;

// The topic × channel grid of alert switches as the service keeps it. A switch flips on screen at once
// and goes back, on its own, when the service refuses the change.
class NotificationPreferencesModel : public QObject {
    Q_OBJECT
public:
    static inline const QString saveFailurePrefix = QStringLiteral("Couldn't save: ");

    explicit NotificationPreferencesModel(API *api, QObject *parent = nullptr);

    // On the process-wide API.
    static NotificationPreferencesModel &shared();

    const std::optional<NotificationPreferences> &grid() const { return m_grid; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }

    // Fetches the whole grid; does nothing while a load is running. A failure keeps the grid there was.
    QCoro::Task<void> load(QUrl base);
    // Off when there is no grid or no entry.
    bool isOn(const QString &topic, const QString &channel) const;
    QCoro::Task<void> set(QString topic, QString channel, bool on, QUrl base);
    // The grid and its error belong to the user who signed out; answers still on their way are dropped.
    void clear();

signals:
    void gridChanged();
    // One switch changed within the same grid.
    void switchChanged(const QString &topic, const QString &channel);
    void loadingChanged();
    void errorChanged();

private:
    void setLoading(bool loading);
    void setError(const std::optional<QString> &error);
    void write(const QString &topic, const QString &channel, bool on);

    API *m_api;
    std::optional<NotificationPreferences> m_grid;
    bool m_loading = false;
    std::optional<QString> m_error;
    // Bumped by `clear`: a result started before belongs to another session.
    int m_session = 0;
};
