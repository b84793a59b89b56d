#pragma once

#include "core/field.h"
#include "core/numerictext.h"

#include <array>
#include <cmath>
#include <concepts>
#include <optional>
#include <utility>

// One computed assignment into a field, skipped silently when an operand cannot be read
// or the arithmetic overflows; the calculation that runs it goes on with its next step.
namespace Guarded {

// A double that remembers whether any step of the expression that made it overflowed,
// so that an intermediate overflow counts even where a later step would hide it.
class Number
{
public:
    constexpr Number(double value) : m_value(value), m_overflowed(!std::isfinite(value)) {}

    constexpr double value() const { return m_value; }
    constexpr bool overflowed() const { return m_overflowed; }

    friend constexpr Number operator+(Number a, Number b) { return combine(a, b, a.m_value + b.m_value); }
    friend constexpr Number operator-(Number a, Number b) { return combine(a, b, a.m_value - b.m_value); }
    friend constexpr Number operator*(Number a, Number b) { return combine(a, b, a.m_value * b.m_value); }
    friend constexpr Number operator/(Number a, Number b) { return combine(a, b, a.m_value / b.m_value); }

private:
    static constexpr Number combine(Number a, Number b, double result)
    {
        Number combined(result);
        combined.m_overflowed = combined.m_overflowed || a.m_overflowed || b.m_overflowed;
        return combined;
    }

    double m_value;
    bool m_overflowed;
};

namespace detail {

template <typename Expression, std::size_t... I, std::size_t N>
Number evaluate(Expression &expression, const std::array<std::optional<double>, N> &operands,
                std::index_sequence<I...>)
{
    return expression(Number(*operands[I])...);
}

} // namespace detail

// Reads the sources' texts at this moment, in the order given, evaluates `expression` on
// them and writes the result, followed by `unit`, into `target`. Returns whether it did.
template <typename Expression, std::same_as<Field>... Sources>
bool assignWithUnit(Field &target, QStringView unit, Expression expression, const Sources &...sources)
{
    const QLocale locale = NumericText::userLocale();
    const std::array<std::optional<double>, sizeof...(Sources)> operands{
        NumericText::read(sources.text(), locale)...};
    for (const std::optional<double> &operand : operands) {
        if (!operand)
            return false;
    }
    const Number result =
        detail::evaluate(expression, operands, std::make_index_sequence<sizeof...(Sources)>());
    if (result.overflowed())
        return false;
    QString text = NumericText::write(result.value(), locale);
    text.append(unit);
    target.setText(text);
    return true;
}

template <typename Expression, std::same_as<Field>... Sources>
bool assign(Field &target, Expression expression, const Sources &...sources)
{
    return assignWithUnit(target, QStringView(), expression, sources...);
}

} // namespace Guarded
