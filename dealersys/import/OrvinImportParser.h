#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// Turns one deal of the dealer-information service (a comma text of key=value pairs) into
// registration field=value pairs by the mapping file "OrvinImport.ini": the sections
// "FieldMap", "LeaseOwner" (lease deals only), "CoOwner1" (purchases only), "CoOwner2" map deal
// keys to fields in key order; "CalcFields" computes fields by named functions.
//
// Money comes out as exact cents; a date built from a year and today's month and day that does
// not exist (29 February in another year) becomes the last day of that month.
class TOrvinImportParser {
public:
    using TPairs = QList<QPair<QString, QString>>;

    TOrvinImportParser() = default;
    // Reads the mapping file; false when it cannot be read.
    bool LoadMapping(const QString& iniPath);
    void SetMapping(const QMap<QString, TPairs>& sections) { Sections = sections; }

    // The deal data of one result line.
    static QMap<QString, QString> ParseDeal(const QString& line);
    // Fills Pairs from a deal; false when an error occurred.
    bool BuildKVList(const QMap<QString, QString>& deal, const QDate& today);
    TPairs Pairs;

    // One "CalcFields" function: whether it sets its field, and the value.
    static bool CalcField(const QString& function, const QStringList& params, const QMap<QString, QString>& deal,
                          const QDate& today, QString& value);

    static inline const QStringList SectionOrder = {QStringLiteral("FieldMap"), QStringLiteral("LeaseOwner"),
                                                    QStringLiteral("CoOwner1"), QStringLiteral("CoOwner2"),
                                                    QStringLiteral("CalcFields")};

private:
    QMap<QString, TPairs> Sections;
};
