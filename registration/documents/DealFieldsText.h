#pragma once
#include <QString>
#include <functional>

// The deal as the online deal service takes it: one line of JSON, "{ " then the 63 key/value
// pairs separated by ", " then " }", written by hand because the service reads keys in this
// order and two keys occur twice. Values come from the deal's main row; money columns hold
// cents; dates yyyymmdd.
namespace TDealFieldsText {
using TColumn = std::function<QString(const QString& column)>;
using TLookup = std::function<QString(const QString& code)>;

// fuelText / bodyText: the display text of the fuel and body code tables for a code (empty
// when no item has it).
QString BuildDealFieldsText(const TColumn& column, const TLookup& fuelText, const TLookup& bodyText);
// A JSON string literal (quotes included).
QString JsonString(const QString& text);
// Cents as the shortest decimal text with "." (12345 -> "123.45", 100000 -> "1000").
QString CentsText(const QString& cents);
// yyyymmdd as yyyy-mm-dd; a blank value as it is.
QString DateText(const QString& value);
} // namespace TDealFieldsText
