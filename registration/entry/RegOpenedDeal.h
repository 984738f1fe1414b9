#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "registration/entry/RegFields.h"

class QWidget;
class TDataSet;
class TLoader;
class TRegDataModule;
struct TRegControlDef;

// What the entry form's open deal was: its record as its rows gave it (at the opening, or as
// the last save wrote them) with the letter the form loaded, the image of its boxes and record
// as the deal was shown, and the columns whose boxes the opening's reservation of stock filled.
// The save asks it whether the deal was left as shown (nothing is written then) and, for a deal
// whose only news is what the opening itself changed, puts every other column of both rows back
// as they stood. It owns no widget: it reads the form's controls by name, the loader's loaded
// values and the data module's registration tables, which stand on the deal while it is open.
class TRegOpenedDeal {
public:
    TRegOpenedDeal(TRegDataModule& dm, const TRegFields& fields, const QHash<QString, QWidget*>& controls,
                   TLoader& loader)
        : Dm(dm), Fields(fields), Controls(controls), Loader(loader) {}

    // The deal's rows were just read into the record: that is what the deal was; it is not
    // shown yet, so no save counts as one of a deal left as shown.
    void Loaded();
    // The record as the rows gave it or as the last save wrote it.
    const TRegFields& Stored() const { return StoredFields; }
    // The letter the form loaded or last saved: never a letter it turned itself since (a
    // pending deal it made ready, say).
    QString LoadedLetter() const { return StoredFields.TransactionStatus; }
    // Runs the opening's reservation of stock; the columns whose boxes it filled are the
    // opening's news, stored by a save of a deal left as shown.
    void Reserve(const std::function<void()>& reserve);
    // The deal is shown as the clerk now sees it.
    void Shown();
    // A save went through: the record as saved is what the deal is now, and a deal saved as it
    // was shown stays as shown.
    void Saved();
    // Nothing was keyed and nothing changed since the deal was shown: no stock reserved, no
    // letter turned, no owner count worked out by the opening, no unsaved document pages. The
    // save asks it just before it writes: the look at the boxes made here is the one the save
    // that follows goes by (BeginSave), so the boxes are read once per save.
    bool UnchangedSinceShown(bool unsavedPages);

    // A save of the open deal, from before the loader writes the rows to after their post (or
    // the throw that ends it). When nothing was keyed since the deal was shown, the rows as
    // they stand are taken, so that BeforePost can put them back.
    class TSaving {
    public:
        explicit TSaving(TRegOpenedDeal& deal) : Deal(deal) {}
        TSaving(const TSaving&) = delete;
        TSaving& operator=(const TSaving&) = delete;
        ~TSaving() { Deal.EndSave(); }

    private:
        TRegOpenedDeal& Deal;
    };
    [[nodiscard]] std::unique_ptr<TSaving> BeginSave(bool unsavedPages);
    // Before the rows are posted: a save of a deal left as shown writes what the opening itself
    // changed and puts every other column back as its rows held it.
    void BeforePost();

    // What the deal's boxes and record hold, to tell a deal left as it was shown.
    struct TImage {
        QStringList Boxes;  // each of ImageDefs' controls' value
        TRegFields Record;
        // The boxes hold the same and the record writes the same columns.
        bool operator==(const TImage& other) const;
    };
    TImage Image() const;
    // The controls the image holds, in its order.
    static const QList<const TRegControlDef*>& ImageDefs();
    // The opening worked out the owner count from the names: the row held none.
    bool OwnerCountWorkedOut() const;
    // Every column of a row as it stands (lower-case names, stored values).
    static QMap<QString, QVariant> RowImage(TDataSet& rows);
    // Puts every column back to its stored value except those of opened.
    static void PutBack(TDataSet& rows, const QMap<QString, QVariant>& stored, const QSet<QString>& opened);

private:
    void EndSave();
    void KeepWhatTheOpeningLeft();

    TRegDataModule& Dm;
    const TRegFields& Fields;
    const QHash<QString, QWidget*>& Controls;
    TLoader& Loader;
    TRegFields StoredFields;
    // Taken when the deal has been shown and after each save (no boxes: not shown).
    TImage ShownImage;
    // The columns whose boxes the opening's reservation of stock filled, and every column of
    // the two rows as they stood when a save of a deal left as shown began.
    QSet<QString> ReservedColumns;
    QMap<QString, QVariant> StoredMain, StoredCompanion;
    // Set for a save of a deal the clerk has keyed nothing into since it was shown; after it,
    // whether the last save was one.
    bool OpeningOnly = false, SavedAsShown = false;
    // Whether the boxes and record were as shown when UnchangedSinceShown last looked; taken
    // by the save that follows, forgotten once the deal is loaded, shown or saved again.
    std::optional<bool> LeftAsShown;
    bool BoxesAsShown(bool unsavedPages) const;
    // The image's controls with how each is read, found at the first image (the form's
    // controls stay for its life).
    struct TImageControl {
        enum TKind { None, Map, Combo, Check, Date, Line, Other } Kind;
        QWidget* Control;
    };
    const std::vector<TImageControl>& ImageControls() const;
    // What a control holds, as the image keeps it.
    static QString BoxValue(const TImageControl& box);
    mutable std::vector<TImageControl> FImageControls;
};
