#pragma once
#include <QList>
#include <QStringList>

class QMenu;
class TfrmRegEntry;

// The entry form's sending: the count of listed deals ready to go (and the Transmit button's
// Send Current / Send All menu that follows it), the ready status that follows validation,
// sending the shown deal or all ready ones, and the list as the host left it. It owns the
// Transmit menu and the pending word to the services that deals have changed.
class TRegEntrySending {
public:
    explicit TRegEntrySending(TfrmRegEntry& form) : Form(form) {}
    void CountReady();
    // The shown deal's pages passed or failed validation: its ready letter follows.
    void ValidationChanged(bool valid);
    void Transmit();
    void SendCurrent();
    void SendAll();
    // Tells the services, once the event loop turns, that deal rows have changed.
    void TellDealsChanged();
    // The listed deals as the host left them: those done leave the list, the shown one stays.
    void ReloadList();

private:
    void ToggleReadyStatus(bool valid);
    bool FilterSendableDeals(QStringList& controls, QList<int>& letters);
    bool SendDeals(QStringList& controls);
    void AfterSend();

    TfrmRegEntry& Form;
    QMenu* TransmitBtnPopup = nullptr;
    bool DealsChangedPending = false;
};
