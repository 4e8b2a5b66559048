/*
 * Cuts a name at its first grapheme boundary, so an accented letter stays whole, and upper-cases
 * the cut.
 */
#include "views/Initials.h"

#include <QTextBoundaryFinder>

QString Initials::of(const QString &name)
{
    if (name.isEmpty()) return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}
