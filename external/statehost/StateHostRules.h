#pragma once
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>

#include "external/statehost/SimRecord.h"

// The state host's answers, kept simple and deterministic. A request record (Latin-1 text of
// the host record format) gives one answer: a reply record, an error text, or a fault the
// server acts out. The record code picks the family:
//   QZ01 registrations (REGT, PEND, PNDR, RENC), backouts (BACK, BACR), document statuses (DOCU)
//        and recoveries (RCVR). Records are read and written by the simulator's own TSimRecord.
//        A registration needs CompanyCode, Control and a VIN, else "1" with a message; a VIN
//        failing its check digit answers "3" (VINA reject) unless VINOverride is "Y". Accepted
//        ones get "0R" (REGT, RENC) or "0P" (PEND, PNDR), today's DMVDate, fees from a small
//        table by plate/tag code, their total in EFTAmount (cents: title, registration and
//        temporary-tag fee), a host transaction id in Fee4 (9 digits, counting up) and the
//        process date in EmisInsExpDate. A deal is kept (for recovery, lists, backouts,
//        documents and inquiries) only when the reply that leaves says accepted, scripted
//        fields included. Its Section9 is the fee answer the printed documents and the entry
//        form read: "code|dollars" entries joined by ";" with the codes of the service-code
//        table (TTL title, REG registration, TMP temporary tag; zero fees left out), then "@",
//        the registration lines of a temporary tag (plate/tag code X) joined by "|" (a line
//        holding "|" in double quotes), "@"; a new registration (N, REGT) adds its QA review
//        fee "QAQ|<debit yyyymmdd>|<audit yyyymmdd>|A|<cents>@". A deal that handed documents in
//        is charged the audit fee for each bundle: LeaseMail (the QA process fee, cents) is
//        AuditFeeCents times the bundles (at most 9999), empty without documents.
//        Example: "TTL|33.00;REG|45.00@@QAQ|20261217|20261217|A|300@".
//        A registration answered "host not available" ("2", but not "2R": scripted) is queued
//        as the host's offline queue: the RCVR of its control number processes it then, keeps
//        it when accepted and answers as for a kept deal, or answers "1P" (PEND, PNDR) or "1R"
//        with the refusal's messages. The queue lives in memory only.
//        BACK backs out any kept deal, BACR only a pending one: "0X" with the host's document
//        status in VehRecallInd and an empty transaction id (Fee4); else "1" NO TRANSACTION TO
//        BACK OUT.
//        DOCU: EmisTestType "S" asks the document status (VehRecallInd), "C" cancels it ("0"),
//        anything else hands a bundle in (LienA1MiddleName): review "2" with Msg2
//        "DOCUMENT BUNDLE <id> count: <n> successfull"; a second hand-in while in review answers
//        "1" with "9999F DUPLICATE DOCUMENT/S FOUND". Scripts set "3" approved or "4" rejected
//        with the reasons in Msg1... A one-step deal hands its documents in before its only
//        registration: the host keeps them under the control number ("0" without a deal
//        state) and the registration, once kept, carries their status on.
//   QZ02 title (TINQ) and name (NINQ) inquiries answered from the kept deals and the seed
//        ("1" with "NO RECORD FOUND" when nothing matches). The key (Request) is read as its
//        Requestor names it: title inquiries P plate, T title, V VIN; name inquiries C customer
//        number, D driver's licence, F FEIN, P plate (every owner of that vehicle), S SSN;
//        without a Requestor any of them. A title answer lays out the last matching vehicle:
//        OwnType1 "t1|t2" (owner types), OwnLine1/OwnLine2 "first|middle|last|suffix" of owners
//        1 and 2 (a company: "||name|"), OwnLine4 owner 1's street, OwnLine5 "city|state|zip",
//        OwnLine6/OwnLine7 the owners' customer numbers, OwnType2 "t|" with lessee 1 in
//        OwnLine9 "first|middle", OwnLine3 "last|suffix" and Lien2Status "custno|"; Title,
//        License, ModelYear, MakeBody "make|body|type", VIN, Weight, Odometer (the reading),
//        CurOdometer (its status, "A" actual), EmisStatus the model description and RegClassCode
//        "Y" for a new vehicle, "N" for a used one (a seed vehicle is used; a kept deal is new
//        when its VehicleStatus is "N").
//        A name answer lists every matching customer in Section9: entries ended by "~", each
//        of 22 "|" fields (customer number, type "I" or "C" for a company, first, middle,
//        last - a company's name -, suffix, date of birth, FID, fee indicator, street 1 and 2,
//        city, state, ZIP, county, unused, mailing street 1 and 2, city, state, ZIP, county).
//   QZ04 transaction lists (RLST) of the kept deals of a company and date range, PageSize
//        control numbers a round, "4" with the next start in RegCertFee while more follow,
//        "3" when there are none.
//   QZ07 inventory messages, kept per CompanyCode. The item list INVUList is "$"-separated
//        fields numbered from 1; item k (from 0) takes fields 5+9k to 13+9k, its tag code at
//        +1 (field 6), count +2, previously received +3, receipt count / pack / key +4, first
//        serial +5, last serial +6, terminal id +7, flag or status +8.
//        INVO books an order and answers its PO number (field 2) and date (field 3); a count
//          that is no multiple of the host's pack for its tag code refuses the whole row:
//          PO1Status "1", field 1 "1", Msg1, and each item's pack at +4. Packs come from the
//          script: "PACK:<tag code> Pack=<n>" (none: any count goes).
//        INVQ without PO1 lists the company's open orders in PO1..PO10, or PO1Status "4" and
//          Msg1 when none is open; with PO1 it answers the order's open lines: ordered +2,
//          previously received (booked by INVR) +3, 0 at +4. Closed lines are left out; an
//          unknown PO gets PO1Status "1".
//        INVR books each item's receipt count against its line of the PO in field 2 ("F" at +0
//          also closes the line); an unknown PO or tag code gets PO1Status "1" and field 1 "1".
//          PO 99999999 (stock without an order) is taken as it comes.
//        INVX and INVU answer "0". An accepted INVX range waits for the INVT of the terminal
//          id at +7.
//        INVT answers the ranges waiting for its terminal id (+7 of item 0), 10 a page, from the
//          key at +4 ("0" the first page); the next page's key goes into +4 of item 0, empty
//          after the last page. A request with "D" at +8 gets no items and drops the ranges.
//        Script keys: "<TransType>:<tag code>/<first serial>" (item 0) and "INVQ:<PO>", then
//          "type:<TransType>". A scripted PO1Status other than "0" is a refusal: nothing is
//          booked and field 1 carries that code too.
// A scripted case overrides fields of the reply or answers with an error text, raw text or a
// fault. Its key is a control number or inquiry reference, "<TransType>:<detail>" (the detail
// being what the family names: a control number, a reference, "<tag code>/<first serial>", a
// PO number) or "type:<TransType>"; keys are case-insensitive and the most specific key that a
// record names wins. "<key>#<n>" answers only the first n matching exchanges, after which the
// rules answer again.
class TStateHostRules {
public:
    // The fee of one audit of a deal's documents ($5.00), as the station tells the clerk.
    static constexpr int AuditFeeCents = 500;
    // Close: the link is closed without an answer.
    enum TKind { Reply, ErrorText, Drop, Garbage, Silent, Close };
    struct TAnswer {
        TKind Kind = Reply;
        QByteArray Text;
    };
    struct TScriptCase {
        QMap<QString, QString> Fields;  // set into the reply after the rules
        QString Directive;  // "", "ERROR", "RAW", "DROP", "GARBAGE", "SILENT", "LOST", "CUT", "CLOSE", "LATE"
        QString Text;       // error text, raw reply, or the characters a cut reply keeps
        int Uses = -1;                  // exchanges left to answer; -1 without limit
    };

