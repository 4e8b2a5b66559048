#include "views/DayFormat.h"

#include <QTimeZone>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

const QString dayPattern = QStringLiteral("yyyy-MM-dd");

} // namespace

std::optional<QDate> DayFormat::parse(const QString &text)
{
    const QDate day = QDate::fromString(text, dayPattern);
    if (!day.isValid()) return std::nullopt;
    return day;
}

QString DayFormat::write(const QDate &day)
{
    return day.toString(dayPattern);
}

QString DayFormat::dayLabel(const QString &text, const QLocale &locale)
{
    const auto day = parse(text);
    if (!day) return text;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status)) return locale.toString(*day, QStringLiteral("MMM d"));
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(u"MMMd"), icuLocale, status));
    if (U_FAILURE(status) || !format) return locale.toString(*day, QStringLiteral("MMM d"));
    // The day is a calendar day, not an instant: format noon UTC in UTC.
    format->setTimeZone(*icu::TimeZone::getGMT());
    const UDate instant = double(QDateTime(*day, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    icu::UnicodeString out;
    format->format(instant, out);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out.getBuffer()), out.length());
}

QString DayFormat::rangeLabel(const QString &start, const QString &end, const QLocale &locale)
{
    if (start == end) return dayLabel(start, locale);
    return dayLabel(start, locale) + QStringLiteral(" – ") + dayLabel(end, locale);
}
