#pragma once
#include <QDateTime>
#include <QStringList>
#include <QString>
#include <QStringList>
#include <functional>

#include "hostlink/inquiry/InqRec.h"
#include "hostlink/vin/VinAnswer.h"
#include "shell/QuorTypes.h"

class QWidget;
class TDataSet;
class TTable;

// What the registration entry form needs of the inventory, the host inquiries, the VIN decoder,
// the report dispatcher, the settings and the main window. The composition root fills it; tests
// fill the parts they drive. A function left empty does what is named beside it.
struct TRegEntryServices {
    // Sets an inventory item's status letter (the inventory's InvUpdate); true when it FAILED.
    // Empty: the item cannot be changed (true).
    std::function<bool(QChar status, const QString& serial, const QString& invType, const QDateTime& at,
                       const QString& control, const QString& reason)>
        InvUpdate;
    // A VIN decoder of one entry form: the form asks for it when it is made and frees it when
    // it goes, so a service that fell back to the local decoder is tried again by the next
    // form. Empty (or an empty decoder): no decoder in this form. quiet: the decoder shows no
    // box of its own (the answer's reason was told before).
    using TVinDecoder = std::function<bool(const QString& vin, TVinAnswer& answer, bool quiet)>;
    std::function<TVinDecoder()> NewVinDecoder;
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
    // The form wrote deal rows others show (a deal added, saved, sent, backed out or deleted),
    // told once per turn of the event loop; nothing.
    std::function<void()> DealsChanged;
    // Settings of CONFIG.INI by name (NewRegType, NewTransProc, NewDefTemplate, NewInqResults,
    // LastTemplateUsed, TemplateOption); the default / nothing.
    std::function<int(const QString& key, int def)> IntSetting;
    std::function<void(const QString& key, int value)> SetIntSetting;
    // The processing setting RegProcType (0 one-step, 1 two-step, 2 both); 1.
    std::function<int()> RegProcType;
    // The company's proposed next control number; "". Advances its numbering past a number; nothing.
    std::function<QString()> NextControl;
    std::function<void(const QString& control)> PutNextControl;
    // Sends preload inquiry rows (the host's inquiry sender, preload mode); false.
    std::function<bool(TTable& inqTable, QStringList& references)> PreloadInquiries;
    // Sends deals to the host (the registration sender); false. Whether the last send found the
    // host link closed; false.
    std::function<bool(QStringList& controls)> SendToHost;
    std::function<bool()> HostLinkFailed;
    // Prints the state forms of a deal; empty: DMV Forms stays disabled.
    std::function<void(const QString& control)> PrintDmvForms;
    // Shows message lines in the "Messages" list; empty: TfrmMsgList.
    std::function<void(const QStringList& lines)> ShowMessageList;
    // The main window's document-loading switch and replacement-temporary-tag flag; false.
    std::function<bool()> LoadDocs;
    std::function<bool()> ReplacementTempTag;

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
    int Setting(const QString& key, int def) const { return IntSetting ? IntSetting(key, def) : def; }
    void SetSetting(const QString& key, int value) const {
        if (SetIntSetting)
            SetIntSetting(key, value);
    }

    static const TRegEntryServices& Current();
    static void Set(const TRegEntryServices& services);
};
