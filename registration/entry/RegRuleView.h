#pragma once
#include <QString>
#include <QStringList>

#include "registration/entry/RegEntryControls.h"

// What the entry form's plain rules read of the deal and its controls, and the changes they
// make. The form answers from its widgets; the rules' tests answer from a table of values.
// Names are the controls' object names; a name the view does not know reads empty, disabled
// and unchecked, and changes to it are ignored.
class TRegRuleView {
public:
    virtual ~TRegRuleView() = default;
    // A code list's code of the shown item; any other control's text (a check box "Y"/"N").
    virtual QString Code(const QString& name) const = 0;
    // The shown text (a code list's whole item text).
    virtual QString Text(const QString& name) const = 0;
    // A code list shows its first item.
    virtual bool FirstItem(const QString& name) const = 0;
    virtual bool Checked(const QString& name) const = 0;
    virtual bool Enabled(const QString& name) const = 0;
    virtual bool ParentVisible(const QString& name) const = 0;
    virtual QStringList PageControls(TRegPage page) const = 0;
    // Switches the controls; with clear (and enable off) their values are emptied first.
    virtual void EnableControls(bool enable, const QStringList& names, bool clear) = 0;
    virtual void SetVisible(const QString& name, bool visible) = 0;
    virtual void ClearValue(const QString& name) = 0;
};

// The deal-level inputs of the rules (the form's deal record, station and company).
struct TRegDeal {
    QString Letter;        // status letter; empty counts as "I"
    QString TagCode;       // type of registration
    QString TransType;
    QString VehType;       // vehicle-use code of the deal record
    QString GVW;           // gross weight of the deal record (annual plates)
    QString RegCertFee;    // link of a temporary tag to its deal
    QString VehTransmissionType;
    int DocStatus = 0;
    bool Renewal = false;
    bool InTransmission = false;
    bool VinCheckSumFailed = false;
    bool WaitingForDecal = false;  // the deal still waits for its decal item
    QString CompanyType;           // letter of " DSFREC": "S" salvage, "C" consolidated dealer, ...
    QString CompanyCoType;         // co-type letter of the company

    QString EffectiveLetter() const { return Letter.isEmpty() ? QStringLiteral("I") : Letter; }
};
