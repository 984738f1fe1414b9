#include "registration/entry/RegOpenedDeal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "database/engine/DataSet.h"
#include "database/engine/Field.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegEntryWidgets.h"
#include "registration/entry/RegRow.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/Loader.h"
#include "shell/forms/MapComboBox.h"

void TRegOpenedDeal::Loaded() {
    StoredFields = Fields;
    ShownImage = TImage();
    ReservedColumns.clear();
    LeftAsShown.reset();
}

void TRegOpenedDeal::Reserve(const std::function<void()>& reserve) {
    const QStringList before = Image().Boxes;
    reserve();
    const QStringList reserved = Image().Boxes;
    const QList<const TRegControlDef*>& defs = ImageDefs();
    for (int i = 0; i < defs.size(); ++i)
        if (reserved[i] != before[i])
            ReservedColumns << defs[i]->Column.toLower();
}

void TRegOpenedDeal::Shown() {
    ShownImage = Image();
    LeftAsShown.reset();
}

void TRegOpenedDeal::Saved() {
    StoredFields = Fields;
    // A deal saved as it was shown is still as shown; one keyed into and saved counts as keyed
    // into until it is opened again (its rows hold what its boxes show, so a later save writes
    // the same again), which spares reading every box after every save.
    ShownImage = SavedAsShown || OpeningOnly ? Image() : TImage();
    SavedAsShown = false;
    ReservedColumns.clear();
    LeftAsShown.reset();
}

bool TRegOpenedDeal::BoxesAsShown(bool unsavedPages) const {
    if (ShownImage.Boxes.isEmpty() || unsavedPages)
        return false;
    // Read up to the first box that changed: a deal keyed into is told after a few boxes.
    const std::vector<TImageControl>& boxes = ImageControls();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (BoxValue(boxes[i]) != ShownImage.Boxes[qsizetype(i)])
            return false;
    TImage now;
    now.Boxes = ShownImage.Boxes;
    now.Record = Fields;
    return now == ShownImage;
}

bool TRegOpenedDeal::UnchangedSinceShown(bool unsavedPages) {
    LeftAsShown = BoxesAsShown(unsavedPages);
    if (!*LeftAsShown)
        return false;
    // Stock the opening reserved and a letter the opening turned are the deal's news: they are
    // stored, with the rest as a save writes it.
    const TRegFields& s = StoredFields;
    const TRegFields& f = Fields;
    if (f.TransactionStatus != s.TransactionStatus || f.Plate != s.Plate || f.PlateType != s.PlateType ||
        f.Sticker != s.Sticker || f.TradeAmount != s.TradeAmount || f.InventoryReserved != s.InventoryReserved)
        return false;
    // An owner count the opening worked out from the names is stored as well.
    return !OwnerCountWorkedOut();
}

std::unique_ptr<TRegOpenedDeal::TSaving> TRegOpenedDeal::BeginSave(bool unsavedPages) {
    OpeningOnly = LeftAsShown ? *LeftAsShown : BoxesAsShown(unsavedPages);
    LeftAsShown.reset();
    if (OpeningOnly) {
        // The rows as they stand: what the save puts back.
        StoredMain = RowImage(Dm.RegTbl);
        StoredCompanion = RowImage(Dm.RegtTbl2);
    }
    return std::make_unique<TSaving>(*this);
}

void TRegOpenedDeal::EndSave() {
    SavedAsShown = OpeningOnly;
    OpeningOnly = false;
    LeftAsShown.reset();
    StoredMain.clear();
    StoredCompanion.clear();
}

void TRegOpenedDeal::BeforePost() {
    if (OpeningOnly)
        KeepWhatTheOpeningLeft();
}

// A save of a deal the clerk keyed nothing into writes what the opening itself changed (the
// stock it reserved with the dates that follow, the letter, an owner count worked out from the
// names) and puts every other column back as its rows held it: the boxes cannot show every
// stored value (an owner type or a state outside their lists, a station mark), and the opening's
// page rules clear boxes the clerk never touched.
void TRegOpenedDeal::KeepWhatTheOpeningLeft() {
    QSet<QString> opened = ReservedColumns;
    TMapRegRow stored, record;
    StoredFields.Write(stored);
    Fields.Write(record);
    for (auto it = record.Values.cbegin(); it != record.Values.cend(); ++it)
        if (stored.Values.value(it.key()) != it.value())
            opened << it.key();
    if (OwnerCountWorkedOut())
        opened << QStringLiteral("ownnames");
    PutBack(Dm.RegTbl, StoredMain, opened);
    PutBack(Dm.RegtTbl2, StoredCompanion, opened);
}

