#pragma once
#include <QString>

class TfrmRegEntry;

// The entry form's commands around the deals it lists: New, Type, Remove, DMV Forms and Exit,
// the temporary tag, the links and print menus, and the pop-up of the control-number list
// (change of control number, validation jump). It builds those menus on the form and works on
// the form's deal list, deal record and deal store; it owns no state of its own.
class TRegEntryCommands {
public:
    explicit TRegEntryCommands(TfrmRegEntry& form) : Form(form) {}
    // The Delete, Temp Tag, Print and Links actions and the control-number list's pop-up.
    void Build();

    void New();
    void ChangeType();
    void Remove();
    void PrintDmvForms();
    void Exit();
    // Temp Tag is offered for a deal whose letter and purchase date allow one.
    void UpdateTempTag();
    // Asks for the tag, makes its deal from the shown one and sends it; the form then shows it.
    void TempTag();

    void OpenLink(const QString& address);
    void OpenStateLink();
    void OpenNmvtisLink();
    void OpenInsuranceLink();
    void OpenAddressLink();
    void OpenFormsLink();

    void PrintMessages();
    void PrintFull();

    // Enables the pop-up's items for the shown deal and company.
    void PreparePopup();
    void ToggleValidationJump();
    void ChangeControlNumber();

    // Loads the shown deal again without saving the screen over what was just written to its row.
    static void ReloadShown(TfrmRegEntry& form);

private:
    // The tag's deal from the shown one (or its parent), under the certificate given in newControl
    // (the data module may change it); its letter. False (and said) when it could not be made.
    bool MakeTempTag(const QString& reason, QString& newControl, QString& letter);
    void PrintDeal(int kind);

    TfrmRegEntry& Form;
};
