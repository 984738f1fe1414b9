#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

#include "hostlink/vin/VinAnswer.h"

class QProgressDialog;

// One Get Deals run, as the clerk sees it: what the run has to say about single deals (a VIN
// the decoder could not decode, a deal or file refused) goes to the import log ("ImpError.log"
// in the import folder), never to a box per deal, and the run ends with one summary that names
// what was refused and offers to show that log in the program's log viewer. Lines the
// importers of the run (plug-ins among them) append to that log count as refusals too.
// Runs nest: a run started while another is active joins it, and only the outermost one
// sums up. Without an active run a deal's warning is shown as a box.
class TImportRun {
public:
    // importDir: the import folder of the deal files; when empty, the log goes to logFolder.
    explicit TImportRun(const QString& importDir, const QString& logFolder = QString());
    ~TImportRun();
    TImportRun(const TImportRun&) = delete;
    TImportRun& operator=(const TImportRun&) = delete;

    static TImportRun* Active();
    bool Outermost() const { return Outer == nullptr; }
    QString LogPath() const;

    // The deal's VIN could not be decoded, for reason: one log line per deal and reason.
    static void VinNotDecoded(const QString& control, const QString& vin, const QString& reason);
    int UndecodedVins() const;
    // What the decoder answered for vin earlier in the run (the driver's copy and the list's
    // pass both decode every deal): nullptr when it was not asked yet or no run is active.
    static const TVinAnswer* DecodedVin(const QString& vin);
    static void KeepDecodedVin(const QString& vin, const TVinAnswer& answer);
    // A deal or file (subject) that was not imported, for reason: a log line and a summary line.
    static void Refused(const QString& subject, const QString& reason);
    // The summary lines of what was refused so far ("subject: reason").
    QStringList Refusals() const;

    // The outermost run's one message at its end ("2,000 deals imported, 2,000 with a VIN the
    // decoder does not know: see the import log"), asking whether to open the log; nothing
    // when no deal had anything to say. Joined runs show nothing.
    void Finish(int imported);
    static QString SummaryText(int imported, int undecoded);
    // The summary with the refusals named (at most MaxNamed, the rest counted).
    static QString SummaryText(int imported, int undecoded, const QStringList& refusals);
    static constexpr int MaxNamed = 25;
    // How a deal that cannot be stored for a full disk names it: the folder of the company's
    // data (whose disk is full) and what is free there, as the start and the backup tell it.
    static QString FullDiskText(const QString& companyFolder);

    // The import log in the program's log viewer (its Clear Log deletes the file).
    static void ShowLog(const QString& path);

private:
    void Log(const QString& message);

    TImportRun* Outer = nullptr;
    QString Path;
    QSet<QString> Undecoded;  // control numbers
    QHash<QString, TVinAnswer> Decoded;  // VIN: the decoder's answer
    QSet<QString> Logged;     // control number and reason of each line written
    QStringList RefusedLines; // summary lines of refusals told through Refused
    qint64 LogStart = -1;     // size of the log when the run began (-1: no log then)
    bool Finished = false;
};

// Progress of the deals of a long import step ("<what> n of m Deal(s)"), shown when the step
// takes longer than a moment; nothing without a widget application.
class TImportProgress {
public:
    TImportProgress(const QString& caption, int total);
    ~TImportProgress();
    // Deal n (from 1) of the total is being worked on.
    void Step(const QString& what, int n);

private:
    static constexpr qint64 StepMs = 100;
    std::unique_ptr<QProgressDialog> Dialog;
    QElapsedTimer Shown;  // the last time the window moved
    int Total = 0;
};
