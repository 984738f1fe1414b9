#include "registration/entry/RegDealList.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Transaction.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryBinding.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QScopeGuard>
#include <memory>

void TRegDealList::Fill() {
    if (!Dm.RegSelListWritten)
        QCoreApplication::processEvents();
    List.clear();
    for (int i = 0; i < Dm.RegSelList.size(); ++i)
        List.addItem(Dm.RegSelList[i], i < Dm.RegSelStatus.size() ? Dm.RegSelStatus[i] : 0);
    List.setMaxVisibleItems(qMin(20, qMax(1, List.count())));
    List.setCurrentIndex(List.count() > 0 ? 0 : -1);
    Flags.OpenIndex = -1;
    OpenCurrent();
    Flags.Shown = true;
    Dm.RegSelListWritten = false;
}

void TRegDealList::Activate() {
    const bool fresh = Dm.RegSelListFresh;
    Dm.RegSelListFresh = false;
    if (Flags.Shown) {
        if (!fresh)
            return;
        if (!Flags.SuppressSave && !SaveOpen()) {
            for (int i = 0; i < Dm.RegSelList.size(); ++i)
                if (List.findText(Dm.RegSelList[i]) < 0)
                    List.addItem(Dm.RegSelList[i], i < Dm.RegSelStatus.size() ? Dm.RegSelStatus[i] : 0);
            return;
        }
    }
    Fill();
}

void TRegDealList::HandBack() {
    Dm.RegSelList.clear();
    Dm.RegSelStatus.clear();
    for (int i = 0; i < List.count(); ++i) {
        Dm.RegSelList << List.itemText(i);
        Dm.RegSelStatus << List.itemData(i).toInt();
    }
    Dm.RegSelListWritten = true;
}

void TRegDealList::TellGone(const QString& control) {
    TMessages::Instance().MessageDlg(
        QStringLiteral("Deal %1 is no longer in the registration table; it is taken off the list.").arg(control),
        TMsgKind::Warning, TMsgButtons::Ok);
}

bool TRegDealList::SaveOpen() {
    if (List.count() == 0 || Flags.OpenIndex < 0 || Fields.Control.isEmpty())
        return true;
    if (RegText::In(Fields.TransactionStatus, {"E", "F", "T", "V", "W"}))
        return true;
    // A deal shown and left as it came keeps every value it came with, those its boxes cannot
    // show included.
    if (Host.UnchangedSinceShown())
        return true;
    QString problem;
    // The parts checked are the parts written: the controls are read once.
    const std::vector<QStringList> packed = Controls.PackedParts();
    if (TRegEntryBinding::PackedProblems(packed, problem)) {
        TMessages::Instance().MessageDlg(QStringLiteral("The deal could not be saved.\n") + problem, TMsgKind::Error,
                                         TMsgButtons::Ok);
        return false;
    }
    Binding.SetSavePacked(&packed);
    const auto forget = qScopeGuard([this] { Binding.SetSavePacked(nullptr); });
    TDatabase* db = Dm.RegTbl.Database();
    try {
        // Finding the rows belongs to the save: a companion row added for the deal goes out with
        // it, and the search reads inside the transaction the save writes in.
        std::unique_ptr<TTransaction> transaction = db ? std::make_unique<TTransaction>(*db) : nullptr;
        if (!Store.StandOn(Fields.Control)) {
            transaction.reset();
            const QString gone = Fields.Control;
            TellGone(gone);
            Fields = TRegFields();
            const int at = List.findText(gone);
            if (at >= 0)
                List.removeItem(at);
            Flags.OpenIndex = -1;
            return true;
        }
        // A deal the host answered for since it was shown here (a recovery ran meanwhile) is not
        // written over with what the form still holds: the form shows it as it now stands.
        if (TRegDealStore::SettledElsewhere(Host.LoadedLetter(), Store.StoredLetter(Fields.Control))) {
            transaction.reset();
            const QString control = Fields.Control;
            Host.ShowDeal();
            TMessages::Instance().MessageDlg(SettledElsewhereText.arg(control), TMsgKind::Information, TMsgButtons::Ok);
            return true;
        }
        QString error;
        if (!Host.WriteDeal(error))
            throw EDatabaseError(error);
        if (transaction)
            transaction->Commit();
        Host.DealSaved();
    } catch (const std::exception& e) {
        if (Dm.RegTbl.State() != TDataSetState::Browse)
            Dm.RegTbl.Cancel();
        if (Dm.RegtTbl2.State() != TDataSetState::Browse)
            Dm.RegtTbl2.Cancel();
        Host.SaveFailed();
        TMessages::Instance().MessageDlg(QStringLiteral("The deal could not be saved.\n") + QString::fromUtf8(e.what()),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    return true;
}

bool TRegDealList::Select(int index) {
    const QString chosen = List.itemText(index);
    // The open deal chosen again is shown again as saved: nothing keyed is thrown away.
    if (Flags.Shown && !Flags.SuppressSave && Flags.OpenIndex >= 0 && index == Flags.OpenIndex && !SaveOpen())
        return false;
    if (Flags.Shown && !Flags.SuppressSave && Flags.OpenIndex >= 0 && index != Flags.OpenIndex) {
        const QString open = Fields.Control;
        if (!SaveOpen()) {
            List.setCurrentIndex(List.findText(open));
            return false;
        }
        // A deal whose row was gone has left the list; the chosen one may have moved up.
        index = List.findText(chosen);
    }
    Flags.SuppressSave = true;
    List.setCurrentIndex(qMin(index, List.count() - 1));
    OpenCurrent();
    return true;
}

void TRegDealList::OpenCurrent() {
    if (Flags.Shown && !Flags.SuppressSave && Flags.OpenIndex >= 0 && !SaveOpen())
        return;
    Flags.SuppressSave = false;
    while (List.currentIndex() >= 0) {
        const QString control = List.currentText();
        if (Store.Locate(control))
            break;
        TellGone(control);
        List.removeItem(List.currentIndex());
    }
    Flags.OpenIndex = List.currentIndex();
    if (Flags.OpenIndex < 0) {
        Fields = TRegFields();
        Host.ShowNoDeal();
        return;
    }
    Host.ShowDeal();
}

void TRegDealList::MarkItems(const QIcon& mark, const QSet<QString>& awaitingRecovery) {
    for (int i = 0; i < List.count(); ++i) {
        const QChar letter(List.itemData(i).toInt());
        const bool sendable = RegEntryRules::HasCheckMark(letter) && !awaitingRecovery.contains(List.itemText(i));
        List.setItemIcon(i, sendable ? mark : QIcon());
    }
}
