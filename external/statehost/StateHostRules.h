#pragma once
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>

#include "hostlink/MapHostRow.h"

// The state host's answers, kept simple and deterministic. A request record (Latin-1 text of
// the host record format) gives one answer: a reply record, an error text, or a fault the
// server acts out. The record code picks the family:
//   QZ01 registrations (REGT, PEND, PNDR, RENC), backouts (BACK), document statuses (DOCU) and
//        recoveries (RCVR). A registration needs CompanyCode, Control and a 17-character VIN
//        with a good check digit, else "1" with a message; accepted ones get "0R" (REGT,
//        RENC) or "0P" (PEND, PNDR), today's DMVDate and fees from a small table by plate/tag
//        code, and are kept for recovery, lists and inquiries.
//   QZ02 title (TINQ) and name (NINQ) inquiries answered from the kept deals ("1" when none).
//   QZ04 transaction lists (RLST) of the kept deals of a company and date range, PageSize
//        control numbers a round, "4" with the next start in RegCertFee while more follow,
//        "3" when there are none.
//   QZ07 inventory messages: INVO gets a PO number, INVQ lists open orders, the others "0".
// A scripted case overrides fields of the reply or answers with an error text, raw text or a
// fault. Its key is a control number or inquiry reference, "<TransType>:<detail>" (the detail
// being what the family names: a control number, a reference, "<tag code>/<first serial>", a
// PO number) or "type:<TransType>"; keys are case-insensitive and the most specific key that a
// record names wins. "<key>#<n>" answers only the first n matching exchanges, after which the
// rules answer again.
class TStateHostRules {
public:
    enum TKind { Reply, ErrorText, Drop, Garbage, Silent };
    struct TAnswer {
        TKind Kind = Reply;
        QByteArray Text;
    };
    struct TScriptCase {
        QMap<QString, QString> Fields;  // set into the reply after the rules
        QString Directive;              // "", "ERROR", "RAW", "DROP", "GARBAGE", "SILENT"
        QString Text;                   // error text or raw reply
        int Uses = -1;                  // exchanges left to answer; -1 without limit
    };

    explicit TStateHostRules(const QDate& today = QDate::currentDate()) : Today(today) {}

    // Reads a script: one case a line, "<key>[#<uses>] <directive>" where the directive is
    // either "Field=Value|Field=Value..." or "!ERROR text", "!RAW text", "!DROP", "!GARBAGE",
    // "!SILENT". In a value "\|" stands for "|" and "\\" for a backslash, so a value can carry a
    // host list. Blank lines and lines starting with "#" are skipped. False with the line's
    // number in error for a line it cannot read.
    bool LoadScript(const QString& path, QString* error = nullptr);
    void AddCase(const QString& key, const TScriptCase& scriptCase) { Script.insert(key.trimmed().toUpper(), scriptCase); }
    // The first of the keys (most specific first) that has a case with uses left; takes one use.
    // Null when none applies.
    const TScriptCase* TakeCase(const QStringList& keys);

    TAnswer Answer(const QByteArray& request);

    void SetPageSize(int size) { PageSize = qBound(1, size, 255); }
    void SetToday(const QDate& today) { Today = today; }
    // The VIN check digit rule (weights and transliteration of the North American VIN).
    static bool IsValidVin(const QString& vin);
    int DealCount() const { return int(Deals.size()); }

private:
    struct TDeal {
        TMapHostRow Main, Companion;
        QDate Processed;
        QChar State;        // P pending, R registered, X voided
        QString DocStatus;  // VehRecallInd the host keeps
    };

    void AnswerTitle(TMapHostRow& row, TMapHostRow& companion);
    void AnswerRegistration(TMapHostRow& row, TMapHostRow& companion);
    void AnswerInquiry(TMapHostRow& row, bool byName);
    void AnswerList(TMapHostRow& row);
    void AnswerInventory(TMapHostRow& row);
    static void Reject(TMapHostRow& row, const QString& statusField, const QString& message);
    QString DealKey(const QString& company, const QString& control) const;

    QDate Today;
    int PageSize = 200;
    QMap<QString, TScriptCase> Script;
    QMap<QString, TDeal> Deals;  // by company/control, in key order
    QMap<QString, QStringList> Orders;  // PO number -> "tag:count" lines
    int NextPo = 10000001;
};
