/*
 * Checks how a sign-in link becomes an AuthCallback with a code and a state. Each row of
 * fromUrl_data gives a link, whether it must be accepted and the two values expected from it, and
 * Qt Test runs fromUrl once per row. Rejected rows leave both values empty, because no callback
 * may come back for them. The rows vary the order, repetition, encoding and absence of the query's
 * parts, then the scheme, host, path and user info around it.
 */
#include "state/AuthCallback.h"

#include <QTest>

class tst_AuthCallback : public QObject {
    Q_OBJECT

private slots:
    void fromUrl_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");

        QTest::newRow("code and state") << "marlowfin-menubar://auth?code=c1&state=s1" << true << "c1"
                                        << "s1";
        QTest::newRow("state first") << "marlowfin-menubar://auth?state=s1&code=c1" << true << "c1"
                                     << "s1";
        // Repeated names are settled per name: s1 and c1 come first, so s2 and c2 are ignored
        // rather than making the link invalid.
        QTest::newRow("first of each wins")
            << "marlowfin-menubar://auth?state=s1&code=c1&state=s2&code=c2" << true << "c1"
            << "s1";
        // Decoding has to follow the splitting of the query: %26 is an ampersand inside the code,
        // not the start of another parameter. %C3%A9 is one é in UTF-8.
        QTest::newRow("decoded") << "marlowfin-menubar://auth?code=a%2Bb%3D%26&state=s%20t%C3%A9" << true
                                 << "a+b=&"
                                 << "s té";
        // The escapes are the UTF-8 forms of U+FFFF and U+3FFFF, which must come through unchanged
        // and not as replacement characters.
        QTest::newRow("non-character") << "marlowfin-menubar://auth?code=c1&state=s%EF%BF%BF%F0%BF%BF%BF"
                                       << true << "c1" << QString::fromUtf8("s\uffff\U0003ffff");
        QTest::newRow("encoded names") << "marlowfin-menubar://auth?%63ode=c1&st%61te=s1" << true << "c1"
                                       << "s1";
        QTest::newRow("plus stays a plus") << "marlowfin-menubar://auth?code=a+b&state=s" << true << "a+b"
                                           << "s";
        QTest::newRow("fragment is not the state")
            << "marlowfin-menubar://auth?code=c1&state=s1#state=s2" << true << "c1"
            << "s1";
        QTest::newRow("cancelled") << "marlowfin-menubar://auth?error=access_denied&state=s1" << false << ""
                                   << "";
        QTest::newRow("no state") << "marlowfin-menubar://auth?code=c1" << false << ""
                                  << "";
        QTest::newRow("empty state") << "marlowfin-menubar://auth?code=c1&state=" << false << ""
                                     << "";
        QTest::newRow("empty code") << "marlowfin-menubar://auth?code=&state=s1" << false << ""
                                    << "";
        // The first code counts even when it is empty, so the later c1 does not rescue the link.
        QTest::newRow("empty first code") << "marlowfin-menubar://auth?code=&code=c1&state=s1" << false << ""
                                          << "";
        QTest::newRow("no query") << "marlowfin-menubar://auth" << false << ""
                                  << "";
        QTest::newRow("names without values") << "marlowfin-menubar://auth?code&state" << false << ""
                                              << "";
        QTest::newRow("trailing slash") << "marlowfin-menubar://auth/?code=c1&state=s1" << true << "c1"
                                        << "s1";
        // Only the sign-in's own link carries a code.
        QTest::newRow("another scheme") << "https://auth?code=c1&state=s1" << false << ""
                                        << "";
        QTest::newRow("another host") << "marlowfin-menubar://settings?code=c1&state=s1" << false << ""
                                      << "";
        QTest::newRow("a path") << "marlowfin-menubar://auth/other?code=c1&state=s1" << false << ""
                                << "";
        QTest::newRow("user info") << "marlowfin-menubar://x@auth?code=c1&state=s1" << false << ""
                                   << "";
    }

    void fromUrl()
    {
        QFETCH(QString, link);
        QFETCH(bool, accepted);
        QFETCH(QString, code);
        QFETCH(QString, state);

        // Strict mode makes QUrl treat a malformed link as invalid instead of repairing it.
        const std::optional<AuthCallback> callback = AuthCallback::fromUrl(QUrl(link, QUrl::StrictMode));
        QCOMPARE(callback.has_value(), accepted);
        // Rejected rows have nothing to dereference, so their code and state columns are not
        // compared.
        if (callback) {
            QCOMPARE(callback->code, code);
            QCOMPARE(callback->state, state);
        }
    }
};

QTEST_GUILESS_MAIN(tst_AuthCallback)
#include "tst_AuthCallback.moc"
