#pragma once
#include <QDate>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// What the main window's report commands need of the rest of the program: settings, the
// current company, the host link, the recovery run and the platform's dialogs. The main window's
// wiring fills it; tests fill what they drive. A function left empty does what is named beside it.
struct TReportCommandServices {
    std::function<int()> StationType;        // setting StationType; 0
    std::function<QString()> DMVLicense;     // current company's DMV licence; ""
    std::function<QString()> MarlowCode;     // current company's host code; ""
    std::function<QString()> CompanyPath;    // current company's folder; ""
    // The host link for the list of processed deals (central title-clerk station); the
    // program's host link (HostOpen, RequestRecoveryList, HostClose).
    std::function<int(const QString& companyCode, bool unattended)> HostOpen;
    std::function<bool(const QString& reqType, QStringList& list, bool showMessages, const QDate& from,
                       const QDate& to)>
        RequestRecoveryList;
    std::function<void()> HostClose;
    // Recovers the deals from the host through the recovery window without showing it; nothing.
    std::function<void(const QStringList& controls)> TransmitRecoveredDeals;
    // Empties the company's QA fee table; nothing.
    std::function<void()> PurgeQADebitFeeDB;
    // A save-file name (filter in the "Text (*.ext)|*.ext|..." form); "" when cancelled. A save
    // dialog when empty.
    std::function<QString(QWidget* owner, const QString& filter)> SaveFileName;
    // The program's help (the web help); nothing.
    std::function<void()> Help;
    // Where the bundle dialog's top-left corner goes (screen position); Qt's placement.
    std::function<QPoint()> BundleOrigin;

    int CurrentStationType() const { return StationType ? StationType() : 0; }
    QString CurrentDMVLicense() const { return DMVLicense ? DMVLicense() : QString(); }
    QString CurrentMarlowCode() const { return MarlowCode ? MarlowCode() : QString(); }
    QString CurrentCompanyPath() const { return CompanyPath ? CompanyPath() : QString(); }
    int OpenHost(const QString& companyCode, bool unattended) const;
    bool RequestList(const QString& reqType, QStringList& list, bool showMessages, const QDate& from,
                     const QDate& to) const;
    void CloseHost() const;
    QString AskSaveFileName(QWidget* owner, const QString& filter) const;
};
