#pragma once
#include <QDateTime>
#include <QString>

// Whether the user must be asked to accept the confidentiality agreement of a company, from
// "ConfdAgree.ini" in the company folder (section "AGREEMENT": UCA "SUCCESS" when accepted,
// LastUCADate the date-time of the acceptance in the settings' text form). Computed once, at
// creation; a missing file or key reads as not accepted, with date 0. Read only: nothing here
// writes the file.
class TConfidAgreement {
public:
    // companyPath: the company folder (with or without trailing separator); empty for none.
    explicit TConfidAgreement(const QString& companyPath);

    void InitializeConfidAgreeData();
    bool Accepted() const { return FAccepted; }
    // More than 365 whole days lie between LastUCADate and now.
    bool YearLapsed() const { return FYearLapsed; }
    bool PromptUserForAgree() const { return FYearLapsed || !FAccepted; }
    QDateTime LastUCADate() const { return FLastDate; }
    // LastUCADate as a short date text.
    QString UCALastAceeptDate() const;
    const QString& IniFileName() const { return FIniFile; }

private:
    QString FIniFile;
    bool FAccepted = false;
    bool FYearLapsed = false;
    QDateTime FLastDate;
};
