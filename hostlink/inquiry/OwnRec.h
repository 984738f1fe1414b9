#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One name of a name-inquiry answer. The answer's name list (column Section9) holds entries
// separated by "~", each of up to 22 fields separated by "|": 1 customer number, 2 owner type
// ("C" company, else person), 3 first, 4 middle (a company's second name part), 5 last (a
// company's first name part), 6 suffix, 7 date of birth, 8 FID, 9 government-fee indicator,
// 10-11 street, 12-14 city, state, ZIP, 15 county, 17-18 mailing street, 19-21 mailing city,
// state, ZIP, 22 mailing county. Missing fields are empty; fields after 22 are ignored.
struct TOwnRec {
    QString DLNum, CustNo, OwnType, FName, MName, LName, Suffix, DOB, FID, PStreet1, PStreet2, PCity, PState, PZip,
        PCountyCd, PCountryCd, MStreet1, MStreet2, MCity, MState, MZip, MCountyCd, MCountryCd, GovtFeeInd;

    // One entry of the list.
    static TOwnRec FromEntry(const QString& entry);
    // Every entry of a list, empty ones included (a text ending in "~" adds none).
    static QList<TOwnRec> FromSection9(const QString& section9);
    // The list caption: first, middle, last and suffix joined by single blanks when there is
    // a first name, else the last name.
    QString Caption() const;
    // The detail text shown for the entry.
    QStringList Detail() const;
};
