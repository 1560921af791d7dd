/*
 * Converts angles between decimal degrees and texts of degrees, minutes and seconds, with either a
 * sign or a hemisphere letter. Writing works on the magnitude: it is split and rounded, overflow
 * is carried upwards, and the sign or letter is added last. Reading first cleans the text into
 * blank-separated tokens, then adds up the numbers and applies the sign. The letter-first forms
 * are built on the letter-last ones by moving the letter. The readers accept partial texts, so
 * strict checking is a separate step that callers make beforehand.
 */
#include "domain/epsg/entities/AngleTexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "app/MathUtils.h"
#include "app/StringUtils.h"

namespace Domain::EPSG {

namespace {

// Holds magnitudes only. The sign stays with the caller, since zero degrees could not carry it.
struct Sexagesimal {
    double degrees = 0.0;
    double minutes = 0.0;
    double seconds = 0.0;
};

// The parameter is unsigned so that bytes from 0x80 up, such as parts of UTF-8 characters, do not
// turn negative and pass as control characters.
bool IsBlankOrControl(unsigned char c) { return c <= ' '; }

// Degree signs, apostrophes and double quotes become blanks; blanks and
// control characters around the text are trimmed.
std::string PrepareText(const std::string& text) {
    std::string prepared;
    prepared.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The two-byte UTF-8 sign is tested before the lone 0xB0 of single-byte encodings. In the
        // other order 0xC2 would be copied on its own and spoil the number next to it.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {
            prepared += ' ';  // "°" in UTF-8
            ++i;
        } else if (c == 0xB0 || c == '\'' || c == '"') {
            prepared += ' ';
        } else {
            prepared += static_cast<char>(c);
        }
    }
    std::size_t first = 0;
    while (first < prepared.size() && IsBlankOrControl(prepared[first])) ++first;
    // Stopping at first makes a text of blanks alone come out empty, without running below its
    // start.
    std::size_t last = prepared.size();
    while (last > first && IsBlankOrControl(prepared[last - 1])) --last;
    return prepared.substr(first, last - first);
}

// Walks the blank-separated tokens of a prepared text.
class TokenReader {
public:
    explicit TokenReader(std::string text) : text(std::move(text)) {}

    // Reads at the current position without moving, so it can be called repeatedly for the same
    // token. Past the end, or where no number starts, the result is 0.
    double Number() const {
        if (position >= text.size()) return 0.0;
        return Utils::ReadLeadingNumber(std::string_view(text).substr(position)).value_or(0.0);
    }
    bool StartsWithMinus() const { return position < text.size() && text[position] == '-'; }
    // The '\0' past the end is neither a letter nor a negative hemisphere, so callers need no
    // check of their own.
    char UpperLetter() const {
        if (position >= text.size()) return '\0';
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[position])));
    }
    // To the next token: the first blank after the current token's first
    // character, then past all blanks. False when there is no such blank.
    bool Next() {
        // For an empty text the search starts beyond the end, which find answers with npos, so
        // this returns false.
        const std::size_t blank = text.find(' ', position + 1);
        if (blank == std::string::npos) return false;
        position = text.find_first_not_of(' ', blank);
        return position != std::string::npos;
    }

private:
    std::string text;
    std::size_t position = 0;
};

bool IsNegativeHemisphere(char letter) { return letter == 'S' || letter == 'W'; }

// D [M [S]] [H] with as many number tokens as given, then the hemisphere letter.
double ReadHemisphereLast(const std::string& text, int numberTokens) {
    TokenReader reader(PrepareText(text));
    // A minus sign is dropped here, as the letter alone decides the sign. "52 30 36 S" read with
    // three tokens gives 52 + 30/60 + 36/3600 = 52.51 and returns -52.51.
    double value = std::fabs(reader.Number());
    // Indexed by token, so numberTokens may be 3 at most.
    static const double Divisors[] = {1.0, 60.0, 3600.0};
    for (int token = 1; token < numberTokens; ++token) {
        if (!reader.Next()) return value;
        // Fewer numbers than the form has, then the letter: "52 S".
        if (std::isalpha(static_cast<unsigned char>(reader.UpperLetter())))
            return IsNegativeHemisphere(reader.UpperLetter()) ? -value : value;
        value += reader.Number() / Divisors[token];
    }
    if (!reader.Next()) return value;
    return IsNegativeHemisphere(reader.UpperLetter()) ? -value : value;
}

