#pragma once

#include "records/SourcesTablePayload.h"
#include "views/SectionMorph.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AppState;

// What the popup's root view decides: which page shows, how wide the dashboard page is and what size
// the popup should take. The QML side draws the two pages and feeds their measured heights back.
class Popover : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool showingSettings READ showingSettings NOTIFY showingSettingsChanged)
    Q_PROPERTY(bool settingsBuilt READ settingsBuilt NOTIFY settingsBuiltChanged)
    Q_PROPERTY(qreal dashboardHeight READ dashboardHeight WRITE setDashboardHeight NOTIFY targetChanged)
    Q_PROPERTY(qreal settingsHeight READ settingsHeight WRITE setSettingsHeight NOTIFY targetChanged)
    // How far down the window its open popovers reach (0 with none): the popup grows to hold them.
    Q_PROPERTY(qreal popoverBottom READ popoverBottom WRITE setPopoverBottom NOTIFY targetChanged)
    Q_PROPERTY(qreal mainWidth READ mainWidth NOTIFY targetChanged)
    Q_PROPERTY(QSizeF target READ target NOTIFY targetChanged)
    // The sources table's section animation, which the width follows frame by frame.
    Q_PROPERTY(SectionMorph *morph READ morph WRITE setMorph NOTIFY targetChanged)

public:
    static constexpr qreal settingsWidth = 520;
    static constexpr qreal inset = 16;
    static constexpr int settingsBuildDelayMs = 400;

    explicit Popover(QObject *parent = nullptr);
    // `morph` is the sources table's section animation the width follows; the shared one by default.
    Popover(AppState &state, QObject *parent = nullptr);
    Popover(AppState &state, SectionMorph &morph, QObject *parent = nullptr);

    // Width of the popup while the dashboard page shows. `open` is each table section's expansion
    // progress (1 for a section it does not list).
    static qreal mainWidth(bool connected, const std::optional<SourcesTablePayload> &table,
                           const QHash<QString, qreal> &open = {});
    // Width of a sources table column, by key.
    static qreal columnWidth(const QString &key);

    bool showingSettings() const { return m_showingSettings; }
    bool settingsBuilt() const { return m_settingsBuilt; }
    qreal dashboardHeight() const { return m_dashboardHeight.value_or(-1); }
    void setDashboardHeight(qreal height);
    qreal settingsHeight() const { return m_settingsHeight.value_or(-1); }
    void setSettingsHeight(qreal height);
    qreal popoverBottom() const { return m_popoverBottom; }
    void setPopoverBottom(qreal bottom);
    qreal mainWidth() const;
    SectionMorph *morph() const { return m_morph; }
    void setMorph(SectionMorph *morph);
    // Invalid while the visible page has not been measured.
    QSizeF target() const;

    Q_INVOKABLE void toggleSettings();
    // The popup is about to open, or its view appeared: bring stale data up to date.
    Q_INVOKABLE void willShow();
    Q_INVOKABLE void cancel() { emit cancelled(); }

signals:
    void showingSettingsChanged();
    void settingsBuiltChanged();
    void targetChanged();
    // Escape in the popup.
    void cancelled();
    // The frame must start over (popup opened again).
    void resetFrame();

private:
    void setSettingsBuilt();

    AppState &m_state;
    QPointer<SectionMorph> m_morph;
    bool m_showingSettings = false;
    bool m_settingsBuilt = false;
    std::optional<qreal> m_dashboardHeight;
    std::optional<qreal> m_settingsHeight;
    qreal m_popoverBottom = 0;
};
