#pragma once
#include <QString>

class QGridLayout;
class TfrmRegEntry;

// The entry form's Documents page: the imaging frame and the deal documents on it, their
// Submit Docs and Docs Status actions, their loader for the shown deal, and the online deal
// export (Send To Ostrel). The form owns the frame and the documents; this builds and drives them.
class TRegEntryDocsPage {
public:
    explicit TRegEntryDocsPage(TfrmRegEntry& form) : Form(form) {}
    void Build(QGridLayout* grid);
    // A deal was loaded: its document status and actions follow, its documents start loading.
    void DealLoaded();
    // Starts loading the shown deal's documents when the deal has a Documents page to load.
    void StartLoader();
    void Close();
    // The deal text of the online deal service from the deal's main row and the code lists.
    QString DealFieldsText() const;
    void SendToOstrel();

private:
    TfrmRegEntry& Form;
};
