/*
 * Converts doubles to text and text to doubles through std::to_chars and std::from_chars, which
 * follow no locale, so a point is always the decimal separator. format and formatFixed wrap the
 * general and fixed forms. formatLikeDocumentValue chooses scientific or fixed by magnitude and
 * trims the digits with shortened. parseLeading reads the number at the start of a string, also
 * taking a comma between digits as the point, and parse builds on it by refusing anything but
 * whitespace after the number.
 */
#include "processor/PlainNumber.h"

#include <charconv>
#include <cmath>

namespace korvane
{

std::string PlainNumber::format (double value, int significantDigits)
{
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, significantDigits);
    // When to_chars fails, the result is an empty string rather than an error.
    return result.ec == std::errc() ? std::string (text, result.ptr) : std::string();
}

std::string PlainNumber::formatFixed (double value, int decimals)
{
    // The fixed form of a double near its maximum writes over 300 digits before the point, so this
    // buffer is much larger than the one used by format.
    char text[400];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string (text, result.ptr) : std::string();
}

namespace
{
    // Trailing zeros of the fraction go, one digit after the point stays ("1.0"); an exponent
    // loses its "+" and its leading zeros, and goes entirely when it is zero.
    std::string shortened (const std::string& text)
    {
        // Example: "1.500000000000000e+06" splits into mantissa "1.500000000000000", trimmed to
        // "1.5", and exponent "+06", which becomes "6", giving "1.5e6".
        const auto e = text.find_first_of ("eE");
        std::string mantissa = text.substr (0, e);
        if (mantissa.find ('.') != std::string::npos)
        {
            // The loop stops at the digit right after the point, so "1.000" ends as "1.0", never
            // "1.".
            while (mantissa.size() > 1 && mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '.')
                mantissa.pop_back();
        }
        if (e == std::string::npos)
            return mantissa;

        std::size_t i = e + 1;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        // The last digit is never skipped, so "e+00" leaves "0" and the exponent is dropped.
        while (i + 1 < text.size() && text[i] == '0')
            ++i;
        const std::string digits = text.substr (i);
        if (digits == "0" || digits.empty())
            return mantissa;
        return mantissa + "e" + (negative ? "-" : "") + digits;
    }

    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    // Where the run of digits starting at i ends.
    std::size_t skipDigits (std::string_view t, std::size_t i)
    {
        while (i < t.size() && isDigit (t[i]))
            ++i;
        return i;
    }
}

std::string PlainNumber::formatLikeDocumentValue (double value)
{
    if (! std::isfinite (value))
        return format (value, 17);
    const double magnitude = std::abs (value);
    // Zero also takes this branch: "0.000000000000000e+00" shortens to "0.0".
    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
    {
        char text[64];
        const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::scientific, 15);
        return result.ec == std::errc() ? shortened (std::string (text, result.ptr)) : std::string();
    }
    // Whole numbers below 1e6 fit in an int, so this test is exact and gives "12.0" for 12.
    if ((double) (int) value == value)
        return formatFixed (value, 1);

    // The number of decimals grows as the magnitude shrinks, so about 16 significant digits are
    // kept: 0.375 gets 16 decimals and 12.5 gets 14, and both are then trimmed back to "0.375" and
    // "12.5".
    const int decimals = magnitude < 1.0 ? (magnitude >= 1.0e-1 ? 16 : magnitude >= 1.0e-2 ? 17 : magnitude >= 1.0e-3 ? 18 : magnitude >= 1.0e-4 ? 19 : 20)
                                         : (magnitude < 1.0e1 ? 15 : magnitude < 1.0e2 ? 14 : magnitude < 1.0e3 ? 13 : magnitude < 1.0e4 ? 12 : magnitude < 1.0e5 ? 11 : 10);
    return shortened (formatFixed (value, decimals));
}

