// The settings file as a user, a sync tool or a crash may leave it, repaired as the app does before
// reading it. Every value is read with each of the app's readers: nothing crashes, a repaired file needs
// no second repair, and what decodes is of the shape the app writes (saved lists and organisations
// write back to the same, baselines are finite numbers, picks are two lists).
#include "backend/SettingsFileRepair.h"
#include "state/SettingsValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_folder;

[[noreturn]] void fail(const char *what, const QString &key)
{
    std::fprintf(stderr, "%s: %s\n", what, key.toUtf8().toPercentEncoding().constData());
    std::abort();
}

void readBack(const QString &key, const QVariant &value)
{
    SettingsValues::integer(value, 5);
    SettingsValues::cursor(value);
    SettingsValues::user(value);
    const QStringList picks = SettingsValues::accountPicks(value);
    if (!picks.isEmpty() && picks.size() != 2) fail("picks are not two lists", key);
    if (const auto baselines = SettingsValues::roasBaselines(value))
        for (const double baseline : *baselines)
            if (!std::isfinite(baseline)) fail("a baseline is not a number", key);
    if (const auto workspaces = SettingsValues::workspaces(value))
        if (SavedWorkspaces::fromJson(workspaces->toJson()) != workspaces)
            fail("organisations read back differently", key);
    if (const auto lists = SettingsValues::lists(value))
        if (SavedLists::fromJson(lists->toJson()) != lists) fail("lists read back differently", key);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
    g_folder = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A new name each time: QSettings keeps files it has read, and would not see a rewrite within the
    // same second at the same size.
    static quint64 count = 0;
    const QString path = g_folder->filePath(QStringLiteral("settings-%1.conf").arg(++count));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        const auto checked = SettingsFileRepair::check(QByteArrayView(data, qsizetype(size)));
        if (!SettingsFileRepair::check(checked.text).dropped.isEmpty()) fail("repaired twice", QString());
        file.write(checked.text);
    }
    // Read-only, as QSettings then reads without taking its lock file.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    {
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys)
            readBack(key, settings.value(key));
    }
    QFile::remove(path);
    return 0;
}
