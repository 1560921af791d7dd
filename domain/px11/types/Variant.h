#pragma once
// The typed value of one field of a P1/11, P2/11 or P6/11 record: the text as
// written in (or to be written to) the file beside the number it denotes, kept
// consistent by Parse (text to number) and Format (number to text).

#include <cstdint>
#include <string>
#include <string_view>

namespace Domain::Px11 {

class Variant {
public:
    // "No number": the system-wide double null.
    static constexpr double Null = -999999999.9;
    static constexpr std::int32_t NoAxis = 0;
    static constexpr std::int32_t LatitudeAxis = 1;   // hemisphere letters N and S
    static constexpr std::int32_t LongitudeAxis = 2;  // hemisphere letters E and W

    // Not present: no text, the null as number, data type 0.
    Variant() = default;

    // Present (even for an empty text); the number is read from the text.
    static Variant FromText(std::string text, std::int32_t dataType);
    // Present; the text is written from the number. A Text value (4) drops the
    // number and keeps an empty text.
    static Variant FromValue(double value, std::int32_t dataType);
    // As FromValue, with the sub-second part of a time kept apart in microseconds.
    static Variant FromTimeValue(double value, std::int32_t microseconds, std::int32_t dataType);
    // As FromValue, for a latitude (axis 1) or longitude (axis 2).
    static Variant FromAngle(double value, std::int32_t dataType, std::int32_t axis);

    // Not present again, as a value made by the default constructor, keeping the
    // buffer of the text for the next one.
    void Clear()
    {
        text.clear();
        value = Null;
        microseconds = 0;
        precision = -1;
        dataType = 0;
        axis = NoAxis;
        present = false;
        hasMicroseconds = false;
        microsecondsDerived = false;
        isCoordinate = false;
    }

    // Rewrites the text from the number when there is one, else reads the number from the text.
    void SetDataType(std::int32_t dataType, std::int32_t axis);
    // Data type 0 gives the null as number; any other type reads the text.
    void SetText(std::string text);
    // As SetText, copying the text into the buffer the value already holds.
    void AssignText(std::string_view text);
    // Decimals of a Floating Point value; -1 for the default. Rewrites the text.
    void SetPrecision(std::int32_t precision);

    const std::string& GetText() const { return text; }
    double GetValue() const { return value; }
    std::int32_t GetDataType() const { return dataType; }
    std::int32_t GetAxis() const { return axis; }
    std::int32_t GetPrecision() const { return precision; }
    bool IsPresent() const { return present; }
    bool IsCoordinate() const { return isCoordinate; }
    bool HasNumber() const { return value != Null; }
    // Present with a data type that reads numbers, yet its text, not blank, gave no
    // number ("492OOO.00").
    bool HoldsTextButNoNumber() const;
    // For a time type the stored sub-second part (0 when none). For other types with
    // a number, derived once from the number's fraction (3.5 gives 500000).
    std::int32_t GetMicroseconds() const;

    // Relative Time, Date and Time, Julian Day and Time.
    bool IsTimeType() const { return IsTimeDataType(dataType); }
    static bool IsTimeDataType(std::int32_t dataType);
    // The notations that carry a hemisphere letter: 20, 22, 24, 25, 26, 27.
    bool IsHemisphereType() const;

    // A Text value compares texts only (whatever the other's type); otherwise text,
    // number and data type, and the axis for a hemisphere type.
    bool Equals(const Variant& other) const;
    bool Differs(const Variant& other) const { return !Equals(other); }

    // Parts: 0 year 1-9999, 1 month 1-12, 2 day 1-31, 3 day of year 1-366,
    // 4 hour 0-23, 5 minute 0-59, 6 whole seconds 0-59; any other part is valid.
    static bool IsValidDatePart(int part, double number);

    // Signed seconds from base to this time (value before base gives a negative
    // count), plus the stored microseconds, times multiplier, divided by divisor.
    // The null when the value is absent or holds no number.
    double ScaledSecondsSince(double base, double multiplier, double divisor) const;
    // base plus floor(value * divisor / multiplier) seconds, as a date-time.
    // The null when the value is absent or holds no number.
    double AddScaledSeconds(double base, double multiplier, double divisor) const;

    // Reads the number out of the text by the data type; never changes the text.
    void Parse();
    // Writes the text from the number by data type, precision and axis.
    void Format();

private:
    static Variant FromNumber(double number, std::int32_t dataType, std::int32_t axis);
    void ParseTime();
    void ParseAngle();
    void ApplyHemisphere(double number, char letter);
    void ForgetDerivedMicroseconds() const;
    // Marks the new text present and reads its number.
    void TakeText();

    // Largest members first: the value fits in 64 bytes, which records make by the
    // dozen per line.
    std::string text;
    double value = Null;
    mutable std::int32_t microseconds = 0;
    std::int32_t precision = -1;
    std::int32_t dataType = 0;
    std::int32_t axis = NoAxis;
    bool present = false;
    mutable bool hasMicroseconds = false;
    // Microseconds taken from the number's fraction rather than set or parsed:
    // they are stale once the number changes.
    mutable bool microsecondsDerived = false;
    bool isCoordinate = false;
};

}  // namespace Domain::Px11
