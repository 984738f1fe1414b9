/*
 * Turns the name list of an inquiry answer into records and the records into display text. The
 * list is cut at "~" into entries and an entry at "|" into fields. An empty first name is what the
 * text methods take as the sign of a company.
 */
#include "hostlink/inquiry/OwnRec.h"

TOwnRec TOwnRec::FromEntry(const QString& entry) {
    const QStringList f = entry.split('|');
    // Counts from 1 and gives an empty text past the end, so a short entry such as "123|I|ANN" is
    // read without an index error.
    auto field = [&f](int n) { return n <= f.size() ? f[n - 1] : QString(); };
    TOwnRec r;
    r.CustNo = field(1);
    r.OwnType = field(2).left(1);
    if (r.OwnType == "C") {
        // The first name stays empty here, which makes Caption and Detail show LName alone as the
        // name.
        r.LName = field(5) + field(4);
        r.GovtFeeInd = field(9);
    } else {
        r.FName = field(3);
        r.MName = field(4);
        r.LName = field(5);
        r.Suffix = field(6);
        r.DOB = field(7);
    }
    r.FID = field(8);
    r.PStreet1 = field(10);
    r.PStreet2 = field(11);
    r.PCity = field(12);
    r.PState = field(13);
    r.PZip = field(14);
    r.PCountyCd = field(15);
    r.MStreet1 = field(17);
    r.MStreet2 = field(18);
    r.MCity = field(19);
    r.MState = field(20);
    r.MZip = field(21);
    r.MCountyCd = field(22);
    return r;
}

QList<TOwnRec> TOwnRec::FromSection9(const QString& section9) {
    QList<TOwnRec> records;
    QString rest = section9;
    // "A~~B~" gives three records, A, an empty one and B: the loop ends once nothing follows the
    // last "~".
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf('~');
        records << FromEntry(at < 0 ? rest : rest.left(at));
        rest = at < 0 ? QString() : rest.mid(at + 1);
    }
    return records;
}

QString TOwnRec::Caption() const {
    if (FName.isEmpty())
        return LName;
    return QStringLiteral("%1 %2 %3 %4").arg(FName, MName, LName, Suffix);
}

QStringList TOwnRec::Detail() const {
    QStringList lines;
    if (FName.isEmpty())
        lines << LName << "FID: " + FID;
    lines << QString() << "Address:" << PStreet1;
    if (!PStreet2.isEmpty())
        lines << PStreet2;
    lines << QStringLiteral("%1, %2  %3").arg(PCity, PState, PZip) << "County: " + PCountyCd;
    if (!MStreet1.isEmpty()) {
        lines << QString() << "Mailing Address:" << MStreet1;
        if (!MStreet2.isEmpty())
            lines << MStreet2;
        lines << QStringLiteral("%1, %2  %3").arg(MCity, MState, MZip) << "County: " + MCountyCd;
    }
    return lines;
}
