/*
 * Keeps an ordered list of lien holders and presents it as a read-only table of eight columns. The
 * list owns its items, and the table model reads them through a reference on each request, so the
 * list must outlive the model. The list does not notify the model: whoever changes it calls
 * DataChanged so that attached views read it again.
 */
#include "registration/lienholder/LienHolder.h"

int TLienHolderList::Add(std::unique_ptr<TLienHolder> item) {
    Items.push_back(std::move(item));
    // Counts up on every Add and Insert and is not lowered by Delete or Clear.
    ++FNextID;
    return int(Items.size()) - 1;
}

void TLienHolderList::Insert(int position, std::unique_ptr<TLienHolder> item) {
    // Out-of-range positions are clamped: with three items, 9 appends at 3 and -2 inserts at 0.
    position = qBound(0, position, int(Items.size()));
    Items.insert(Items.begin() + position, std::move(item));
    ++FNextID;
}

void TLienHolderList::Delete(int position) {
    if (position >= 0 && position < int(Items.size()))
        Items.erase(Items.begin() + position);
}

void TLienHolderList::Clear() { Items.clear(); }

// The list keeps ownership, so the pointer is valid only until that item is deleted or the list
// cleared. A position out of range gives null.
TLienHolder* TLienHolderList::GetLienHolder(int position) const {
    return position >= 0 && position < int(Items.size()) ? Items[size_t(position)].get() : nullptr;
}

TLienHolderDataSource::TLienHolderDataSource(TLienHolderList& list, QObject* parent)
    : QAbstractTableModel(parent), List(list) {}

void TLienHolderDataSource::DataChanged() {
    beginResetModel();
    FModified = true;
    endResetModel();
}

int TLienHolderDataSource::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : List.Count(); }
// The 8 must agree with the cases in data and with the captions in headerData.
int TLienHolderDataSource::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 8; }

QVariant TLienHolderDataSource::data(const QModelIndex& index, int role) const {
    const TLienHolder* item = List.GetLienHolder(index.row());
    if (!item || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return item->ID();
    case 1: return item->Code;
    case 2: return item->Company;
    case 3: return item->Address;
    case 4: return item->City;
    case 5: return item->State;
    case 6: return item->Zip;
    case 7: return item->ELT;
    default: return {};
    }
}

QVariant TLienHolderDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[] = {"ID", "Code", "LienHolder", "Address", "City", "ST", "Zip", "Elt"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 8)
        return QString::fromLatin1(captions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}