// The hemisphere letter moved from the front to the end, for the hemisphere-last readers.
std::string MoveHemisphereToEnd(const std::string& text) {
    // The text must hold at least one character after trimming, because substr(1) throws on an
    // empty string; the callers test for that first. "E 151 12" becomes " 151 12 E", and the
    // reader trims the leading blank.
    const std::string trimmed = PrepareText(text);
    return trimmed.substr(1) + " " + trimmed.substr(0, 1);
}

// Only longitudes are folded: 190 becomes -170 and is shown as W, while exactly 180 stays E.
double PrepareValue(double degrees, int kind) {
    if (kind == 2 && degrees > 180.0) return degrees - 360.0;
    return degrees;
}

char HemisphereLetter(double value, int kind) {
    if (kind == 1) return value < 0.0 ? 'S' : 'N';
    return value < 0.0 ? 'W' : 'E';
}

// Takes off a single turn, which is enough when rounding lifts a value just below 360 to 360: it
// then shows as 0.
void CarryDegrees(double& degrees) {
    if (degrees >= 360.0) {
        degrees -= 360.0;
    } else if (degrees <= -360.0) {
        degrees += 360.0;
    }
}

// Expects a value that is not negative, since floor would otherwise move away from zero.
Sexagesimal SplitDMS(double absolute) {
    Sexagesimal parts;
    parts.degrees = std::floor(absolute);
    // Rounding removes binary noise before floor sees it. 10.1 - 10 is slightly below 0.1, and
    // times 60 it would floor to 5 minutes; rounded to 0.1 it gives 6.
    const double fraction = Utils::RoundTo(absolute - parts.degrees, 9);
    parts.minutes = std::floor(fraction * 60.0);
    const double minuteFraction = Utils::RoundTo(fraction * 60.0 - parts.minutes, 5);
    parts.seconds = Utils::RoundTo(minuteFraction * 60.0, 5);
    // Carries run from seconds to minutes to degrees, in that order. 10.999999999 splits into 10,
    // 59 and a minute fraction that rounds to 1, hence 60 seconds; the carries turn this into 11 0
    // 0.
    if (parts.seconds >= 60.0) {
        parts.seconds -= 60.0;
        parts.minutes += 1.0;
    }
    if (parts.minutes >= 60.0) {
        parts.minutes -= 60.0;
        parts.degrees += 1.0;
    }
    CarryDegrees(parts.degrees);
    return parts;
}

// The hemisphere-last text with its letter moved to the front; the signed
// forms (no letter) are returned as they are.
std::string LetterFirst(const std::string& text, int kind) {
    // With kind 1 or 2 the last character is the letter, as the formatters above put it there: "52
    // 30 0.00000 N" becomes "N 52 30 0.00000".
    if (kind != 1 && kind != 2) return text;
    return text.substr(text.size() - 1) + " " + PrepareText(text.substr(0, text.size() - 1));
}

}  // namespace

std::string FormatDMSHemisphere(double degrees, int kind) {
    const double x = PrepareValue(degrees, kind);
    const Sexagesimal parts = SplitDMS(std::fabs(x));
    const std::string minutesAndSeconds = " " + Utils::FormatFixedZeroPadded(parts.minutes, 2, 0) +
                                          " " + Utils::FormatFixedZeroPadded(parts.seconds, 2, 5);
    if (kind == 1 || kind == 2) {
        return Utils::FormatFixedZeroPadded(parts.degrees, kind == 1 ? 2 : 3, 0) + minutesAndSeconds +
               " " + HemisphereLetter(x, kind);
    }
    // Only the degrees take the sign; minutes and seconds stay magnitudes, which is how
    // ParseSignedDMS reads them back.
    const double sign = x < 0.0 ? -1.0 : 1.0;
    return Utils::FormatFixedZeroPadded(parts.degrees * sign, 3, 0) + minutesAndSeconds;
}

