#pragma once
// Money of the bank-slip component: a fixed-point value with four decimals, kept as a whole
// number of ten-thousandths so that sums and the cents written into bar codes and bank files
// never pick up binary fractions.
#include <QtGlobal>
#include <compare>

class Currency {
public:
    constexpr Currency() = default;
    // Rounds to four decimals; a value outside the range of the type is refused.
    explicit Currency(double valor);

    static constexpr Currency FromRaw(qint64 decimosMilesimos)
    {
        Currency c;
        c.raw_ = decimosMilesimos;
        return c;
    }
    static Currency FromCents(qint64 centavos);

    constexpr qint64 Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }
    // The value as whole cents, rounded to the nearest cent (an exact half cent goes to the
    // even cent).
    qint64 ToCents() const;

    constexpr bool IsZero() const { return raw_ == 0; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator-() const { return FromRaw(-raw_); }
    Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
    Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }

private:
    qint64 raw_ = 0;
};
