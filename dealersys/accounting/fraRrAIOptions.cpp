/*
 * Builds the frame for the R&R accounting interface record and ties its boxes to the table fields.
 * The constructor creates the boxes, lays them out and ends with EnterFrame; LoadControls copies
 * the record into them, and a newly chosen transaction code goes back through Store at once.
 * FTransCodeChanged remembers such a change until HeaderCleanUp has emptied the matching items of
 * the posting template header. HeaderCleanUp runs from LeaveFrame and before the template editor,
 * so the editor does not open on leftovers of the old code.
 */
#include "dealersys/accounting/fraRrAIOptions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

#include "database/engine/Table.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/frmRrAIPostTmplt.h"

TfraRrAIOptions::TfraRrAIOptions(QWidget* parent) : TfraAIOptions(TdmdAI::Instance()->tblRrAcctgIntrfc, parent) {
    setObjectName("fraRrAIOptions");
    OpenTemplateEditor = [this] {
        TfrmRrAIPostTmplt editor(*TdmdAI::Instance(), this);
        editor.exec();
    };
    auto* group = new QGroupBox(QStringLiteral("R&&R Accounting Interface Information"), this);
    edtProcSysID = BoundEdit("ProcSysID", 25);
    cboTransCode = CodeCombo({"GEJ", "CDJ"});
    cboTransCode->setObjectName("cboTransCode");
    // The comparison has to come before Store, while Text still gives the old code. Choosing the
    // same entry again leaves the flag as it was.
    connect(cboTransCode, &QComboBox::activated, this, [this](int index) {
        const QString code = cboTransCode->itemText(index);
        if (code != Text("TransCode"))
            FTransCodeChanged = true;
        Store("TransCode", code);
    });
    edtHostDmsIpAddress = BoundEdit("HostDmsIpAddress", 35);
    edtTimeOut = TimeOutEdit();
    edtTransOptType = BoundEdit("TransOptType", 15);
    edtTransOptType->setEnabled(false);
    edtTransOptType->setToolTip(QStringLiteral("The only allowable transction type is Insert"));
    edtClientID = BoundEdit("ClientID", 15);
    edtClientID->setEnabled(false);
    edtClientID->setToolTip(QStringLiteral("Transaction is created by Marlow"));
    edtLoginPassword = BoundEdit("LoginPassword", 15);
    edtLoginPassword->setEchoMode(QLineEdit::Password);
    edtVCFlag = BoundEdit("VCFlag", 10);
    edtVCFlag->setEnabled(false);
    edtOrigSysID = BoundEdit("OrigSysID", 15);
    edtOrigSysID->setEnabled(false);
    edtBranchNo = BoundEdit("BranchNo", 15);
    cboPostingTrigger = LetterCombo("PostingTrigger", {"OVERNIGHT PROCESSING", "MANUAL PROCESSING"});
    edtLoginName = BoundEdit("LoginName", 35);
    edtPortNumber = BoundEdit("PortNumber", 15);
    edtScriptName = BoundEdit("ScriptName", 35);

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("System Identifier:"), edtProcSysID);
    form->addRow(QStringLiteral("Transaction Code:"), cboTransCode);
    form->addRow(QStringLiteral("Host DMS IP Address:"), edtHostDmsIpAddress);
    form->addRow(QStringLiteral("Time Out (seconds):"), edtTimeOut);
    form->addRow(QStringLiteral("Transaction Operation Type:"), edtTransOptType);
    form->addRow(QStringLiteral("Created By:"), edtClientID);
    form->addRow(QStringLiteral("Login Password:"), edtLoginPassword);
    form->addRow(QStringLiteral("VC Flag:"), edtVCFlag);
    form->addRow(QStringLiteral("Origin Identifier:"), edtOrigSysID);
    form->addRow(QStringLiteral("Branch Number:"), edtBranchNo);
    form->addRow(QStringLiteral("Generate Posting:"), cboPostingTrigger);
    form->addRow(QStringLiteral("User ID:"), edtLoginName);
    form->addRow(QStringLiteral("Port Number:"), edtPortNumber);
    form->addRow(QStringLiteral("Host Script Name:"), edtScriptName);
    Arrange(group);
    // Comes last, when all the boxes exist and are laid out.
    EnterFrame();
}

TfraRrAIOptions::~TfraRrAIOptions() { CloseTable(&TdmdAI::CloseRrAcctgIntrfc); }

void TfraRrAIOptions::LoadControls() {
    const std::pair<QLineEdit*, const char*> edits[] = {
        {edtProcSysID, "ProcSysID"},     {edtHostDmsIpAddress, "HostDmsIpAddress"}, {edtTimeOut, "TimeOut"},
        {edtTransOptType, "TransOptType"}, {edtClientID, "ClientID"},               {edtLoginPassword, "LoginPassword"},
        {edtVCFlag, "VCFlag"},           {edtOrigSysID, "OrigSysID"},               {edtBranchNo, "BranchNo"},
        {edtLoginName, "LoginName"},     {edtPortNumber, "PortNumber"},             {edtScriptName, "ScriptName"}};
    for (const auto& [edit, field] : edits)
        edit->setText(Text(field));
    // The letters follow the order of the list entries: G for GEJ is index 0, C for CDJ is index
    // 1. Keep both in step when an entry is added; the same goes for O and M of the posting
    // trigger.
    cboTransCode->setCurrentIndex(CodeIndex(Text("TransCode"), "GC"));
    cboPostingTrigger->setCurrentIndex(CodeIndex(Text("PostingTrigger"), "OM"));
}

void TfraRrAIOptions::HeaderCleanUp() {
    // With CDJ the items stay, and so does the flag, so a later switch back to GEJ is still
    // cleaned up.
    if (!FTransCodeChanged || Text("TransCode") == "CDJ")
        return;
    TdmdAI& ai = *TdmdAI::Instance();
    TTable& header = ai.tblAIPostTmpltHdr;
    // Remembers whether the template was already open, so that a user who has it open does not
    // lose it at the end.
    const bool wasOpen = header.Active();
    ai.OpenAIPostTmplt();
    if (!header.IsEmpty()) {
        header.Edit();
        for (const char* f : {"BankCode", "JournalNo", "VendorNo"})
            header.FieldByName(f).Clear();
        header.Post();
        ai.UpdateVersion(header);
    }
    if (!wasOpen)
        ai.CloseAIPostTmplt();
    // Reset only after everything went through; an exception on the way leaves the clean-up due
    // for the next call.
    FTransCodeChanged = false;
}

void TfraRrAIOptions::LeaveFrame() {
    TdmdAI& ai = *TdmdAI::Instance();
    // An untouched or empty record gets no new version and no clean-up, while the refresh of the
    // enabled state and the accounting button below happens in either case.
    if (FChanged && Table.Active() && !Table.IsEmpty()) {
        ai.UpdateVersion(Table);
        FChanged = false;
        HeaderCleanUp();
    }
    ai.SetEnabled();
    TAIServices::Current().UpdateAccountingButton();
}