std::string FormatDMHemisphere(double degrees, int kind) {
    const double x = PrepareValue(degrees, kind);
    const double absolute = std::fabs(x);
    double wholeDegrees = std::floor(absolute);
    const double fraction = Utils::RoundTo(absolute - wholeDegrees, 9);
    // Rounding can reach a full 60, so the carry has to come after it: 7.99999999 gives 59.9999994
    // minutes, rounded to 60.00000, and becomes 8 degrees 0 minutes.
    double minutes = Utils::RoundTo(fraction * 60.0, 5);
    if (minutes >= 60.0) {
        minutes -= 60.0;
        wholeDegrees += 1.0;
    }
    CarryDegrees(wholeDegrees);
    const std::string minutesText = " " + Utils::FormatFixedZeroPadded(minutes, 2, 5);
    if (kind == 1 || kind == 2) {
        return Utils::FormatFixedZeroPadded(wholeDegrees, kind == 1 ? 2 : 3, 0) + minutesText + " " +
               HemisphereLetter(x, kind);
    }
    const double sign = x < 0.0 ? -1.0 : 1.0;
    return Utils::FormatFixedZeroPadded(wholeDegrees * sign, 3, 0) + minutesText;
}

std::string FormatDegreesHemisphere(double degrees, int kind) {
    const double x = PrepareValue(degrees, kind);
    // Rounding comes before the carry, so that 359.999999 in the signed form turns into 360 first
    // and then into 0.
    double absolute = Utils::RoundTo(std::fabs(x), 5);
    CarryDegrees(absolute);
    // The width counts the point and the five decimals too: 8 leaves two digits for latitude
    // degrees, and 9 below leaves three for longitude.
    if (kind == 1) return Utils::FormatFixedZeroPadded(absolute, 8, 5) + " " + HemisphereLetter(x, kind);
    if (kind == 2) return Utils::FormatFixedZeroPadded(absolute, 9, 5) + " " + HemisphereLetter(x, kind);
    const double sign = x < 0.0 ? -1.0 : 1.0;
    return Utils::FormatFixedZeroPadded(absolute * sign, 10, 5);
}

std::string FormatSignedDMS(double degrees) { return FormatDMSHemisphere(degrees, 0); }
std::string FormatSignedDM(double degrees) { return FormatDMHemisphere(degrees, 0); }

std::string FormatHemisphereDMS(double degrees, int kind) {
    return LetterFirst(FormatDMSHemisphere(degrees, kind), kind);
}
std::string FormatHemisphereDM(double degrees, int kind) {
    return LetterFirst(FormatDMHemisphere(degrees, kind), kind);
}
std::string FormatHemisphereDegrees(double degrees, int kind) {
    return LetterFirst(FormatDegreesHemisphere(degrees, kind), kind);
}

double ParseDMSHemisphere(const std::string& text) { return ReadHemisphereLast(text, 3); }
double ParseDMHemisphere(const std::string& text) { return ReadHemisphereLast(text, 2); }
double ParseDegreesHemisphere(const std::string& text) { return ReadHemisphereLast(text, 1); }

double ParseSignedDMS(const std::string& text) {
    TokenReader reader(PrepareText(text));
    // The sign is the text's, not the number's: "-0 30 15" is west or south of zero.
    const bool negative = reader.StartsWithMinus() || reader.Number() < 0.0;
    // The magnitude is summed first and the sign applied to the whole, so "-10 30" gives -(10 +
    // 0.5) = -10.5 and not -9.5.
    double value = std::fabs(reader.Number());
    if (reader.Next()) {
        value += reader.Number() / 60.0;
        if (reader.Next()) value += reader.Number() / 3600.0;
    }
    return negative ? -value : value;
}

