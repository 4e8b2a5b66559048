#pragma once

#include <QString>
#include <optional>

// Number texts exactly as the service writes them (en_US, halves rounded up, compact "k"/"M"), so that a
// client re-deriving a subset locally writes the same texts for the same numbers.
class NumberFormat {
public:
    enum class Kind { Money, Count, Ratio };

    static QString compactText(double value, const std::optional<QString> &currency, int digits);
    // Currency style when a currency is given, decimal style otherwise.
    static QString number(double value, const std::optional<QString> &currency, int minDigits, int maxDigits);
    static int currencyDigits(const QString &currency);
    // The text of one sources-table cell for a column key.
    static QString cell(const QString &key, std::optional<double> value,
                        const std::optional<QString> &currency);
    // Fixed-point text rounded the way ECMAScript's Number.prototype.toFixed rounds.
    static QString jsFixed(double value, int digits);
    // The value text of a dashboard tile; "—" when there is no value.
    static QString tile(Kind kind, std::optional<double> value, const std::optional<QString> &currency,
                        bool compact);
    // One token of a status line; `digits` is -1 when the token names none.
    static QString token(Kind kind, double value, const std::optional<QString> &currency, bool compact,
                         int digits);
    static double wholeHalfUp(double value);
};
