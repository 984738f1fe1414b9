#pragma once
#include <QString>
#include <array>
#include <stdexcept>

// Serial arithmetic of the inventory. A template holds one character per serial position:
// "9" a digit wheel, "a" a letter wheel, "x" a digit or letter wheel as the serial has it, a
// capital letter fixed (when validating: the low end of a letter range that ends at the end
// template's letter in the same place), anything else fixed. Serials step like an odometer
// whose letter wheels are all more significant than its digit wheels; a letter reached by a
// carry skips "O".
//
// Failures raise ESerialRange: a serial shorter than a template's "x" or wheel position, more
// than ten wheels, an end template shorter than the begin template at a capital-letter place,
// a count above 65535, an ordering text longer than 255 characters.
class ESerialRange : public std::range_error {
public:
    explicit ESerialRange(const QString& text) : std::range_error(text.toStdString()) {}
};

// One-based serial positions of the wheels, least significant first.
using TMask = std::array<quint8, 10>;

// The template with every "x" made "9" where the serial has a digit, "a" elsewhere.
QString ConvertMask(const QString& SerNum, const QString& Mask);
// Fills the wheel list from a resolved template; returns the wheel count.
int BuildMask(TMask& mask, const QString& xMask);
// Carries one step through the wheels (the first wheel was just raised by one). A carry out of
// the most significant wheel is dropped.
void PropagateCarry(QString& serial, const TMask& mask, int wheels);
// The serial advanced by count steps under a resolved template; a template without wheels
// leaves it unchanged.
QString IncrementSerial(const QString& serial, const QString& xMask, int count);
// Replaces the serial by the one IncrementCnt steps further under the template (its first ten
// characters once "x" is resolved against the serial).
void NextSerial(QString& serial, const QString& Template, int IncrementCnt);
// The template a type's serials step by wherever items are made or walked through: the begin
// template's wheels (those the receipt's check steps by), and an end-template wheel where the
// begin template holds a fixed character. A lower-case letter other than "a" and "x" in an end
// template (the "z" of "zzz9999", the top of a letter range) is no wheel of its own.
QString StepTemplate(const QString& beginTemplate, const QString& endTemplate);
// The serial checked against a type's templates: no blank, the begin template's length, per
// place as the template asks. allowLetterO lifts the rule that refuses "O".
bool SerialMatchesTemplates(const QString& serial, const QString& beginTemplate, const QString& endTemplate,
                            bool allowLetterO);
// True when text is a whole number from 0 to 65535 (stored in count); false otherwise.
bool ConvertNumericField(const QString& text, quint16& count);
// Serial order: capital letters first, then digits, every other character dropped.
int InvCmp(const QString& Str1, const QString& Str2);
// True when the range begin..end overlaps low..high in serial order (touching counts).
bool SerialRangesOverlap(const QString& low, const QString& high, const QString& begin, const QString& end);
// What a receipt begin..end that overlaps the series low..high of the tag code clashes with:
// "Series <tag code> <low> to <high> already holds <first> to <last>."
QString OverlapText(const QString& tagCode, const QString& low, const QString& high, const QString& begin,
                    const QString& end);