// Two numbers need no reader of their own: for "7 30" the search for seconds fails and the sum
// stays 7.5.
double ParseSignedDMSText(const std::string& text) { return ParseSignedDMS(text); }

double ParseHemisphereDMS(const std::string& text) {
    // Needed before MoveHemisphereToEnd, which cannot take an empty text.
    if (PrepareText(text).empty()) return 0.0;
    return ParseDMSHemisphere(MoveHemisphereToEnd(text));
}
double ParseHemisphereDM(const std::string& text) {
    if (PrepareText(text).empty()) return 0.0;
    return ParseDMHemisphere(MoveHemisphereToEnd(text));
}
double ParseHemisphereDegrees(const std::string& text) {
    if (PrepareText(text).empty()) return 0.0;
    return ParseDegreesHemisphere(MoveHemisphereToEnd(text));
}

bool IsAngleText(const std::string& text, int numbers, HemisphereAt hemisphere) {
    const auto isHemisphere = [](char c) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper == 'N' || upper == 'S' || upper == 'E' || upper == 'W';
    };
    std::string prepared = PrepareText(text);
    if (hemisphere == HemisphereAt::First) {
        if (prepared.empty() || !isHemisphere(prepared[0])) return false;
        // The second cleaning drops blanks after the letter, so "E151" and "E 151" are treated
        // alike.
        prepared = PrepareText(prepared.substr(1));
    }
    std::vector<std::string> tokens;
    for (std::size_t at = 0; at < prepared.size();) {
        const std::size_t end = std::min(prepared.find(' ', at), prepared.size());
        // Several blanks in a row give end == at, and no empty token is stored.
        if (end > at) tokens.push_back(prepared.substr(at, end - at));
        at = end + 1;
    }
    // Only a letter standing alone is taken off. In "52S" it stays part of the token, which then
    // fails the number test.
    if (hemisphere == HemisphereAt::Last && !tokens.empty() && tokens.back().size() == 1 &&
        isHemisphere(tokens.back()[0]))
        tokens.pop_back();
    if (tokens.empty() || static_cast<int>(tokens.size()) > numbers) return false;
    for (const std::string& token : tokens) {
        // NaN serves as the default that marks an unreadable token, since any ordinary number
        // could also be a real value.
        if (std::isnan(Utils::StrToFloatDef(token, std::numeric_limits<double>::quiet_NaN()))) return false;
    }
    return true;
}

bool TryParseUnsignedDMSHemisphere(const std::string& text, double& degrees) {
    // Digits, points and blanks, with at most a letter at the end; IsAngleText checks the rest.
    std::string prepared = PrepareText(text);
    const std::size_t other = prepared.find_first_not_of("0123456789. ");
    // The first character outside the set may only be the last one of the text. A minus sign in
    // "-5" stands before the end and is refused here.
    if (other != std::string::npos && other + 1 != prepared.size()) return false;
    // An edit mask keeps the point of a seconds field left unfilled, alone: no seconds.
    const std::size_t letterAt = std::min(other, prepared.size());
    std::string numbers = PrepareText(prepared.substr(0, letterAt));
    if (numbers.size() > 2 && numbers.ends_with(" .")) numbers.resize(numbers.size() - 2);
    // The added blank makes the letter a token of its own, so "52.5S" passes as "52.5 S". Without
    // a letter, letterAt equals the size and the second part is empty.
    prepared = numbers + " " + prepared.substr(letterAt);
    if (!IsAngleText(prepared, 3, HemisphereAt::Last)) return false;
    degrees = ParseDMSHemisphere(prepared);
    return true;
}

}  // namespace Domain::EPSG