    // The host's calendar: the given day for good, or without one the clock's day at each
    // answer, so a host left running over midnight dates the next day's deals by that day.
    explicit TStateHostRules(const QDate& today = QDate()) : Today(today) {}

    // Reads a script: one case a line, "<key>[#<uses>] <directive>" where the directive is
    // either "Field=Value|Field=Value..." or "!ERROR text", "!RAW text", "!DROP", "!GARBAGE",
    // "!SILENT" (the host does no work), or one of the faults after the host did its work (a
    // registration processed and kept as for any answer): "!LOST" its reply is lost on the way
    // (half a frame, then the link closes), "!CUT [n]" its reply arrives cut before its closing
    // "%" (its first n characters, half of it without n), "!CLOSE" the link is closed without a
    // reply, "!LATE" no reply ever comes. In a value "\|" stands for "|" and "\\" for a
    // backslash, so a value can carry a host list. Blank lines and lines starting with "#" are
    // skipped. False with the line's number in error for a line it cannot read.
    bool LoadScript(const QString& path, QString* error = nullptr);
    // Reads a seed file of fictional customers and vehicles that inquiries find besides the
    // kept deals. One record a line, fields separated by "|"; blank lines and "#" lines skipped:
    //   CUSTOMER|custno|type|first|middle|last|suffix|dob|fid|dl|ssn|street1|street2|city|state|zip|county
    //   VEHICLE|vin|plate|title|year|make|body|type|weight|odometer|model|owner custno[,custno2][|lessee custno]
    // False with the line's number in error for a line it cannot read.
    bool LoadSeed(const QString& path, QString* error = nullptr);
    void AddCase(const QString& key, const TScriptCase& scriptCase) { Script.insert(key.trimmed().toUpper(), scriptCase); }
    // The first of the keys (most specific first) that has a case with uses left; takes one use.
    // Null when none applies.
    const TScriptCase* TakeCase(const QStringList& keys);

    TAnswer Answer(const QByteArray& request);