std::optional<double> PlainNumber::parseLeading (std::string_view text, std::size_t* charsRead)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r'))
        ++start;

    bool negative = false;
    std::size_t i = start;
    // Only one sign is taken and removed here, because from_chars refuses "+". The sign is applied
    // at the end; a second sign, as in "+-1", means there is no number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return std::nullopt;

    // from_chars takes neither a sign "+" nor a comma, so the number is copied with "." in
    // place of a decimal comma that stands between digits.
    std::string number;
    const std::size_t integerEnd = skipDigits (text, i);
    number.append (text.substr (i, integerEnd - i));
    std::size_t end = integerEnd;
    // The comma branch needs at least one digit before the comma and one after it: "0,375" becomes
    // "0.375" in number, and end moves past the "5".
    if (integerEnd > i && integerEnd + 1 < text.size() && text[integerEnd] == ','
        && isDigit (text[integerEnd + 1]))
    {
        const std::size_t fractionEnd = skipDigits (text, integerEnd + 1);
        // "1,5.2" or "1,000,000" is not a number written with a decimal comma.
        const bool followedBySeparator = fractionEnd < text.size() && (text[fractionEnd] == '.' || text[fractionEnd] == ',');
        if (! followedBySeparator)
        {
            number += '.';
            number.append (text.substr (integerEnd + 1, fractionEnd - integerEnd - 1));
            end = fractionEnd;
            // An exponent may follow ("1,5e-07").
            if (end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E'))
            {
                std::size_t e = end + 1;
                if (e < text.size() && (text[e] == '+' || text[e] == '-'))
                    ++e;
                const std::size_t exponentEnd = skipDigits (text, e);
                if (exponentEnd > e)
                {
                    number.append (text.substr (end, exponentEnd - end));
                    end = exponentEnd;
                }
            }
        }
    }

    double value = 0.0;
    // If no comma was converted, from_chars reads straight from the text after the sign, so its
    // result pointer gives how far the number reaches, for instance stopping at the space in
    // "1.5e-6 x".
    if (end == integerEnd)
    {
        // The usual case: let from_chars read the whole number as written.
        const auto* first = text.data() + i;
        const auto result = std::from_chars (first, text.data() + text.size(), value, std::chars_format::general);
        if (result.ec == std::errc::invalid_argument)
            return std::nullopt;
        // from_chars also sets the result pointer past the matched text when the value is out of
        // range, so end stays correct in that case too.
        end = (std::size_t) (result.ptr - text.data());
        if (result.ec == std::errc::result_out_of_range)
        {
            // Beyond double's range: too small reads as 0, too large as infinity (which the
            // callers refuse), as strtod reads them.
            const auto written = text.substr (i, end - i);
            const auto e = written.find_first_of ("eE");
            // "1e-400" reads as 0 and "1e400" as HUGE_VAL; the sign is applied later, so "-1e400"
            // gives negative infinity.
            value = e != std::string_view::npos && e + 1 < written.size() && written[e + 1] == '-' ? 0.0 : HUGE_VAL;
        }
    }
    else
    {
        const auto result = std::from_chars (number.data(), number.data() + number.size(), value, std::chars_format::general);
        if (result.ec == std::errc::invalid_argument)
            return std::nullopt;
        if (result.ec == std::errc::result_out_of_range)
            value = number.find ("e-") != std::string::npos || number.find ("E-") != std::string::npos ? 0.0 : HUGE_VAL;
    }

    if (charsRead != nullptr)
        *charsRead = end;
    return negative ? -value : value;
}

std::optional<double> PlainNumber::parse (std::string_view text)
{
    std::size_t used = 0;
    const auto value = parseLeading (text, &used);
    if (! value.has_value())
        return std::nullopt;
    // Trailing whitespace is allowed and anything else refuses the whole text: "1.5 x" gives
    // nothing. Empty text fails in parseLeading already.
    for (std::size_t i = used; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
            return std::nullopt;
    return value;
}

} // namespace korvane
