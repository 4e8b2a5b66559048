/*
 * Joins one prefix, one host form and one tail in each possible combination, so a rule about
 * addresses can be tried on a given host in many surroundings. The samples carry no verdict, so
 * the test using them has to supply its own expectation.
 */
#pragma once

#include <QStringList>

// Addresses built from the pieces that have fooled address checks: other schemes and scheme spellings,
// credentials, backslashes, encoded slashes and dots, loopback names and numbers, ports, and hosts that
// start or end like the allowed one. A property test runs its rule over every one of them.
struct UrlSamples {
    // 16 starts, 13 hosts and 10 ends give 2080 strings, with the ends varying fastest. The first
    // is the bare host. The host goes in as given, and repeats are kept.
    static QStringList around(const QString &host)
    {
        const QStringList starts = {QString(),      QStringLiteral("/"),        QStringLiteral("//"),
                                    QStringLiteral("\\\\"), QStringLiteral("/\\"),  QStringLiteral("https://"),
                                    QStringLiteral("http://"),  QStringLiteral("HTTPS://"), QStringLiteral("https:"),
                                    QStringLiteral("https:/"),  QStringLiteral("javascript:"),
                                    QStringLiteral("file://"),  QStringLiteral("ftp://"), QStringLiteral(" https://"),
                                    QStringLiteral("%2F%2F"),   QStringLiteral("https://user:pw@")};
        // Text before an "@" in the authority is user info, so of the two "@" forms one leads to
        // the given host and the other away from it. 0x7f is 127, so that entry is another
        // spelling of loopback.
        const QStringList hosts = {host,
                                   host + QStringLiteral(".evil.example"),
                                   QStringLiteral("evil.example"),
                                   QStringLiteral("evil.example@") + host,
                                   host + QStringLiteral("@evil.example"),
                                   QStringLiteral("localhost"),
                                   QStringLiteral("127.0.0.1"),
                                   QStringLiteral("127.1"),
                                   QStringLiteral("0x7f.1"),
                                   QStringLiteral("[::1]"),
                                   QStringLiteral("[::ffff:127.0.0.1]"),
                                   QStringLiteral("0.0.0.0"),
                                   QString()};
        // A parser that reads a backslash as a slash ends the host there; one that does not may
        // take the text before "@" as user info.
        const QStringList ends = {QString(),
                                  QStringLiteral("/a.png"),
                                  QStringLiteral(":443/a"),
                                  QStringLiteral(":8443/a"),
                                  QStringLiteral(":80"),
                                  QStringLiteral("\\@evil.example/"),
                                  QStringLiteral("/..//evil.example"),
                                  QStringLiteral("?next=//evil.example"),
                                  QStringLiteral("#@evil.example"),
                                  QStringLiteral("%2e%2e/x")};
        QStringList all;
        for (const QString &start : starts)
            for (const QString &middle : hosts)
                for (const QString &end : ends)
                    all.append(start + middle + end);
        return all;
    }
};
