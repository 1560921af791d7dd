#pragma once
// Text routines every layer uses. Texts are UTF-8 std::string; widths, lengths
// and positions count characters (code points), not bytes, so a degree sign is
// one column. Number texts always use "." as decimal separator and never a
// thousands separator, whatever the process locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

// ---------------------------------------------------------------------------
// Number conversions

// Reads an optional sign, digits with at most one ".", an optional exponent
// ("e"/"E", optional sign, digits), with blanks allowed around it; "1." and ".5"
// are numbers, "1,5", "1,000.5", "inf", "nan" and hexadecimal are not. Values
// beyond the double range are not numbers; values below it read as 0.
double StrToFloatDef(std::string_view text, double defaultValue);
// False for a text that is not a number and for a value equal to -999999999.9
// (the unset value), in which case value holds -999999999.9.
bool TryStrToFloat(std::string_view text, double& value);
// Optional sign and decimal digits, or a hexadecimal number after "$", "0x" or
// "x" (up to 8 digits; hexadecimal above 7FFFFFFF wraps to a negative value);
// leading blanks allowed. The default for anything else or a value outside 32 bits.
int StrToIntDef(std::string_view text, int defaultValue);
// The C conversion of a short fixed-width field: leading white space skipped,
// optional sign, digits up to the first other character; 0 when there are none.
// Values outside 32 bits saturate at INT_MAX / INT_MIN.
int TextToIntSkipBlanks(std::string_view text);
// Decimal integer of the whole text, blanks, tabs, CR and LF around it allowed,
// an optional "+" or "-" in front; empty when it is no integer or out of 32-bit range.
std::optional<int> ParseInteger(std::string_view text);
// The number at the very start of the text (no blanks skipped): an optional sign,
// digits, a point, an exponent, as C's real conversion reads it; anything after
// it is ignored ("24.480\"" reads 24.48). Empty when the text does not start with
// a finite number.
std::optional<double> ReadLeadingNumber(std::string_view text);
// Value of the decimal digits at the end of the text; -1 when the text is empty,
// ends without a digit, or the number does not fit in 32 bits.
int GetTrailingNumber(std::string_view text);
// "4&5&6"; empty for an empty list.
std::string JoinIntegers(const std::vector<int>& values);
// Replaces the list by the integers of the "&"-separated parts (empty and
// unreadable parts give 0).
void ParseIntegerList(std::string_view text, std::vector<int>& values);
// The doubles of the non-empty parts (unreadable parts give 0).
std::vector<double> ParseDoubleList(std::string_view text, char delimiter);

// StrToFloatDef / StrToIntDef of the text with blanks and control characters
// trimmed at both ends (texts typed into controls, table cells).
double TextToFloat(std::string_view text, double defaultValue);
int TextToInt(std::string_view text, int defaultValue);
// The first character of a UTF-8 text as one byte: itself when it is ASCII, "?"
// for any other (one byte holds no other character in the project file's UTF-8
// nor in the exchange files' Windows-1252); a blank for an empty text.
char FirstCharOf(std::string_view text);

// The general form with up to 15 significant digits ("%.15g" with "."): 2.5 ->
// "2.5", 3 -> "3", 0.1 + 0.2 -> "0.3", 1e20 -> "1e+20".
std::string FloatToStr(double value);
// The general form with 15 significant digits, "." as separator and trailing
// zeros dropped: fixed for 0 and for magnitudes from 0.0001 whose integer part
// has at most 15 digits (6378137, 0.0001), else scientific with "E" and an
// exponent without "+" or leading zeros (1E-5, 3.1556925445E16, 1E15).
std::string FormatGeneralNumber(double value);
// Fixed form with the given number of decimals ("%.*f" with "."); a negative
// count is taken as 0. Non-finite values give "nan", "inf" or "-inf". The exact
// binary value is rounded, ties to even (0.125 -> "0.12", -0.001 -> "-0.00");
// round with Utils::RoundTo first where a half must go up.
std::string FormatFloat(double value, int decimals);
// The shortest text that reads back as exactly the same double.
std::string FloatToStrRoundTrip(double value);
// FloatToStr where its text reads back as the same double, else the shortest
// text that does: a refused value told as written (360.00000000000006, never
// 360, its range's bound), 1e12 still as 1000000000000, 5e-320 as 5e-320.
std::string FloatToStrExact(double value);
std::string IntToStr(long long value);
// printf's "%0<width>d" and "%0<width>.<decimals>f" with ".": the digits are
// zero-padded after the sign to at least width characters, the sign counting.
// The fixed form rounds as std::to_chars does and keeps the sign of -0.0
// ("-00"); non-finite values print as "inf", "-inf", "nan" or "-nan".
std::string FormatIntZeroPadded(long long value, int width);
std::string FormatFixedZeroPadded(double value, int width, int decimals);
// What std::to_chars(first, last, value, std::chars_format::fixed, decimals)
// writes, the same characters, without its general-purpose cost for the numbers
// of usual size and decimals. The end of the text; null when it does not fit.
char* ToCharsFixed(char* first, char* last, double value, int decimals);
// The same texts appended to out, for per-record formatting without temporaries.
void AppendIntZeroPadded(std::string& out, long long value, int width);
void AppendFixedZeroPadded(std::string& out, double value, int width, int decimals);

// ---------------------------------------------------------------------------
// Trimming, case and comparison

