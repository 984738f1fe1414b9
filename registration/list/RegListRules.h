#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The plain rules of the registration list: what a cell shows, how rows sort, which actions a
// selection allows, and the SQL of its reports. The window and its model only apply them.
namespace RegListRules {

// Days Remaining: 45 minus the whole days from the purchase date to now; empty without a date.
QString DaysRemaining(const QDate& purchaseDate, const QDateTime& now);
// The same as a number; nullopt without a date.
std::optional<int> DaysLeft(const QDate& purchaseDate, const QDateTime& now);

enum class TDaysStyle { None, ZeroOrLess, Within15 };
// The warning style of a row with no error flag, a Days Remaining text and an open status.
TDaysStyle DaysStyle(const QString& unUsed, bool unUsedNull, const QString& daysText, const QString& statusText);
// A row whose error flag is "ERROR" or "WERROR".
bool IsErrorRow(QStringView unUsed);
// The Doc Status cell of a stored document status.
QString DocStatusText(QStringView value, QStringView typeText, QStringView statusText);
inline QString DocStatusText(const QString& value, const QString& typeText, const QString& statusText) {
    return DocStatusText(QStringView(value), QStringView(typeText), QStringView(statusText));
}
// Purchase Date cell: "MM/DD/YYYY" for a date, empty otherwise.
QString PurchaseDateText(const QDate& date);

// Sort order of two cells; empty cells end up after filled ones in both directions (the caller
// reverses descending comparisons). daysColumn compares as integers.
bool LessThan(const QString& a, const QString& b, bool ascending, bool daysColumn);

// A selected row as the actions see it.
struct TSelRow {
    QString Control;
    QString Status;      // the status letter(s) as stored
    QString StatusText;  // cStatus
    QString TypeText;    // cType
    QString PurchaseDate;
};

// Delete: the control numbers to delete (I, J or empty status), from the last selected to the
// first, and whether some row was refused.
struct TDeletePlan {
    QStringList Controls;
    bool Refused = false;
};
TDeletePlan PlanDelete(const QList<TSelRow>& selection);
// Delete is disabled for exactly one selected completed temporary tag.
bool DeleteEnabled(const QList<TSelRow>& selection);
// Temp Tag: one row, letter E, F, P or T, a purchase date no more than 45 days back.
bool TempTagEnabled(const QList<TSelRow>& selection, const QDateTime& now);
// Change Control Number: a status (letter as stored) below "P" in code order, empty counting
// as lower, other than the offline letters E and F.
bool ChangeControlEnabled(const QString& status);
// Reg Card and Cover Sheet: disabled when any selected row is a temporary tag.
bool RegCardEnabled(const QList<TSelRow>& selection);

// The list report's column from the sorted column's caption.
QString OrderByField(const QString& caption);
// SELECT of the list report: table is a catalogue name.
QString ListReportSql(const QString& table, const QString& sortCaption, bool descending);
// SELECT of the selected deals with their control numbers bound; the cover sheet takes only
// completed deals.
QString SelectionSql(const QString& table, const QStringList& controls, bool coverSheet, QVariantMap& params);
// Cut-off of the old-deal check: today minus 30 days as yyyymmdd.
QString OldDealCutOff(const QDate& today);

// Days Remaining of the Temp Tag window.
constexpr int TempTagDays = 45;

} // namespace RegListRules
