/*
 * Converts a parameter's values between real units, normalised positions and display text, and
 * decides how the kernel carries them. The constructor copies the range record and chooses between
 * a ramp and an immediate store. getText renders a value and valueFromText reads typed text back;
 * both use the classic locale, so the decimal point is always '.'. The normalised conversions use
 * the range's mapping functions when they are set, and a clamped linear map otherwise.
 */
#include "core/params/ParameterTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

ParameterBase::ParameterBase (int i, std::string n, int count) : index (i), name (std::move (n)), uiValueCount (count)
{
}

ParameterUI::ParameterUI (int i, std::string n, int count) : ParameterBase (i, std::move (n), count) {}

Parameter::Parameter (int i, std::string n, const ParameterRange& range, float defaultVal)
    : ParameterBase (i, std::move (n), 0),
      min (range.min),
      max (range.max),
      defaultValue (defaultVal),
      unit (range.unit),
      flags (range.flags),
      dspScale (range.dspScale),
      discreteValues (range.discreteValues),
      valueLabels (range.valueLabels),
      fromNormalised (range.fromNormalised),
      toNormalised (range.toNormalised),
      textFunction (range.textFunction),
      holder (std::make_unique<ParameterValueHolder>())
{
    // Only integer parameters without a discrete table round their targets, since a discrete table
    // is indexed instead. Immediate parameters get no ramp, and the kernel stores their values
    // directly.
    holder->roundToInteger = unit == Unit::integer && discreteValues.empty();
    if (! isImmediate())
        holder->ramp = std::make_unique<ParameterRamp>();
}

std::string Parameter::formatNumber (float value, int decimals) const
{
    // Ranges inside -1..1 always show two decimals with the leading zero dropped: 0.5 prints as
    // ".50" and -0.25 as "-.25".
    const bool insideUnit = std::fabs (min) < 1.0f && std::fabs (max) < 1.0f;
    if (insideUnit)
        decimals = 2;

    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (decimals) << static_cast<double> (value);
    std::string text = out.str();

    if (insideUnit)
    {
        if (text.rfind ("0.", 0) == 0)
            text.erase (0, 1);
        else if (text.rfind ("-0.", 0) == 0)
            text.erase (1, 1);
    }
    return text;
}

std::string Parameter::getText (float value) const
{
    // The rounded value feeds textFunction, the discrete index and the on/off test; 2.5 gives 3.
    const float r = std::round (value); // halves away from zero

    if (textFunction != nullptr)
        return textFunction (static_cast<int> (r));

    if (! discreteValues.empty())
    {
        const int last = static_cast<int> (discreteValues.size()) - 1;
        const int i = std::clamp (static_cast<int> (r), 0, last);
        const float d = discreteValues[static_cast<std::size_t> (i)];
        // Prints with six decimals to count the significant ones, then prints again with only
        // those. 0.25 gives "0.250000", whose last non-zero digit is two past the point, so the
        // text is "0.25"; 2 gives 0 decimals and "2".
        std::string t = formatNumber (d, 6);
        int decimals = 0;
        if (auto point = t.find ('.'); point != std::string::npos)
        {
            auto lastDigit = t.find_last_not_of ('0');
            decimals = lastDigit > point ? static_cast<int> (lastDigit - point) : 0;
        }
        return formatNumber (d, decimals);
    }

    float v = value;
    switch (unit)
    {
        // Only a value that rounds to exactly 1 reads On.
        case Unit::onOff: return r == 1.0f ? "On" : "Off";
        case Unit::integer: return formatNumber (v, 0);
        case Unit::percent: return formatNumber (v, 0) + "%";
        case Unit::seconds: return formatNumber (v, 1) + "s";
        case Unit::degrees: return formatNumber (v, 0) + "\xc2\xb0";
        case Unit::rate:
            if ((flags & ParameterFlags::rateInHertz) != 0)
                return formatNumber (v, 2) + "Hz";
            // Rates without rateInHertz show as a period: 4 Hz gives 1000 / 4 = 250 ms, and 0.5 Hz
            // gives 2000 ms, which the next case shows as "2.0s".
            v = 1000.0f / value;
            [[fallthrough]];
        case Unit::milliseconds:
            if (v >= 1000.0f)
                return formatNumber (v / 1000.0f, 1) + "s";
            return formatNumber (v, 0) + "ms";
        // Below 10 Hz in size one decimal is kept, so 5 shows as "5.0Hz".
        case Unit::frequency: return formatNumber (v, (v >= 10.0f || v <= -10.0f) ? 0 : 1) + "Hz";
        case Unit::decibels: return formatNumber (v, 0) + "dB";
        case Unit::plain:
        case Unit::semitones:
        case Unit::angle:
        case Unit::ratio:
        default: return formatNumber (v, 1);
    }
}

bool Parameter::valueFromText (const std::string& text, float& value) const
{
    // Whitespace is dropped and letters lowered first, so " 1.5 S" reads as "1.5s".
    std::string lower;
    for (const char c : text)
        if (! std::isspace (static_cast<unsigned char> (c)))
            lower += static_cast<char> (std::tolower (static_cast<unsigned char> (c)));

    double number = 0.0;
    const bool on = lower == "on" || lower == "true" || lower == "yes";
    if (unit == Unit::onOff && (on || lower == "off" || lower == "false" || lower == "no"))
        number = on ? 1.0 : 0.0;
    else
    {
        // The leading number, read the same whatever the locale; the unit after it is optional.
        // "nan" and "inf" are no numbers here.
        std::istringstream in (lower);
        in.imbue (std::locale::classic());
        if (! (in >> number) || ! std::isfinite (number))
            return false;

        std::string suffix;
        // Whatever follows the number is the suffix, compared whole. "ms" leaves the value in
        // milliseconds, while "s" scales it: "1.5s" becomes 1500.
        std::getline (in, suffix);
        // Milliseconds from one second up are shown in seconds ("1.5s").
        if (unit == Unit::milliseconds && suffix == "s")
            number *= 1000.0;
    }

    // Rounds before clamping, so an integer typed as 2.6 becomes 3 and is then held to min..max.
    if (unit == Unit::integer || unit == Unit::onOff)
        number = std::round (number);
    value = static_cast<float> (std::clamp (number, static_cast<double> (min), static_cast<double> (max)));
    return true;
}

float Parameter::toNormalisedValue (float real) const
{
    if (toNormalised != nullptr)
    {
        float v = real;
        toNormalised (min, max, &v, 1);
        return v;
    }
    // An empty range has no position to give, and returning 0 avoids a division by zero.
    if (max == min)
        return 0.0f;
    return std::clamp ((real - min) / (max - min), 0.0f, 1.0f);
}

float Parameter::fromNormalisedValue (float normalised) const
{
    if (fromNormalised != nullptr)
    {
        float v = normalised;
        fromNormalised (min, max, &v, 1);
        return v;
    }
    // For 0..100, a position of 0.25 gives 25; positions outside 0..1 are clamped first.
    return min + (max - min) * std::clamp (normalised, 0.0f, 1.0f);
}