// Removes blanks and control characters (bytes up to 0x20) at both ends.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// ASCII letters only; other bytes (and every multi-byte character) unchanged.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Equal ignoring the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);
// Every upper-case letter of Basic Latin, Latin-1, Latin Extended-A, Greek and
// Cyrillic lowered by the Unicode simple case mapping ("HEROÍSMO" -> "heroísmo",
// "İ" -> "i"), the same on every locale; other characters and invalid bytes unchanged.
std::string LowerCaseUnicode(std::string_view text);
// Equal after LowerCaseUnicode of both: the case-blind comparison of names and
// values that hold accented, Greek or Cyrillic letters.
bool SameTextUnicode(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
// True when the text ends with the suffix (case-sensitive); false when either is empty.
bool EndsWith(std::string_view text, std::string_view suffix);
// Every occurrence of the pattern replaced (case-sensitive); an empty pattern changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// ---------------------------------------------------------------------------
// Splitting and shaping

// Occurrences of the delimiter + 1 parts, empty parts kept: "a,,b," gives
// "a", "", "b", ""; an empty text gives one empty part. With trim each part is trimmed.
std::vector<std::string> Split(std::string_view text, char delimiter, bool trim);
// Before and after the first delimiter; without one, before is the whole text and after is empty.
void SplitAtFirst(std::string_view text, std::string& before, std::string& after, char delimiter, bool trim);
// Words separated by single blanks; tabs separate only once no blank is left in
// the rest of the line (the coordinate grid's clipboard paste).
std::vector<std::string> SplitWords(std::string_view text);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// Padded with blanks to width characters, in front or behind; a text that long or longer unchanged.
std::string PadText(std::string_view text, int width, bool front);
std::string PadText50(std::string_view text, bool front);
// Cut to maxLength characters; with the ellipsis and a maximum above 3, the
// first maxLength - 3 characters and "...".
std::string TruncateText(std::string_view text, int maxLength, bool ellipsis);
// Every occurrence of each character of the set (in the set's order) replaced by the replacement.
std::string ReplaceChars(std::string_view text, std::string_view characters, std::string_view replacement);
// Without the pattern: every occurrence when all is set, else the first.
std::string RemoveText(std::string_view text, std::string_view pattern, bool all);
// An empty singular gives ""; an empty plural is singular + "s"; 1 takes the singular.
std::string SelectSingularOrPlural(int count, const std::string& singular, const std::string& plural = {});
// "1 line", "2 lines", "0 lines"; the count alone when the singular is empty.
std::string FormatCount(int count, const std::string& singular, const std::string& plural = {});

// Exchange-file field escapes: "\u0026" "&", "\u002C" ",", "\u003A" ":",
// "\u003B" ";", "\u00B0" degree sign. Decoding ignores the case of the hex digits.
std::string DecodeUnicodeEscapes(std::string_view text);
// Escapes the delimiters and the degree sign, then drops every character above code 126.
std::string EncodeUnicodeEscapes(std::string_view text);
// The same escaped text appended to out, for writers that build a line in one string.
void AppendUnicodeEscapes(std::string& out, std::string_view text);

// Start (0-based character index) and length of fields first..last (0-based) of a
// delimited data line. "^t" in the delimiter stands for a tab; with colonIsDelimiter
// a ":" also separates fields. Fields beyond the last are taken as the last.
void LocateDelimitedFields(std::string_view line, std::string_view delimiter, bool colonIsDelimiter,
                           int firstField, int lastField, int& start, int& length);
// Field indexes (a field being a run of equal characters, as in "EEEENNNN") of
// a selection at position (0-based) of length characters. An empty format leaves them untouched.
void CountFormatRuns(std::string_view format, int position, int length, int& firstField, int& lastField);

// ---------------------------------------------------------------------------
// Narrow (8-bit, fixed-width record) routines

// White space (blank, tab, LF, VT, FF, CR) removed at both ends, in place; the
// buffer is returned, or null when the text is null or nothing remains.
char* TrimNarrow(char* text);
void TrimNarrow(std::string& text);
// Letters A to Z lower-cased in place; null is ignored.
void LowerCaseNarrow(char* text);
void LowerCaseNarrow(std::string& text);
// Up to count bytes from the 1-based start column; false (field empty) for a
// null text, a start below 1 or a start beyond the end plus one.
bool CopyNarrowField(const char* text, int startColumn, int count, std::string& field);

// ---------------------------------------------------------------------------
// UTF-8 characters. Invalid bytes count as one character each, so nothing is lost.

// Number of characters.
std::size_t Utf8Length(std::string_view text);
// Byte offset of the character with the given index (text.size() when beyond the end).
std::size_t Utf8Offset(std::string_view text, std::size_t characterIndex);
// count characters from the character with index start (0-based); shortened past the end.
std::string Utf8Substr(std::string_view text, std::size_t start, std::size_t count = std::string_view::npos);
// Decodes the character at byte offset pos and moves pos past it; an invalid
// byte gives its own value (0x80..0xFF) and moves by one.
char32_t Utf8Next(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);
// The text with each character beyond ASCII spelt in the Latin letters it is
// written with ("é" as "e", "ß" as "ss", "Ł" as "L", "Œ" as "OE"); a character
// of no Latin letter ("€", "°", a Greek letter) and an invalid byte as "_".
std::string AsciiSpelling(std::string_view text);
// Exactly width characters: padded with the fill behind (or in front) or cut.
std::string FitText(std::string_view text, int width, bool front = false, char fill = ' ');

}  // namespace Utils
