#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane
{

// Numbers as text with "." as the decimal point whatever locale the host process runs in.
// Hosts may switch their process to the user's locale (decimal comma), so the C library's
// printf and strtod cannot be used for anything written to a file, a chunk or a value text.
namespace PlainNumber
{
    // Like "%.<significantDigits>g" in the C locale ("0.375", "0.17000000178813934326").
    std::string format (double value, int significantDigits);

    // Like "%.<decimals>f" in the C locale ("12.5").
    std::string formatFixed (double value, int decimals);

    // The text the framework gives a double value in a settings or preset document ("0.375",
    // "0.0", "1.5e-6"), always with a point: the framework's own follows the process's C++ locale.
    std::string formatLikeDocumentValue (double value);

    // The number at the start of text (after spaces and an optional sign), or nothing when
    // there is none. "." is the decimal point; a single "," between digits in a number without
    // "." is read as a decimal point too, as builds running in a decimal-comma locale wrote it
    // ("0,375" is 0.375). charsRead, when given, receives how many characters the number took.
    std::optional<double> parseLeading (std::string_view text, std::size_t* charsRead = nullptr);

    // The whole text as one number (spaces around it allowed), else nothing.
    std::optional<double> parse (std::string_view text);
}

} // namespace korvane
