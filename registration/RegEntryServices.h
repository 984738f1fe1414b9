#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "hostlink/inquiry/InqRec.h"
#include "shell/QuorTypes.h"

class QWidget;
class TDataSet;

// What the VIN decoder answers for a VIN.
struct TRegVinAnswer {
    bool CompletelyValid = false;
    QString Make, Body, Year, Model, Weight, VehType;
};

// What the registration entry form needs of the inventory, the host inquiries, the VIN decoder,
// the report dispatcher, the settings and the main window. The composition root fills it; tests
// fill the parts they drive. A function left empty does what is named beside it.
struct TRegEntryServices {
    // Sets an inventory item's status letter (the inventory's InvUpdate); true when it FAILED.
    // Empty: the item cannot be changed (true).
    std::function<bool(QChar status, const QString& serial, const QString& invType, const QDateTime& at,
                       const QString& control, const QString& reason)>
        InvUpdate;
    // Decodes a VIN; empty: no decoder in this form.
    std::function<bool(const QString& vin, TRegVinAnswer& answer)> DecodeVin;
    // A name inquiry at the host (shows the host's message itself); false when nothing was found
    // or the host could not answer. Empty: false.
    std::function<bool(TInqRec& rec)> GetNameInquiry;
    // The current row of deal still waits for an inventory item of the kind ('P' plate, 'S'
    // decal); false.
    std::function<bool(TDataSet& deal, QChar kind)> IsTempRegistration;
    // The setting InquiryPrint of the application object; 1 / nothing.
    std::function<int()> InqPrint;
    std::function<void(int)> SetInqPrint;
    // Station type setting; 0.
    std::function<int()> StationType;
    // Company type letter of " DSFREC" and co-type letter of the current company; "D" / "".
    std::function<QString()> CompanyType;
    std::function<QString()> CompanyCoType;
    // The ValJump setting; true.
    std::function<bool()> ValJump;
    // A default web browser is set up; false. Opens an address; nothing.
    std::function<bool()> HasDefaultBrowser;
    std::function<void(const QString& url)> OpenUrl;
    std::function<QString()> LienholderURL;
    // The main window: company choice, caption of the active child, the form closed; nothing.
    std::function<void(bool)> EnableCompanyChoice;
    std::function<void(const QString&)> SetActiveCaption;
    std::function<void()> FormClosed;
    // The main window's document-loading switch and replacement-temporary-tag flag; false.
    std::function<bool()> LoadDocs;
    std::function<bool()> ReplacementTempTag;

    // The host sender: sends the listed deals (the list may change) and answers whether the link
    // opened and at least one deal was accepted or taken offline. Empty: no host, false.
    std::function<bool(QStringList& controls)> SendToHost;
    // Backs the positioned offline deal out locally; nothing.
    std::function<void(QStringList& controls)> BackoutDeal;
    // Removes a deal's document bundle and images; nothing.
    std::function<void(const QString& control)> DeleteDealDocuments;
    // The settings IssueTempTag and RPTDecal; false. ValJump written; nothing.
    std::function<bool()> IssueTempTag;
    std::function<bool()> RPTDecal;
    std::function<void(bool)> SetValJump;
    // The communications library's token for the NMVTIS link and the product version; "".
    std::function<QString(const QString& cmf, const QString& version, const QString& userId)> GetToken;
    std::function<QString()> ProdVer;
    // The entry form's dialogs (tests answer them); empty: the dialog is shown.
    std::function<bool(QWidget* parent)> AskBackout;
    std::function<bool(QWidget* parent, QString& certificate, QString& reasonCode)> AskTempTag;
    std::function<bool(QWidget* parent, const QString& serial, int correctionInvType, QString& statusCode)>
        AskCorrection;
    std::function<bool(QWidget* parent, QString& controlNumber)> AskControlNumber;

    // The answers above with their defaults filled in.
    QString CompanyTypeLetter() const { return CompanyType ? CompanyType() : QStringLiteral("D"); }
    QString CompanyCoTypeLetter() const { return CompanyCoType ? CompanyCoType() : QString(); }
    bool FniStation() const { return StationType && StationType() == stFnI; }

    static const TRegEntryServices& Current();
    static void Set(const TRegEntryServices& services);
};
