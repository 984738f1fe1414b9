/*
 * Decides the rules of the template editors without touching a form: values come in as arguments,
 * results go back, and no state is kept between calls. On the definition side, the entries made so
 * far determine which controls are open, and the check for missing values asks that same
 * derivation, so a closed control is never reported. On the template side, definitions are
 * filtered into pick lists whose entries end in a SeqNo, and ticked SeqNos are joined into one
 * stored string that can be split again.
 */
#include "dealersys/accounting/AITemplateRules.h"

#include <algorithm>
#include <functional>

const QStringList& TAITemplateRules::ElementTypes() {
    static const QStringList types = {"AccountNo",   "Accrual",   "Amount",         "CompanyNo",   "ControlNo", "Date",
                                      "DocType",     "JournalNo", "Misc",           "M13Flag",     "Qualifier",
                                      "QualifierValue", "ReferPrefix", "Refer",     "ReferSuffix", "Sign",      "StatCnt"};
    return types;
}

// Every character except the first "." has to be a digit, so a second dot fails. "12" fails for
// having no dot, ".5" for having it in front, "0.5" for its leading zero and "1.2.3" for the
// second dot; "3." passes, since nothing is required after the dot.
bool TAITemplateRules::FieldNumberWellFormed(const QString& f) {
    const qsizetype dot = f.indexOf('.');
    if (f.isEmpty() || dot < 1 || f.at(0) == '0')
        return false;
    for (qsizetype i = 0; i < f.size(); ++i)
        if (i != dot && !f.at(i).isDigit())
            return false;
    return true;
}

// Characters other than digits and the first dot are dropped, so "-12.5.0" gives "-12.50". The
// sign is read from the trimmed description and not from the collected digits, which is why it can
// stand at either end.
QString TAITemplateRules::AmountText(const QString& description) {
    const QString d = description.trimmed();
    QString out;
    bool dot = false;
    for (const QChar c : d) {
        if (c.isDigit())
            out += c;
        else if (c == '.' && !dot) {
            out += c;
            dot = true;
        }
    }
    // A single digit is left without a dot: "5" stays "5", while "12" becomes ".12".
    if (!dot && out.size() >= 2)
        out.insert(out.size() - 2, '.');
    if (d.startsWith('-') || d.endsWith('-'))
        out.prepend('-');
    return out;
}

QStringList TAITemplateRules::DataFormats(const QString& t) {
    if (t == "Date")
        return {"", "mmddyy", "mmddyyyy", "yymmdd", "yyyymmdd", "mm/dd/yy", "mm-dd-yy", "mm/dd/yyyy", "mm-dd-yyyy"};
    if (t == "Amount")
        return {"", "*100", "/100"};
    return {};
}

// A start below 1 is raised to 1. "88" gives 88, 89 and 90; a start above 90 or a text that is no
// number gives an empty list.
QStringList TAITemplateRules::EndPositions(const QString& startPos) {
    QStringList list;
    bool ok = false;
    const int start = startPos.toInt(&ok);
    if (!ok)
        return list;
    for (int i = qMax(1, start); i <= 90; ++i)
        list << QString::number(i);
    return list;
}

// Keeps an end that is still at or after the start, otherwise pulls it up to the start. Start "10"
// with end "15" keeps "15", with end "5" or an empty end it gives "10"; a blank start clears the
// end.
QString TAITemplateRules::AdjustedEnd(const QString& startPos, const QString& endPos) {
    if (startPos.trimmed().isEmpty())
        return QString();
    bool okEnd = false;
    const int end = endPos.toInt(&okEnd);
    if (okEnd && end >= startPos.toInt())
        return endPos.trimmed();
    return startPos.trimmed();
}

// Each control opens only when the entries before it are made: use, then description, then record
// source, then field number, then positions. A protected definition returns with everything
// closed.
TAITemplateRules::TDefinitionControls TAITemplateRules::DefinitionEnabled(const TDefinitionState& s) {
    TDefinitionControls c;
    if (s.Protected)
        return c;
    const bool use = !s.ElementType.isEmpty();
    const bool both = use && !s.DisplayDescription.trimmed().isEmpty();
    c.TemplateUse = true;
    c.Description = use;
    c.RecordSource = both;
    c.FieldNumber = both && !s.RecSourceID.isEmpty();
    // Positions open as soon as a field number is entered, well formed or not; its form is judged
    // in DefinitionMissing.
    c.Positions = c.FieldNumber && !s.RecFieldNo.isEmpty();
    c.DataFormat = both && (s.ElementType == "Amount" || s.ElementType == "Date");
    // The constant output value and a record source exclude each other: choosing a source closes
    // this control and opens the field number instead.
    c.OutputValue = s.RecSourceID.isEmpty() && c.RecordSource;
    c.Characteristics = both;
    return c;
}

