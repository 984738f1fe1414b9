#pragma once
#include <QObject>
#include <QString>

class QWidget;
class TfrmRegEntry;
class TLienHolder;
class TRegDataModule;

// The lienholder behaviour of the entry form's two lien panels: the customer number and
// address follow a favourite name or a known customer number as the clerk types, a name typed
// by hand can be stored in the lienholder table when the panel is left, and Lienholder Lookup
// searches the lienholder service and puts the chosen lienholder into the lien.
class TLienPanels : public QObject {
    Q_OBJECT
public:
    TLienPanels(TfrmRegEntry& form, TRegDataModule& dm);

    void LookupClick(int lien);
    void AddChosenLienholder(int lien, const TLienHolder& holder, bool favourite);
    void NameChanged(int lien);
    void CustNoChanged(int lien);
    void PanelEnter(int lien);
    void PanelExit(int lien);

    QString EnteredLien[3];

private:
    QWidget* Control(const QString& pattern, int lien) const;
    QString Value(const QString& pattern, int lien) const;
    void SetValue(const QString& pattern, int lien, const QString& value);
    bool TypeIsSecond(int lien) const;
    int LienOf(QWidget* widget) const;
    void FillAddress(int lien, const QString& address, const QString& city, const QString& state, const QString& zip);
    void ReloadLists();

    TfrmRegEntry& Form;
    TRegDataModule& Dm;
    bool Filling = false;
};
