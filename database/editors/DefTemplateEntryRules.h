#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "database/editors/DefTemplateStore.h"

class TRegDataModule;
class TTemDataModule;

// How a control of the default-values editor shows and stores its value.
enum class TDefKind {
    Edit,   // plain edit: its text
    Code,   // code list: the code of the chosen item
    Money,  // whole cents
    Date,   // yyyymmdd
    Drop,   // other drop-down: its text
    Check,  // "Y" or "N"
};

// One control of the editor: its page, name (the registration column it stands for, or a
// pseudo-field of the new-record defaults), caption, kind and the code table of its list.
struct TDefControl {
    int Page;
    QString Name;
    QString Caption;
    TDefKind Kind;
    QString CodeTable;  // string-resource code table of a code list
    int Flag = 0;       // only the rows flagged "Y" in this column (0: all rows)
    bool Digits = false;
    bool Upper = false;
};

// The rules of the default-values editor: the controls of its five pages, the lists they
// offer, and one template's stored defaults (a control without a value has no row). Values are
// written one control at a time, and only when they differ from what is stored.
class TDefTemplateEntryRules {
public:
    enum TPage { pgVehicle = 0, pgOwner, pgLessee, pgLien, pgPlate, PageCount };

    static inline const QString CaptionFormat = QStringLiteral("Edit Field Defaults - [%1]");
    // Characters no control of the editor takes.
    static inline const QString Rejects = QStringLiteral("!\"$%*+:;<=>?[]\\^_`{}|");

    static const QList<TDefControl>& Controls();
    static const TDefControl* Find(const QString& name);
    static QString PageCaption(int page);

    TDefTemplateEntryRules(TTemDataModule& tem, TRegDataModule& dm);

    int TemplateId() const { return FStore.TemplateId; }
    QString TemplateName() const { return FTemplateName; }
    void SetTemplate(int id, const QString& name);
    QString Caption() const { return CaptionFormat.arg(FTemplateName); }

    // The stored value of every control of the current template (empty when none), by name.
    QMap<QString, QString> Load();
    // Stores a control's value (trailing blanks removed; empty removes the row) when it differs
    // from the stored one. True when the table was written.
    bool Store(const QString& control, const QString& value);
    // The value last loaded or stored for a control.
    QString Stored(const QString& control) const;

    // The entries of a control's list (empty for controls without one).
    QStringList ListOf(const TDefControl& control);

    // The make code of a shown make item "Full name (CODE)": the text between the first "("
    // and the first ")", or the whole text when there is no "(".
    static QString MakeCode(const QString& shown);
    // A salvage percent above 100 becomes "100".
    static QString CapPercent(const QString& typed);
    // The six controls of lienholder 1 or 2 that its lien type switches: first name, middle
    // name, suffix, driver's licence, then the id and the name.
    static QStringList LienControls(int lien);
    static QString LienTypeControl(int lien) { return QStringLiteral("Lien%1Chg").arg(lien); }

    // The customer number and name of a consolidated dealer by its DealerId.
    bool ConsDealer(int dealerId, QString& dealerNo, QString& cmfNo);

    struct TLienAddress {
        QString CustNo, Name, Address, City, State, Zip;
    };
    // A lienholder with a customer number, or a favourite one by name; false when none.
    bool LienByCustNo(const QString& custNo, TLienAddress& lien);
    bool LienByName(const QString& name, TLienAddress& lien);

private:
    static QString Key(const QString& control) { return TDefTemplateStore::FieldNameOf(control).toLower(); }

    TTemDataModule& Tem;
    TRegDataModule& Dm;
    TDefTemplateStore FStore;
    QString FTemplateName;
    QMap<QString, QString> FStored;  // lower-case field name -> stored value
};
