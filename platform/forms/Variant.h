// TVariant: the value of a published property read or written by name.
// It is unassigned, null, an integer, a float, a string or a Boolean.
// Comparisons between numbers (a Boolean counts as 0 or 1) are numeric; a
// string against a number is converted to a number first (a text that is
// none raises EConvertError); two strings compare as texts. Null equals
// only null; an unassigned variant equals only an unassigned one.
#pragma once

#include <cstdint>
#include <string>

enum class TVarType { varEmpty, varNull, varInteger, varDouble, varString, varBoolean };

class TVariant {
public:
    TVariant() = default; // unassigned
    TVariant(int value) : Type_(TVarType::varInteger), Int_(value) {}
    TVariant(int64_t value) : Type_(TVarType::varInteger), Int_(value) {}
    TVariant(double value) : Type_(TVarType::varDouble), Float_(value) {}
    TVariant(bool value) : Type_(TVarType::varBoolean), Int_(value ? 1 : 0) {}
    TVariant(const char* value) : Type_(TVarType::varString), Text_(value) {}
    TVariant(std::string value) : Type_(TVarType::varString), Text_(std::move(value)) {}
    static TVariant Null();

    TVarType VarType() const { return Type_; }
    bool IsEmpty() const { return Type_ == TVarType::varEmpty; }
    bool IsNull() const { return Type_ == TVarType::varNull; }
    bool IsNumeric() const; // integer, float or Boolean

    // Conversions; a string goes through the user's number text rules,
    // null and unassigned give 0 or "".
    double AsFloat() const;
    int64_t AsInteger() const; // floats round halves to even
    // AsInteger for an int property: a value no int holds (NaN, an
    // infinity, past the int range) raises EConvertError.
    int AsInt() const;
    bool AsBoolean() const; // "True"/"False" in any case, or a number other than 0
    std::string AsText() const;

    bool operator==(const TVariant& other) const;
    bool operator<(const TVariant& other) const;
    bool operator<=(const TVariant& other) const { return *this < other || *this == other; }
    bool operator>(const TVariant& other) const { return other < *this; }
    bool operator>=(const TVariant& other) const { return other <= *this; }

private:
    TVarType Type_ = TVarType::varEmpty;
    int64_t Int_ = 0;
    double Float_ = 0;
    std::string Text_;
};
