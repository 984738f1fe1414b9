#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

#include "hostlink/sender/HostRules.h"

class TDataSet;
class TRegDataModule;

// What the registration sender needs of the layers above it (report dispatcher, inventory)
// and of the settings, plugged in by the composition root; tests fill the parts they drive.
// A function left empty does what is named beside it.
struct THostServices {
    TRegDataModule* DataModule = nullptr;  // TRegDataModule::Instance()

    // Prints one report kind over its selection of the reply table (the dispatcher's shared
    // query, values bound), to the preview window when toWindow, else to the printer. Raises
    // std::exception when printing fails. Empty: nothing is printed.
    std::function<void(THostReport kind, const THostReportSelection& rows, bool toWindow)> PrintReport;
    // The report dispatcher reads registration rows from the reply table while set; nothing.
    std::function<void(bool)> UseCommRegt;
    // The dispatcher's cover-sheet flag IsPrintAfterUpdate2; nothing.
    std::function<void(bool)> PrintAfterUpdate2;
    // Moves the plate and decal items of the positioned deal to the status ("T", "P") and posts
    // the deal with them. Empty: no item moves (the deal is not posted here).
    std::function<void(const QString& status, TDataSet& deal)> ModifyInv;

    // Settings: RPTPullTicket, RPTFull, RPTRenewal (false), FullPrint (0).
    std::function<bool()> RPTPullTicket, RPTFull, RPTRenewal;
    std::function<int()> FullPrint;
    // The active company is a dealer (ctDealer); true.
    std::function<bool()> CompanyIsDealer;
    // Appends a line to the error log; nothing.
    std::function<void(const QString&)> LogError;

    bool Flag(const std::function<bool()>& f, bool otherwise = false) const { return f ? f() : otherwise; }

    static const THostServices& Current();
    static void Set(const THostServices& services);
};
