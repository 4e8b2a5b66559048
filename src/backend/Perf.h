#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>

// The performance log. Its messages are debug level, so they stay silent unless enabled with
// QT_LOGGING_RULES="com.northquay.marlowfin.menubar.perf.debug=true".
class Perf {
public:
    static const QLoggingCategory &log();

    // Times one exchange with the service and logs its duration when it ends.
    class Interval {
    public:
        Interval(const char *name, QString detail = {});
        ~Interval();
        Interval(const Interval &) = delete;
        Interval &operator=(const Interval &) = delete;

    private:
        const char *m_name;
        QString m_detail;
        QElapsedTimer m_timer;
    };
};
