#pragma once
#include <QSet>
#include <QString>

class QComboBox;
class QIcon;
class TRegBoundControls;
class TRegDataModule;
class TRegDealStore;
class TRegEntryBinding;
struct TRegFields;

// What the deal list asks of the form that shows its deals.
class TRegDealListHost {
public:
    virtual ~TRegDealListHost() = default;
    // Writes the open deal's controls to its rows, which stand on the deal, and posts them;
    // false with why.
    virtual bool WriteDeal(QString& error) = 0;
    // A save failed and its writes were rolled back: the form keeps what was keyed as unsaved
    // and follows the clerk's changes again.
    virtual void SaveFailed() = 0;
    // A save went through: the deal rows have changed.
    virtual void DealSaved() = 0;
    // Loads the deal of the list's open item into the controls and puts the form in step.
    virtual void ShowDeal() = 0;
    // The list has no deal left to show.
    virtual void ShowNoDeal() = 0;
    // Nothing was keyed and nothing changed since the open deal was shown: a save would only
    // rewrite its rows in the form the boxes show them.
    virtual bool UnchangedSinceShown() { return false; }
    // The deal's letter as the form last read it from its rows or wrote it to them: not a letter
    // the form has turned since (a pending deal it made ready, say).
    virtual QString LoadedLetter() const = 0;
};

// The form's flags the list reads and moves; the form's commands move them too.
struct TRegDealListFlags {
    int& OpenIndex;      // the open deal's item, -1 when none is open
    bool& Shown;         // the form is shown over the list: leaving a deal saves it first
    bool& SuppressSave;  // the next deal opens without the open one being saved (it was, or went)
};

// The entry form's edit list and the deal it has open: the list comes from the registration
// list and goes back to it; a deal chosen opens once the open one is saved (a save that fails
// keeps the open one); deals whose rows have gone are told and taken off; the deals that can be
// sent carry a mark. It owns no widget: it works on the form's list box of control numbers, each
// with its letter's code as data, and saves through the binding and the form's loader.
class TRegDealList {
public:
    TRegDealList(TRegDataModule& dm, TRegDealStore& store, TRegFields& fields, TRegEntryBinding& binding,
                 const TRegBoundControls& controls, QComboBox& list, TRegDealListFlags flags, TRegDealListHost& host)
        : Dm(dm), Store(store), Fields(fields), Binding(binding), Controls(controls), List(list), Flags(flags),
          Host(host) {}

    // Fills the list from the registration list's choice and opens its first deal.
    void Fill();
    // On the form's activation: fills the list on the first one; later only a Get Deals' new
    // deals replace it, the open deal saved first (a save that fails keeps it open, the new
    // deals added to the list).
    void Activate();
    // Hands the list as it stands back to the registration list.
    void HandBack();
    // Saves the open deal unless its letter is E, F, T, V or W or the list is empty; false when
    // the save failed (the reason was told and the deal stays open). A deal whose rows have gone
    // is told and taken off the list (true: nothing to save).
    bool SaveOpen();
    // Saves the open deal and opens the one at index; false when the open deal could not be
    // saved (the list stays on it).
    bool Select(int index);
    // Opens the deal of the list's current item (the open one saved first while the form is
    // shown), passing over deals whose rows have gone.
    void OpenCurrent();
    // The mark on the deals that can be sent, none on the others.
    void MarkItems(const QIcon& mark, const QSet<QString>& awaitingRecovery = {});
    static void TellGone(const QString& control);
    // Told when the open deal was answered by the host while it was open (%1 its control).
    static inline const QString SettledElsewhereText = QStringLiteral(
        "Deal %1 was answered by the state while it was open here. It now shows the state's answer; "
        "what was keyed in it since it was last saved was not kept.");

private:
    TRegDataModule& Dm;
    TRegDealStore& Store;
    TRegFields& Fields;
    TRegEntryBinding& Binding;
    const TRegBoundControls& Controls;
    QComboBox& List;
    TRegDealListFlags Flags;
    TRegDealListHost& Host;
};
