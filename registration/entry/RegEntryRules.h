#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegRuleView.h"
#include "shell/forms/ValStatus.h"

// The entry form's plain rules that need no widgets: status line, ready count, host messages
// and fee list, field validation, the value-change reactions and saving a deal as a template.
namespace RegEntryRules {

// --- status line, messages and fees ---------------------------------------------------------

// "Control number missing from at least 1 record."
inline const QString MissingControlMessage = QStringLiteral("Control number missing from at least 1 record.");

// Letters a deal can be sent with; at an F&I station R is not one of them.
bool IsSendable(QChar letter, bool stationFnI);
// Letters drawn with a check mark in the edit list.
bool HasCheckMark(QChar letter);
struct TListed {
    QString Control;
    QChar Letter;
    bool AwaitsRecovery = false;  // the host's answer is not known: not sent until recovered
};
// The number of sendable deals (one waiting for recovery is not); missing is set when a listed
// control number is empty.
int CountReadyToSend(const QList<TListed>& list, bool stationFnI, bool& missing);
QString ReadyText(int ready);

QString DocStatusText(int docStatus);
// Whether a deal with this letter works its documents on the Documents page (saved, submitted
// and reviewed there): the two-step deal from its pending step on, and the one-step deal, whose
// ready letter the sender holds until its documents are approved. Both letters of a pair, as
// a deal moves between them with its pages' validity while it is open.
bool WorksDocuments(const QString& letter);
// The status text: the letter's word, and for P, R and T of other than temporary tags
// " - DOCS " and the document status.
QString StatusText(const QString& letter, const QString& tagCode, int docStatus);

// The lines of the host-message list (the first message is left out when its fifth character
// is "D"; an empty message ends the list).
QStringList MessageLines(const QString (&msgs)[10]);

// The fee lines "%-25s%20s" from the host's fee section, the QA fee and the total.
QStringList FeeLines(const QString& section9, const QString& leaseMail, const QString& eftAmount,
                     const std::function<QString(const QString& serviceCode)>& serviceLabel);
QString FeeLine(const QString& label, double amount);

// --- validation -----------------------------------------------------------------------------

// Nine digits, or empty.
bool IsValidDLNumber(const QString& text);
// The customer-number control paired with a licence control, and the other way round.
QString DLPartner(const QString& name);
// The rule of a control other than the VIN rule; view and deal give what the rule reads.
TValStatus Validate(TRegRule rule, const QString& name, const TRegRuleView& view, const TRegDeal& deal);

// --- value changes --------------------------------------------------------------------------

// "A..." -> "AND", "O..." -> "OR", anything else unchanged.
QString Connector(const QString& typed);
// A salvage percent above 100 becomes "100".
QString CapPercent(const QString& typed);
// Four characters: that year; 1-3 or more than 4: the two-digit rule; empty: no year.
std::optional<int> YearFromText(const QString& text);
// Whether a VIN holds only the letters and digits a VIN may hold (no I, O or Q).
bool VinLettersValid(const QString& vin);
int TwoDigitYear(const QString& text);
QString TextInParentheses(const QString& text);
// The make box's text for a code: "Full name (CODE)"; empty code gives empty text.
QString MakeText(const QString& fullName, const QString& code);

// What a ZIP lookup found: no row, one city, or several.
struct TZipOutcome {
    bool Found = false;
    QStringList Cities;  // one entry per row
    QString State;       // trimmed state of the first row
};
// The five characters looked up, or empty when the text has fewer.
QString ZipKey(const QString& text);

// The plate types offered for a vehicle use and body: the inventory class to list (empty: leave
// the list), whether the first two types are removed, the index selected (-1: none) and whether
// the choice is fixed.
struct TPlateNarrowing {
    bool Applies = false;
    QString InventoryClass;
    bool RemoveFirstTwo = false;
    int Select = -1;
    bool Fixed = false;
};
TPlateNarrowing NarrowPlateTypes(const QString& use, const QString& body, const QString& tagCode);

// The code-table flag column of the type-of-registration list for a deal's type.
int TransTypeFlag(const QString& tagCode);
// The owner-1 type list: flag column 1 for one owner, 2 for several.
int OwnerTypeFlag(const QString& numOwners);

// Key filter: may the character be typed into the control?
bool KeyAllowed(QChar c, const QString& controlName);
// The text with the characters the control's filter refuses taken out (pasted text).
QString FilterText(const QString& text, const QString& controlName, TRegKey key);

// --- templates ------------------------------------------------------------------------------

// The value stored into a default-value template for a column; nullopt when the column is
// not stored (Plate, Sticker, the temporary tag's certificate Warranty).
std::optional<QString> TemplateValue(const QString& column, const QString& value);
// The id of a template by name: the existing one's, else the lowest unused from 1.
int TemplateId(const QList<std::pair<int, QString>>& templates, const QString& name, bool& exists);

} // namespace RegEntryRules
