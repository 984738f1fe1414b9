#pragma once
#include <QString>

#include "reports/stateforms/ConfigSet.h"

class TCfgSetup;

// The entry point of state-form printing: one object per press of "DMV Forms" in the
// registration list (once per selected deal) or the entry form (once). Finds the deal's deal
// type, takes its configuration, shows "Print Reports" when the options ask for it, and prints
// the chosen forms. "Apply to All the Selected Deals" makes the first deal's choices hold for
// the rest of the press. Nothing is returned: every failure is shown and logged, and so is a
// deal that gets no forms (no deal type, or no forms set for it) and a configured printer that
// is no longer installed (the station's default printer prints instead).
class TDmvPrint {
public:
    // setup: the program-wide setup object unless given.
    explicit TDmvPrint(TCfgSetup* setup = nullptr);

    void PrintDmvForms(const QString& cmpy, const QString& regt, const QString& ctrl, int seldealscnt);

    // The deal's deal-type key (the setup's DealKey column, cut to 2 characters); empty on
    // any failure.
    QString GetDealKey(const QString& regt, const QString& ctrl);
    // The text of column fld of the deal ctl in table src of folder dbn; empty on any failure.
    static QString ReadDealField(const QString& dbn, const QString& src, const QString& fld, const QString& ctl);
    void PrintOverride(const TConfig& config, bool override);
    // What the clerk is told of a deal that gets no forms: no deal type, or none set for it.
    static QString NoDealTypeText(const QString& control, const QString& column);
    static QString NoFormsText(const QString& control, const QString& key);

    bool Override() const { return bOverrideFlg; }
    // How many times the dialog was shown in this press (for the callers' tests).
    int DialogsShown() const { return m_dialogs; }

private:
    TCfgSetup* m_setup;
    bool bOverrideFlg = false;
    TConfig m_DefConfig;
    int m_dialogs = 0;
};
