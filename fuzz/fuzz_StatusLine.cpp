// Renders the local status line. The first byte picks how: even, a template with figures, counts and a
// currency taken from the input; odd, a whole payload as JSON narrowed to some of its accounts (the bits
// of the first byte pick them), which also recomputes the tiles and the sources table.
#include "records/DecodeError.h"
#include "records/Payload.h"
#include "state/LocalScope.h"

#include <QSet>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

namespace {

using LocalScope::FrontEnd;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::abort();
}

// The array is taken by reference so that N is deduced from it. The range includes both ends,
// hence N - 1. The result refers into the list, so the caller must copy it if the list is a local
// one.
template <typename T, std::size_t N> const T &pick(FuzzedDataProvider &in, const T (&list)[N])
{
    return list[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Draws from one of three sources: a listed edge case, an amount in whole hundredths from -1000 to
// 1000, or a double from the full finite range.
double number(FuzzedDataProvider &in)
{
    // 0.5, 2.5 and 999.5 lie halfway between two whole numbers, where rounding has to choose. The
    // infinities and NaN are listed because ConsumeFloatingPoint returns finite values only.
    const double special[] = {0,
                              -0.0,
                              0.5,
                              2.5,
                              999.5,
                              1e15,
                              -1234.5678,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return pick(in, special);
    case 1:
        // A draw of 12345 becomes 123.45.
        return in.ConsumeIntegralInRange<int>(-100000, 100000) / 100.0;
    default:
        return in.ConsumeFloatingPoint<double>();
    }
}

// One of the five draws leaves the count out; otherwise it may be anything number gives, negative,
// fractional and NaN included.
std::optional<double> count(FuzzedDataProvider &in)
{
    if (in.ConsumeIntegralInRange(0, 4) == 0) return std::nullopt;
    return number(in);
}

// The limit is in bytes, not characters. The bytes are read as UTF-8, and invalid ones become
// replacement characters.
QString text(FuzzedDataProvider &in, std::size_t max)
{
    return QString::fromStdString(in.ConsumeRandomLengthString(max));
}

const char *const kPeriods[] = {"last_7", "today", "this_month", "last_year", ""};
// JPY has no minor unit, BHD has three digits and CLF four, the span checkCurrency accepts. JPYX
// and JP begin like a real code without being one.
const char *const kCurrencies[] = {"USD", "EUR", "JPY", "BHD",  "CAD", "CLF",
                                   "usd", "",    "XXX", "JPYX", "JP",  "ÄÖÜ"};

// Number.prototype.toFixed keeps the value within half a unit of its last place.
void checkFixed(double value, int digits)
{
    // Called before the range test below, so that infinities, NaN and huge values go through the
    // formatter too, even though their text is not compared.
    const QString fixed = LocalScope::jsFixed(value, digits);
    if (!std::isfinite(value) || std::abs(value) > 1e15) return;
    bool ok = false;
    const double back = fixed.toDouble(&ok);
    if (!ok) fail(QStringLiteral("jsFixed gave no number: ") + fixed);
    const double unit = std::pow(10.0, -digits);
    // For 1234.5678 with 2 digits the unit is 0.01, and a text of 1234.57 is 0.0022 off, within
    // the 0.005 allowed. A tie such as 2.5 with 0 digits passes as either 2 or 3. The term that
    // scales with the value allows for the rounding of doubles.
    if (std::abs(back - value) > unit / 2 + std::abs(value) * 1e-15 + 1e-300)
        fail(QStringLiteral("jsFixed(%1, %2) gave %3").arg(value, 0, 'g', 17).arg(digits).arg(fixed));
}

// A code that is not three letters is no currency ICU knows, however it starts.
void checkCurrency(const QString &currency)
{
    const QString code = currency.toUpper();
    const int digits = LocalScope::currencyDigits(code);
    if (digits < 0 || digits > 4) fail(QStringLiteral("%1 minor units for %2").arg(digits).arg(code));
    if (!LocalScope::isIsoCode(code) && digits != 2)
        fail(QStringLiteral("%1 minor units for the unknown %2").arg(digits).arg(code));
}

// The order of the draws decides what a saved input means, so moving or adding one changes what
// the existing corpus exercises.
void renderTemplate(FuzzedDataProvider &in)
{
    FrontEnd fe;
    fe.spend = number(in);
    fe.revenue = number(in);
    fe.sales = number(in);
    if (in.ConsumeBool())
        fe.currency = in.ConsumeBool() ? QString::fromUtf8(pick(in, kCurrencies)) : text(in, 5);
    const bool compact = in.ConsumeBool();
    QList<Payload::AccountCounts> picked;
    // The ids count down, so three accounts are act_3, act_2 and act_1. Braces evaluate their
    // items from left to right, which keeps the four counts in a fixed order of draws.
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i)
        picked.append({QStringLiteral("act_%1").arg(i), count(in), count(in), count(in), count(in)});
    checkFixed(fe.spend, in.ConsumeIntegralInRange(0, 4));
    if (fe.currency && !fe.currency->isEmpty()) checkCurrency(*fe.currency);

    Payload payload;
    payload.timeframe = in.ConsumeBool() ? QString::fromUtf8(pick(in, kPeriods)) : text(in, 12);
    // Has to be the last draw, as it takes all the bytes that are left.
    payload.template_ = QString::fromStdString(in.ConsumeRemainingBytesAsString());

    const std::optional<QString> line = LocalScope::line(payload, fe, picked, compact);
    // Without an opening brace there is no token to fill in, so a line, if one is given, must
    // equal the template.
    if (line && !payload.template_->contains(u'{') && *line != *payload.template_)
        fail(QStringLiteral("a template without tokens changed: ") + *line);
    // The second rendering reads the formatters from the cache.
    if (LocalScope::line(payload, fe, picked, compact) != line)
        fail(QStringLiteral("renders differently twice"));
}

// Bits 0 to 5 of accountBits pick accounts by position and bit 6 adds the baselines. A first byte
// of 0x8B arrives as 0x45, which picks the accounts at 0 and 2 and sets baselines.
void narrowPayload(uint8_t accountBits, const QByteArray &json)
{
    std::optional<Payload> payload;
    try {
        payload = Payload::fromJson(json);
    } catch (const DecodeError &) {
        return;
    }
    QSet<QString> accounts;
    // A payload without counts by account leaves the set empty, and apply is still called with it.
    if (payload->dashboard && payload->dashboard->byAccount) {
        const auto &counts = *payload->dashboard->byAccount;
        // Stopping at six keeps bit 6, the one for baselines, from also picking a seventh account.
        for (qsizetype i = 0; i < counts.size() && i < 6; ++i)
            if (accountBits & (1u << i)) accounts.insert(counts.at(i).id);
    }
    LocalScope::Baselines baselines;
    if (accountBits & 0x40) baselines = QMap<QString, double>{{QStringLiteral("funnel_fe_roas"), 2.0}};
    // No result is accepted as an answer; a result must carry a text, and its lines must be that
    // text split at line breaks.
    if (const auto narrowed = LocalScope::apply(payload, accounts, baselines)) {
        if (!narrowed->text || narrowed->lines != narrowed->text->split(u'\n'))
            fail(QStringLiteral("the narrowed lines are not its text"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] & 1) {
        // The shift drops the bit that chose this branch, leaving seven for narrowPayload.
        narrowPayload(data[0] >> 1,
                      QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        renderTemplate(in);
    }
    return 0;
}
