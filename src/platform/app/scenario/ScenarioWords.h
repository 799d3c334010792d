#pragma once
// Words of a scenario line: splitting, quoting, and the number and bool forms scripts use.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bf::scenario {

/// Splits one line into words: blanks separate, "..." quotes a word with blanks (inside
/// quotes a backslash keeps a following quote or backslash), and a # at the start of a
/// word begins a comment.
/// False (and a message) on an unterminated quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error);

/// The word as a script would write it: quoted when it has blanks, quotes, a leading # or
/// is empty.
std::string quoteWord(std::string_view word);

/// A finite number ("3", "-0.25", "+1e3"); nothing otherwise.
std::optional<double> parseNumber(std::string_view word);
/// A whole number; nothing otherwise.
std::optional<long long> parseWhole(std::string_view word);
/// "true" or "false"; nothing otherwise.
std::optional<bool> parseBool(std::string_view word);

/// A number as messages show it: whole numbers without a fraction, others to 6 digits.
std::string formatNumber(double v);

/// Whether two numbers agree to `tolerance`, or are the same float.
bool nearlyEqual(double actual, double expected, double tolerance);

} // namespace bf::scenario
