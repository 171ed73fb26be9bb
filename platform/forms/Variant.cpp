/*
 * Converts and compares the values that published properties are read and written as. Type_ tells
 * which of the fields holds the value, with integers and Booleans sharing Int_. Each conversion
 * branches on it, and the comparisons of mixed types are built on AsFloat.
 */
#include "platform/forms/Variant.h"

#include "platform/forms/Exception.h"
#include "platform/forms/NumberText.h"

#include <climits>
#include <cmath>
#include <strings.h>

TVariant TVariant::Null() {
    TVariant v;
    v.Type_ = TVarType::varNull;
    return v;
}

bool TVariant::IsNumeric() const {
    return Type_ == TVarType::varInteger || Type_ == TVarType::varDouble || Type_ == TVarType::varBoolean;
}

double TVariant::AsFloat() const {
    switch (Type_) {
    case TVarType::varInteger:
    case TVarType::varBoolean:
        return double(Int_);
    case TVarType::varDouble:
        return Float_;
    case TVarType::varString:
        return StrToFloat(Text_);
    default:
        return 0;
    }
}

int64_t TVariant::AsInteger() const {
    switch (Type_) {
    case TVarType::varInteger:
    case TVarType::varBoolean:
        return Int_;
    case TVarType::varDouble:
        return Round(Float_);
    case TVarType::varString: {
        int v = 0;
        // Whole numbers are tried first, then the two Boolean words, and last a float, which is
        // rounded; a text that is none of these raises the error of StrToFloat.
        if (TryStrToInt(Text_, &v)) return v;
        if (strcasecmp(Text_.c_str(), "true") == 0) return 1;
        if (strcasecmp(Text_.c_str(), "false") == 0) return 0;
        return Round(StrToFloat(Text_));
    }
    default:
        return 0;
    }
}

int TVariant::AsInt() const {
    double number = 0;
    if (Type_ == TVarType::varDouble) number = Float_;
    int exact = 0;
    if (Type_ == TVarType::varString && !TryStrToInt(Text_, &exact) &&
        strcasecmp(Text_.c_str(), "true") != 0 && strcasecmp(Text_.c_str(), "false") != 0)
        number = StrToFloat(Text_);
    int64_t v = AsInteger();
    // The float is tested apart because a NaN or an infinity has no integer form that the range
    // test could be relied on to catch. The range is tested after rounding: 2147483647.4 passes as
    // 2147483647, while 3000000000 raises. For other types number stays 0 and the range alone
    // decides.
    if (!std::isfinite(number) || v < INT_MIN || v > INT_MAX)
        throw EConvertError("'" + AsText() + "' is not a valid integer value");
    return int(v);
}

bool TVariant::AsBoolean() const {
    if (Type_ == TVarType::varString) {
        if (strcasecmp(Text_.c_str(), "true") == 0) return true;
        if (strcasecmp(Text_.c_str(), "false") == 0) return false;
    }
    // Not the same as AsInteger being other than 0: a float of 0.5 is true here but rounds to 0
    // there.
    return AsFloat() != 0;
}

std::string TVariant::AsText() const {
    switch (Type_) {
    case TVarType::varInteger:
        return IntToStr(Int_);
    case TVarType::varBoolean:
        return Int_ ? "True" : "False";
    case TVarType::varDouble:
        return FloatToStr(Float_);
    case TVarType::varString:
        return Text_;
    default:
        return "";
    }
}

bool TVariant::operator==(const TVariant& other) const {
    if (Type_ == TVarType::varEmpty || other.Type_ == TVarType::varEmpty) return Type_ == other.Type_;
    if (Type_ == TVarType::varNull || other.Type_ == TVarType::varNull) return Type_ == other.Type_;
    // Two texts are not read as numbers: "1" and "01" differ, though each equals the integer 1.
    if (Type_ == TVarType::varString && other.Type_ == TVarType::varString) return Text_ == other.Text_;
    return AsFloat() == other.AsFloat();
}

bool TVariant::operator<(const TVariant& other) const {
    if (Type_ == TVarType::varEmpty || other.Type_ == TVarType::varEmpty || Type_ == TVarType::varNull ||
        other.Type_ == TVarType::varNull)
        return false;
    // Null and unassigned values have left above, as neither is less than anything; null <= null
    // still holds, through the equality test.
    if (Type_ == TVarType::varString && other.Type_ == TVarType::varString) return Text_ < other.Text_;
    return AsFloat() < other.AsFloat();
}
