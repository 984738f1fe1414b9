#pragma once
#include <QString>
#include <QStringList>

// The conversions between the entry form's controls and the columns that hold them in a
// different shape: middle names split over two columns, the agency reference over two, Y/N
// boxes, the online deal service's time stamp, the SSN pairs and the packed columns of owners
// 2 to 4 (parts joined by "|").
namespace RegConverters {

// "MARY ANN ELIZABETH" -> first "MARY_ANN_E", second "LIZABETH" (blanks stored as "_").
void SplitMiddleName(const QString& shown, QString& first, QString& second);
QString JoinMiddleName(const QString& first, const QString& second);

// The agency reference: characters 1-22 in Certificate, 23-30 in ExtraTax; nothing shown when
// Certificate is NULL.
void SplitAgencyRef(const QString& shown, QString& certificate, QString& extraTax);
QString JoinAgencyRef(bool certificateNull, const QString& certificate, const QString& extraTax);

// Y/N boxes: checked when the text begins with "T" or "Y" (either case); strict: only "Y".
bool CheckedYN(const QString& stored);
bool CheckedStrict(const QString& stored);

// yyyymmddhhnnss <-> "mm/dd/yyyy hh:nn:ss"; empty for a text that is not one.
QString TimeStampShown(const QString& stored);
QString TimeStampStored(const QString& shown);

// An SSN pair column "first|second": no "|" gives everything to the first person.
void SplitPair(const QString& stored, QString& first, QString& second);
QString JoinPair(const QString& first, const QString& second);

// Part n (from 1) of a packed column; empty past the end.
QString Part(const QString& packed, int n);
QString Pack(const QStringList& parts);

// Why a packed value cannot be stored: a part holds "|" (it would shift the later parts on the
// next load) or the packed text is longer than the column (it would be cut). Empty when fine.
QString PackProblem(const QStringList& parts, int width = 45);

} // namespace RegConverters
