#pragma once
#include <QChar>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class QDate;
class TProfileIniFile;

// Small stateless routines every subsystem shares: fields of delimited text, stripping and
// trimming, money text, folders, the program-side ini, the previous-instance guard, character
// tags on list entries and the machine's hardware code. Paths use "/" as the delimiter.

// The n-th field (1-based) of text split at every delimiter; empty when n < 1 or past the end.
QString GetField(const QString& text, int n, QChar delimiter);
// Like GetField, but delimiters between double quotes do not split; a field that starts with a
// double quote loses its first and last characters.
QString GetQuotedField(const QString& text, int n, QChar delimiter);
// Removes every occurrence of each character of chars.
void StripChars(QString& text, const QString& chars);
// Removes blanks (character 32 only) from the end.
void TrimTrailingBlanks(QString& text);
// Occurrences of c, upper and lower case counted alike.
int CountChar(const QString& text, QChar c);
// "$%.2f": "$5.00", "$1234.50", "$-2.00".
QString FormatDollars(double amount);
// A date as "yyyyMMdd" and as "MM/dd/yyyy", written digit by digit (forms, lists and reports write
// many, and a format parser costs far more); a year outside 1-9999 as Qt writes it; "" for an
// invalid date.
QString DateYmd(const QDate& date);
QString DateMdy(const QDate& date);
// The path with the path delimiter appended unless it already ends in one; empty gives "/".
QString AddBackslash(const QString& path);
// Creates the folder and its missing parents; false when it does not exist afterwards.
bool MakeDir(const QString& path);
// Deletes every file directly in the folder; sub-folders stay; files that cannot go stay.
void DeleteFolderFiles(const QString& folder);
// The program-side ini: "Platewell.ini" in the program folder. The caller owns the object.
std::unique_ptr<TProfileIniFile> GetProgramIni();
// False for the first copy (which then holds semaphoreName for the life of the process);
// true when another process holds it, after asking that copy to show its window (windowTitle).
bool IsPrevInstance(const QString& windowTitle, const QString& semaphoreName);
// Lets go of every name IsPrevInstance holds (at program end, and between tests).
void ReleasePrevInstanceLocks();
// A character kept in a list entry's object tag, and back (low byte).
quintptr CharToObject(QChar c);
QChar ObjectToChar(quintptr value);

// The one-byte seed of the hardware code; the field encryption's machine identifier uses the
// same seed, so both codes agree.
inline constexpr quint8 HardwareIdSeed = 0x5A;
// The 8-character hardware code: the machine's 32-bit volume serial, its bytes least
// significant first, each replaced by the running XOR of the seed and the bytes so far, written
// as upper-case hex; "BAD CODE" when the serial cannot be read (or is all ones).
QString GetHardwareId();
// The same from a given serial (nothing = unreadable).
QString HardwareIdFromSerial(std::optional<quint32> serial);
