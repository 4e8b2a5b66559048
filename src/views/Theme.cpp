/*
 * Looks up the interface font among the installed families on the first call and returns that same
 * name afterwards.
 */
#include "views/Theme.h"

#include <QFontDatabase>

QString Theme::fontFamily()
{
    static const QString family = QFontDatabase::families().contains(QStringLiteral("Inter"))
                                      ? QStringLiteral("Inter")
                                      : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family;
}
