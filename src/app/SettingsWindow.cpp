/*
 * Loads a bundled QML file into a Qt Quick window on the first show, keeps it in m_window and
 * brings that same window forward on later calls.
 */
#include "app/SettingsWindow.h"

#include <QQmlEngine>
#include <QQuickView>

SettingsWindow::SettingsWindow(QQmlEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}

SettingsWindow::~SettingsWindow()
{
    // The view was made without a parent, so nothing else frees it.
    delete m_window;
}

QQuickView *SettingsWindow::window() const
{
    return m_window;
}

void SettingsWindow::show()
{
    if (!m_window) {
        auto *view = new QQuickView(&m_engine, nullptr);
        view->setTitle(QStringLiteral("Marlowfin Settings"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Marlowfin/Views/SettingsView.qml")));
        // No root object means the load failed; m_window stays null, so the next show tries again.
        if (!view->rootObject()) {
            for (const QQmlError &error : view->errors())
                qWarning("%s", qPrintable(error.toString()));
            delete view;
            return;
        }
        view->resize(width, height);
        view->setMinimumSize(QSize(width, 320));
        m_window = view;
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
