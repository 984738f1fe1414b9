#pragma once
#include <QDate>
#include <QString>

#include "hostlink/inquiry/InqRec.h"

class TDataSet;

// Copies of an inquiry answer into the current registration row (QzRegt), which the caller
// holds in edit; nothing here posts. The answer columns of a title inquiry carry several values
// separated by "|" (subfields counted from 1); a missing subfield is empty.
namespace InquiryToRegistration {

// The chosen name of a name inquiry becomes owner 1.
void CopyNameInquiryOwner(const TInqRec& inqRec, TDataSet& regRow);
// Owners 1 and 2 and lessees 1 and 2 of a title inquiry; plate/tag code "T".
void CopyTitleInquiryOwners(TDataSet& inqRow, TDataSet& regRow, const QDate& today);
// The vehicle of a title inquiry; here a "|" between double quotes does not split.
void CopyTitleInquiryVehicle(TDataSet& inqRow, TDataSet& regRow, const QDate& today);

// Two-digit years: below 30 in this century, else the last; a text that is no number is 0.
int CenturyYear(const QString& text);
// An empty text or one of four characters stays; another goes through CenturyYear.
QString ExpandModelYear(const QString& text);

} // namespace InquiryToRegistration
