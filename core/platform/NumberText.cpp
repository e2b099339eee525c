#include "core/platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace NumberText
{
namespace
{
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

bool readFinite (const juce::String& text, double& value)
{
    const std::string s = text.toStdString();
    std::size_t i = 0;
    while (i < s.size() && isBlank (s[i]))
        ++i;

    // The number's own characters: sign, digits, point, digits, then an exponent only when it has
    // digits of its own.
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t digitsStart = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit (s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        while (i < s.size() && isDigit (s[i]))
            ++i, ++digits;
    }

    if (digits == 0)
    {
        // "nan", "inf" and "infinity", with or without a sign, are what the framework turns into
        // non-finite values.
        const auto rest = juce::String (s.substr (digitsStart)).toLowerCase();
        if (rest.startsWith ("nan") || rest.startsWith ("inf"))
            return false;
        value = 0.0;
        return true;
    }

    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        if (e < s.size() && isDigit (s[e]))
        {
            while (e < s.size() && isDigit (s[e]))
                ++e;
            i = e;
        }
    }

    // from_chars takes no leading "+" and knows no locale: the decimal point is always ".".
    double parsed = 0.0;
    const char* first = s.data() + digitsStart;
    const char* last = s.data() + i;
    const auto [end, error] = std::from_chars (first, last, parsed, std::chars_format::general);
    if (error != std::errc() || end != last)
        return false;
    if (negative)
        parsed = -parsed;
    if (! std::isfinite (parsed))
        return false;
    value = parsed;
    return true;
}
} // namespace NumberText
