#pragma once

#include <QObject>

class QQmlEngine;
class QQuickView;

// The app's settings window: an ordinary top-level window, made on first use and raised on each.
class SettingsWindow : public QObject {
    Q_OBJECT
public:
    static constexpr int width = 440;
    static constexpr int height = 620;

    explicit SettingsWindow(QQmlEngine &engine, QObject *parent = nullptr);
    ~SettingsWindow() override;

    void show();
    QQuickView *window() const;

private:
    QQmlEngine &m_engine;
    QQuickView *m_window = nullptr;
};