// Because the controls open in a chain, an empty definition reports only "TemplateUse"; later
// names appear once the earlier entries are made.
QStringList TAITemplateRules::DefinitionMissing(const TDefinitionState& s) {
    const TDefinitionControls c = DefinitionEnabled(s);
    QStringList missing;
    // "Qualifier" is one of the offered types but does not satisfy the use, so it is reported like
    // an empty choice.
    if (c.TemplateUse && (s.ElementType.isEmpty() || s.ElementType == "Qualifier"))
        missing << "TemplateUse";
    if (c.Description && s.DisplayDescription.trimmed().isEmpty())
        missing << "Description";
    if (c.FieldNumber && !FieldNumberWellFormed(s.RecFieldNo))
        missing << "FieldNumber";
    // Only a start without an end is incomplete; leaving both empty is accepted.
    if (c.Positions && !s.StartPos.isEmpty() && s.EndPos.isEmpty())
        missing << "EndPos";
    if (c.OutputValue && s.ConstantText.trimmed().isEmpty())
        missing << "OutputValue";
    return missing;
}

// Chooses one filter from the item name and the editor kind, then applies it to all definitions.
// An item that the chosen editor does not know gives an empty list. The item must not be empty,
// since its last character is read.
QStringList TAITemplateRules::PickList(const QString& item, bool kpx, const QList<TDefinition>& definitions) {
    auto type = [](const QString& t) { return [t](const TDefinition& d) { return d.ElementType == t; }; };
    auto notAmount = [](const TDefinition& d) { return d.ElementType != "Amount"; };
    auto sourced = [](const TDefinition& d) { return !d.RecFieldNo.trimmed().isEmpty(); };
    std::function<bool(const TDefinition&)> filter;
    // One trailing digit is cut off so that numbered items share a rule: "Amount3" and "Sign1" are
    // matched as "Amount" and "Sign".
    const QString base = item.left(item.size() - (item.back().isDigit() ? 1 : 0));
    if (item == "SourceCo" || (kpx && item == "TargetCo"))
        filter = type("CompanyNo");
    else if (item == "AcctgDate")
        filter = type("Date");
    else if (kpx && item == "JournalNo")
        filter = type("JournalNo");
    else if (kpx && item == "DocType")
        filter = type("DocType");
    else if ((!kpx && item == "AllocID") || (kpx && item == "M13Flag"))
        filter = type("M13Flag");
    else if (item == "ReferNoPrefix" || item == "ReferNo" || item == "ReferNoSuffix") {
        // A reference item accepts definitions of its own type, and also any other definition that
        // has a record field, except amounts.
        const QString t = item == "ReferNoPrefix" ? "ReferPrefix" : item == "ReferNo" ? "Refer" : "ReferSuffix";
        filter = [t, notAmount, sourced](const TDefinition& d) { return d.ElementType == t || (notAmount(d) && sourced(d)); };
    } else if ((!kpx && (item == "BankCode" || item == "VendorNo" || item == "JournalNo")) ||
               (kpx && (item == "JrnlDescPrefix" || item == "JrnlDesc" || item == "JrnlDescSuffix")) ||
               item == "PostDescPrefix" || item == "PostDesc" || item == "PostDescSuffix")
        filter = notAmount;
    else if (item == "AccountNo")
        filter = type("AccountNo");
    else if (item == "Accrual")
        filter = type("Accrual");
    else if (base == "Sign")
        filter = type("Sign");
    else if (item == "ControlNo" || (kpx && (item == "ControlNo2" || item == "Productivity")))
        filter = type("ControlNo");
    else if (kpx && item == "StatCount")
        filter = type("StatCnt");
    else if (base == "QualifierField")
        filter = sourced;
    else if (base == "QualifierNot")
        filter = type("Qualifier");
    else if (base == "QualifierValue")
        filter = type("QualifierValue");
    else if (base == "Amount")
        filter = type("Amount");
    else
        return {};
    QList<TDefinition> chosen;
    for (const TDefinition& d : definitions)
        if (!d.DisplayDescription.trimmed().isEmpty() && filter(d))
            chosen << d;
    // The stable sort keeps definitions whose descriptions differ only in case in the order they
    // were passed in.
    std::stable_sort(chosen.begin(), chosen.end(), [](const TDefinition& a, const TDefinition& b) {
        return a.DisplayDescription.compare(b.DisplayDescription, Qt::CaseInsensitive) < 0;
    });
    QStringList list;
    for (const TDefinition& d : chosen)
        list << d.DisplayDescription.trimmed() + "|" + QString::number(d.SeqNo);
    return list;
}

// The order of the list is kept, so 7 and 3 give "7|3"; an empty list gives an empty string.
QString TAITemplateRules::JoinAmounts(const QList<int>& ticked) {
    QStringList parts;
    for (int seq : ticked)
        parts << QString::number(seq);
    return parts.join('|');
}

// Reverses JoinAmounts. "3|7||9" gives 3 and 7, because reading stops at the empty piece, and an
// empty string gives an empty list. A piece that is no number becomes 0.
QList<int> TAITemplateRules::SplitAmounts(const QString& amount1) {
    QList<int> seqs;
    for (const QString& piece : amount1.split('|')) {
        if (piece.trimmed().isEmpty())
            break;
        seqs << piece.trimmed().toInt();
    }
    return seqs;
}