QMap<QString, QVariant> TRegOpenedDeal::RowImage(TDataSet& rows) {
    QMap<QString, QVariant> image;
    if (!rows.Active())
        return image;
    for (int i = 0; i < rows.FieldCount(); ++i)
        image[rows.Fields(i).FieldName().toLower()] = rows.Fields(i).StoredValue();
    return image;
}

void TRegOpenedDeal::PutBack(TDataSet& rows, const QMap<QString, QVariant>& stored, const QSet<QString>& opened) {
    if (stored.isEmpty() || !rows.Active())
        return;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        TField& field = rows.Fields(i);
        const QString name = field.FieldName().toLower();
        const auto was = stored.constFind(name);
        if (was == stored.cend() || opened.contains(name) || field.StoredValue() == *was)
            continue;
        if (was->isNull())
            field.Clear();
        else
            field.SetStoredValue(*was);
    }
}

const QList<const TRegControlDef*>& TRegOpenedDeal::ImageDefs() {
    static const QList<const TRegControlDef*> defs = [] {
        QList<const TRegControlDef*> all;
        for (const TRegControlDef& def : TRegEntryControls::All())
            if (def.Kind != TRegKind::Alias && def.Kind != TRegKind::Button && def.Kind != TRegKind::Panel)
                all << &def;
        return all;
    }();
    return defs;
}

const std::vector<TRegOpenedDeal::TImageControl>& TRegOpenedDeal::ImageControls() const {
    if (FImageControls.empty()) {
        for (const TRegControlDef* def : ImageDefs()) {
            QWidget* control = Controls.value(def->Name);
            TImageControl::TKind kind = TImageControl::Other;
            if (!control)
                kind = TImageControl::None;
            else if (qobject_cast<TMapComboBox*>(control))
                kind = TImageControl::Map;
            else if (qobject_cast<QComboBox*>(control))
                kind = TImageControl::Combo;
            else if (qobject_cast<QCheckBox*>(control))
                kind = TImageControl::Check;
            else if (qobject_cast<TDateMaskEdit*>(control))
                kind = TImageControl::Date;
            else if (qobject_cast<QLineEdit*>(control))
                kind = TImageControl::Line;
            FImageControls.push_back({kind, control});
        }
    }
    return FImageControls;
}

// A box's value, or a text that changes whenever the value does: the image is read twice or
// more per save, so a date is not parsed nor a list's text looked up where its state tells.
QString TRegOpenedDeal::BoxValue(const TImageControl& box) {
    switch (box.Kind) {
    case TImageControl::None:
        return {};
    case TImageControl::Map:
        // Its code, also one it holds without an item for it.
        return static_cast<TMapComboBox*>(box.Control)->CurrentCode();
    case TImageControl::Combo:
        return static_cast<QComboBox*>(box.Control)->currentText();
    case TImageControl::Check:
        return static_cast<QCheckBox*>(box.Control)->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    case TImageControl::Date:
        // The shown text with the mask's blanks: no text stripped or date parsed.
        return static_cast<QLineEdit*>(box.Control)->displayText();
    case TImageControl::Line:
        return static_cast<QLineEdit*>(box.Control)->text();
    case TImageControl::Other:
        break;
    }
    QString value, error;
    if (!TLoader::GetControlValue(box.Control, value, error))
        value = u'\x1' + error;
    return value;
}

TRegOpenedDeal::TImage TRegOpenedDeal::Image() const {
    TImage image;
    const std::vector<TImageControl>& boxes = ImageControls();
    image.Boxes.reserve(qsizetype(boxes.size()));
    for (const TImageControl& box : boxes)
        image.Boxes << BoxValue(box);
    image.Record = Fields;
    return image;
}

namespace {

// The columns the record writes, with its deal kind.
QMap<QString, QString> Written(const TRegFields& record) {
    TMapRegRow row;
    record.Write(row);
    row.Values[QStringLiteral("\x1kind")] = QString::number(record.Renewal) + QString::number(record.TitleONLY);
    return row.Values;
}

} // namespace

bool TRegOpenedDeal::TImage::operator==(const TImage& other) const {
    // A record equal member for member writes the same; one that differs may still write the
    // same columns (a member no column takes), which is no change of the deal.
    return Boxes == other.Boxes && (Record == other.Record || Written(Record) == Written(other.Record));
}

bool TRegOpenedDeal::OwnerCountWorkedOut() const {
    QWidget* count = Controls.value(QStringLiteral("mcbOwnNames"));
    if (!count)
        return false;
    auto* map = qobject_cast<TMapComboBox*>(count);
    if ((map ? map->CurrentCode() : TRegEntryWidgets::PartOf(count)).isEmpty())
        return false;
    for (int i = 0; i < Loader.LoaderControls().Count(); ++i) {
        TLoaderControlItem* item = Loader.LoaderControls().Items(i);
        if (item->DataField() == u"OwnNames" && item->OriValue().trimmed().isEmpty())
            return true;
    }
    return false;
}