    // The fees a company's deals paid on a day, as the maker's host hands them to the day's
    // accounting posting: each deal the host accepted that day and still holds (a backed-out one
    // paid nothing), with its fee total in cents, by control number.
    struct TDayFee {
        QString Control;
        qint64 Cents = 0;
    };
    QList<TDayFee> DayFees(const QString& company, const QDate& day) const;

    void SetPageSize(int size) { PageSize = qBound(1, size, 255); }
    void SetToday(const QDate& today) { Today = today; }
    // The reviewer approves: a status request for documents under review finds them approved
    // (as the state's reviewer would after a while). Off by default: they stay under review.
    void SetApproveDocuments(bool on) { ApproveDocuments = on; }
    // The VIN check digit rule (weights and transliteration of the North American VIN).
    static bool IsValidVin(const QString& vin);
    int DealCount() const { return int(Deals.size()); }
    // How often the host took the deal, by the transaction type taken (REGT, PEND, PNDR, RENC):
    // a type taken twice is a double registration. Kept in the store.
    QMap<QString, int> Taken(const QString& company, const QString& control) const {
        return Deals.value(DealKey(company, control)).Taken;
    }
    // Keeps the deals and their document statuses in a file, so that they survive a restart:
    // reads it when it exists, and rewrites it (to a temporary name, then renamed) after every
    // exchange that changed a deal. False with the reason for a file it cannot read.
    bool SetStore(const QString& path, QString* error = nullptr);
    bool SaveStore(QString* error = nullptr) const;

private:
    bool ApproveDocuments = false;
    struct TPerson {
        QString CustNo, Type, First, Middle, Last, Suffix, DOB, FID, DL, SSN, Street1, Street2, City, State, Zip,
            County;
    };
    struct TVehicle {
        QString VIN, Plate, Title, Year, Make, Body, Type, Weight, Odometer, Model;
        bool New = false;
        QList<TPerson> Owners;
        QList<TPerson> Lessees;
    };
    struct TDocuments {
        QString DocStatus;  // VehRecallInd the host keeps
        int HandIns = 0;    // document bundles handed in
    };
    struct TDeal : TDocuments {
        TSimRow Main;
        QDate Processed;
        QChar State;  // P pending, R registered, X voided
        QMap<QString, int> Taken;  // registrations kept, by transaction type
    };

    void AnswerTitle(TSimRow& row);
    // A DOCU record on the documents of a kept deal or of one not registered yet.
    void AnswerDocuments(TSimRow& row, TDocuments& documents, const QString& state);
    void AnswerRegistration(TSimRow& row);
    void KeepDeal(const TSimRow& row);
    bool RecoverQueued(TSimRow& row, const QString& key);
    QByteArray StoreText() const;
    void Store();  // rewrites the store when the deals changed
    void AnswerInquiry(TSimRow& row, bool byName);
    QList<TVehicle> KnownVehicles() const;
    // The state's record of the plate a renewal names (its whole VIN, vehicle and owners); false
    // when the state holds no vehicle with a whole VIN for it.
    bool HeldVehicleOfPlate(const TSimRow& row, QString& plate, TVehicle& held) const;
    // A renewal's answer carries the state's record of the renewed plate: the vehicle and its
    // owners as the state holds them, whatever the station sent beside the VIN's last four.
    static void AnswerFromStateRecord(TSimRow& row, const TVehicle& held);
    const TPerson* SeedPerson(const QString& custNo) const;
    void AnswerList(TSimRow& row);
    void AnswerInventory(TSimRow& row, bool refused);
    int PackOf(const QString& tagCode) const;
    static void Reject(TSimRow& row, const QString& statusField, const QString& message);
    QString DealKey(const QString& company, const QString& control) const;
    QDate Day() const { return AnswerDay; }

    QDate Today;
    QDate AnswerDay;  // the day of the answer being made
    int PageSize = 200;
    QMap<QString, TScriptCase> Script;
    QMap<QString, TDeal> Deals;  // by company/control, in key order
    QMap<QString, TSimRow> Queued;  // registrations taken while "not available", by company/control
    QMap<QString, TDocuments> Unregistered;  // documents of deals the host does not keep yet, by company/control
    QList<TPerson> SeedCustomers;
    QList<QStringList> SeedVehicles;  // VEHICLE lines, owners resolved when asked
    struct TOrderLine {
        QString TagCode;
        int Ordered = 0;
        int Received = 0;
        bool Closed = false;
    };
    struct TRange {
        QString TagCode, Count, First, Last;
    };
    QMap<QString, QMap<QString, QList<TOrderLine>>> Orders;   // company -> PO number -> lines
    QMap<QString, QMap<QString, QList<TRange>>> Transfers;    // company -> terminal id -> ranges
    int NextPo = 10000001;
    qint64 NextTransaction = 100000001;
    bool KeepPending = false;  // the registration answered is kept if its reply leaves accepted
    QString StorePath;
    QByteArray Saved;          // the store's text as last written or read
};
