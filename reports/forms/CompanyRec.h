#pragma once
#include <QString>

// Snapshot of the current company as the printed documents show it, each text cut to its
// printed width (name 30, DMV licence 11, DMV code 9, address 30, phone 15). City, state, zip
// and the company type ride along for the letter head, the completed reports and the
// temporary tag's dealer name.
struct TCompanyRec {
    QString Name;
    QString DMVLicense;
    QString DMVCode;
    QString Address;
    QString Phone;
    QString City;
    QString State;
    QString Zip;
    QString MarlowCode;                 // the company's customer number at the host (CMF)
    bool IsDealer = false;              // company type dealer: daily totals print
    bool IsConsolidatedDealer = false;  // temporary tag names the consolidated dealer

    // Cuts every text to its width.
    void Cut();
};
