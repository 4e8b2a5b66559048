#pragma once

// Included ahead of every suite. Qt's QTRY_ checks give up after five seconds; a view that settles
// in a fraction of that alone takes several times longer in a sanitized build with other suites
// drawing beside it. The build sets the patience (MARLOWFIN_TRY_TIMEOUT_MS); a wait that names its
// own timeout keeps it.
#include <QTest>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, MARLOWFIN_TRY_TIMEOUT_MS)
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, MARLOWFIN_TRY_TIMEOUT_MS)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, MARLOWFIN_TRY_TIMEOUT_MS)
