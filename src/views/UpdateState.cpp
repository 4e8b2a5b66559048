/*
 * Passes the updater's waiting version, its change signal and the install request through without
 * keeping a copy, so the updater must outlive this object.
 */
#include "views/UpdateState.h"

#include "settings/Updater.h"

UpdateState::UpdateState(QObject *parent) : UpdateState(Updater::shared(), parent) {}

UpdateState::UpdateState(Updater &updater, QObject *parent) : QObject(parent), m_updater(updater)
{
    connect(&updater, &Updater::readyVersionChanged, this, &UpdateState::readyVersionChanged);
}

QString UpdateState::readyVersion() const
{
    return m_updater.readyVersionText();
}
void UpdateState::installNow()
{
    m_updater.installNow();
}
