#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class THublinkSettings;

// The accounting posting requests the stand-in library builds for a company's business day,
// and the day's journal entry they carry. The entry lines of a customer and day are kept in
// "<library folder>/Postings/<CMF>_<yyyymmdd>.txt", one line per journal line:
//   <account>,<debit cents>,<credit cents>,<description>
// (hublinkadmin posting-entry adds one). The fees the customer's deals paid that day, as the
// state host hands them over, come before those lines: one debit line per deal ("STATE FEES",
// "Deal <control>") and one credit line of their total ("CASH"). A day without a line of money
// has nothing to post:
// the generation answers 3 (the application refuses) with NothingToPostMessage.
//
// Request layout, shared with the dealer-system simulator (external/dmshost). Every file is
// 8-bit text with CR LF line ends; the first line is the XML declaration, so the placeholders
// of the program ("sTransIDs", "sTimeStampDates", "sTimeStampTimes") never stand on it:
//   <Request Step="AI_VALID_USER|AI_PST_START|AI_PST_DETAIL|AI_PST_COMMIT|AI_PST_ERROR">
//   <CMF>..</CMF><VoucherDate>yyyymmdd</VoucherDate><Interface>KPX|RR</Interface>
//   detail, commit, error:  <TransID>sTransIDs</TransID>
//   detail:                 <Line Account=".." Debit="cents" Credit="cents" Description=".."/> per line,
//                           <DebitAmt>cents</DebitAmt><CreditAmt>-cents</CreditAmt>
//   start (RR):             <RequestData><StoreNo/><DMSRecKey/><CreditAmt/><DebitAmt/>
//                           <TimeStampDate>sTimeStampDates</TimeStampDate><TimeStampTime>sTimeStampTimes</TimeStampTime></RequestData>
//                           and a line <Echo>StoreNo=.. DMSRecKey=..</Echo>
//   </Request>
// The document step is one text line "AI_PST_MarlowDOC <CMF> <yyyymmdd> <KPX|RR>".
class THublinkPosting {
public:
    struct TLine {
        QString Account;
        qint64 Debit = 0;   // cents
        qint64 Credit = 0;  // cents
        QString Description;
    };

    explicit THublinkPosting(const THublinkSettings& settings);

    // The day's fees of the host, by deal: control number and cents.
    struct THostFee {
        QString Control;
        qint64 Cents = 0;
    };
    void SetHostFees(const QList<THostFee>& fees) { HostFees = fees; }

    QString EntryFile(const QString& cmf, const QString& voucherDate) const;
    QList<TLine> Lines(const QString& cmf, const QString& voucherDate) const;
    bool AddLine(const QString& cmf, const QString& voucherDate, const TLine& line, QString* error = nullptr) const;
    bool Clear(const QString& cmf, const QString& voucherDate) const;
    // True when the day has a line with a debit or a credit.
    bool HasFees(const QString& cmf, const QString& voucherDate) const;
    static QString NothingToPostMessage(const QString& voucherDate);

    enum TStep { ValidUser, Start, Detail, Document, Commit, Error };
    QByteArray Request(TStep step, const QString& cmf, const QString& voucherDate, const QString& kind) const;

    // The switch that makes a call answer a given error (settings Posting/GenerateResult,
    // Posting/SendResult, Posting/RecoverResult: 1, 2 or 3; anything else: no switch).
    static int Forced(const THublinkSettings& settings, const char* key);
    static QString ForcedMessage(int result);

private:
    const THublinkSettings& Settings;
    QList<THostFee> HostFees;
};
