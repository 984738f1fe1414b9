#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// Scripted cases of the dealer-system simulator, per voucher date (yyyymmdd). A script file
// holds one case a line, "#" starts a comment:
//   <yyyymmdd> <case> [text]
// The cases a date may have (the answering rules name them):
//   baduser [text]        the user check answers ErrorText
//   reject [text]         the journal header is refused (RtnCode 8, ErrorMessage)
//   notransid             the header answers RtnCode 0 without a transaction id
//   sendline <text>       the header answers a Sendline
//   detailerrors          the detail answers errors; the error request lists two messages
//   fault <kind> [step]   refuse|silent|garbage|drop|noetx for every step of the date, or one
class TDmsHostScript {
public:
    struct TCase {
        QString Name;
        QString Text;
    };

    bool Load(const QString& path, QString* error = nullptr);
    bool Parse(const QString& text, QString* error = nullptr);
    // The case of that name for the date, or nullptr.
    const TCase* Find(const QString& date, const QString& name) const;
    QList<TCase> CasesOf(const QString& date) const { return Cases.value(date); }

private:
    QHash<QString, QList<TCase>> Cases;
};
